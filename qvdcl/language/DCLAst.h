// The parse tree of DCL sources: the tiles they define by name, with their
// bases and bodies. Names and values are narrow texts in the system ANSI code
// page, exactly as they stand in the source.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DCLNamespace {

// The kind of an attribute's value token.
enum AttributeValueKind : int32_t {
  IntValue = 0,
  FloatValue = 1,
  StringValue = 2,
  NoneValue = 3,
  AlignmentValue = 4,
  LayoutValue = 5,
  BoolValue = 6,
  IdentifierValue = 7,
  AttributeNameValue = 8,
};

struct TileNode;

// A base named after a colon. node is what the name resolved to, null for a
// base tile word that the built-in tree does not define; never owned.
struct TileBaseRef {
  std::string name;
  TileNode* node = nullptr;
};

// One entry of a tile body: an attribute, or a child tile.
struct TileAttribute {
  int32_t auditLevel = 1;
  bool isTile = false;
  // Attributes: the kind of the value and its text.
  AttributeValueKind kind = IntValue;
  std::string value;
  // Children: the child's node, owned (ownedNode) for an anonymous child or
  // cluster and belonging to a tree for a named child; null for a base tile
  // word that the built-in tree does not define.
  TileNode* node = nullptr;
  std::unique_ptr<TileNode> ownedNode;
  // The attribute's name, or the named child's; empty for anonymous ones.
  std::string name;
};

using EntryList = std::vector<std::unique_ptr<TileAttribute>>;

struct TileNode {
  EntryList entries;
  // Empty for an anonymous child; "cluster" for an anonymous cluster block.
  std::string name;
  std::unique_ptr<TileBaseRef> base;
  // Set while the name has been used but not yet defined.
  bool placeholder = false;
  // Belongs to the built-in tree, which alone deletes it.
  bool builtIn = false;
  // Where the tile was defined (or first used, while a placeholder), for
  // messages about the definitions built from it.
  std::string source;
  int32_t line = 0;
};

class DCLAst {
 public:
  explicit DCLAst(bool builtIn = false) : builtIn(builtIn) {}
  ~DCLAst() { clear(); }
  DCLAst(const DCLAst&) = delete;
  DCLAst& operator=(const DCLAst&) = delete;

  // Deletes the nodes this tree owns and empties both maps; the audit level
  // stays.
  void clear();
  // The node of that name in the name map, or null.
  TileNode* find(const std::string& name) const;

  // Every tile defined in the tree, every placeholder, and every built-in
  // node that a base-word child of the tree refers to; compared byte by byte.
  std::map<std::string, TileNode*> names;
  // The placeholders whose definition has not been parsed yet.
  std::map<std::string, TileNode*> forwardRefs;
  int32_t auditLevel = 1;
  const bool builtIn;
};

}  // namespace DCLNamespace
