// The checked definitions of a loaded dialog file, from which dialogs are
// built: names, bases and attribute values in wide text.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DCLNamespace {

// The class of a definition, decided by the name at the end of its base
// chain.
enum TileClass : int32_t {
  kDialogClass = 0,
  kClusterClass = 1,
  kControlClass = 2,
  kSpacerClass = 3,
  kTileClass = 4,
};

struct TileDefinition;

struct TileDefItem {
  bool isChild = false;
  // A child: 1 when defined inline, 0 when it names a definition of the
  // table. An attribute: its AttributeValueKind.
  int32_t kind = 0;
  // The named child's name or the attribute's; empty for an inline child.
  std::wstring name;
  // Children: the definition; owned (inlineChild) when defined inline.
  TileDefinition* child = nullptr;
  std::unique_ptr<TileDefinition> inlineChild;
  // Attributes: the value without surrounding blanks and enclosing quotes.
  std::wstring value;
};

struct TileDefinition {
  // Set once prototype inheritance has been applied.
  bool resolved = false;
  std::wstring name;
  // The prototype's name, then, once resolved, the built-in tile type at the
  // root of the prototype chain.
  std::wstring base;
  int32_t tileClass = kControlClass;
  // In source order, inherited attributes after the definition's own.
  std::vector<TileDefItem> items;
  // Where the tile was defined, for messages.
  std::string source;
  int32_t line = 0;
};

// Names in UTF-16 code-unit order.
struct Utf16Less {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

using TileDefTable = std::map<std::wstring, std::unique_ptr<TileDefinition>, Utf16Less>;

// The class of a base name: exact and case-sensitive.
int32_t classify(const std::wstring& name);

}  // namespace DCLNamespace
