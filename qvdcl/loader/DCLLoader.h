// Loads dialog files into checked tile definitions under dialog-file ids,
// and finds the dialog definitions that dialogs are built from. The built-in
// definitions are parsed once, from the resource module, on the first load.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "language/DCLAst.h"
#include "loader/TileDefinition.h"
#include "support/DCLMessageList.h"
#include "support/DCLSourceStack.h"

namespace DCLNamespace {

class DCLLoader {
 public:
  DCLLoader() = default;
  DCLLoader(const DCLLoader&) = delete;
  DCLLoader& operator=(const DCLLoader&) = delete;

  // Loads and checks the file; on success writes its new id (1 for the
  // first file, then one more for each further successful load). A failure
  // leaves no table and no id; the messages that explain it stay in
  // messages(). False at once, with no message, when an argument is null.
  bool loadFile(const wchar_t* fileName, int32_t* id);

  // The dialog definition of that name in the file of that id; null when
  // either is missing. A dialog without any default or cancel button is
  // refused with a message.
  const TileDefinition* findDialogDefinition(const std::wstring& name, int32_t id);

  // Takes the id away; the definitions are freed once no holder of
  // sharedDialogFile keeps them. False when no file has that id.
  bool unloadDialogFile(int32_t id);

  // Null when no file has that id.
  const TileDefTable* dialogFile(int32_t id) const;
  // The same, kept alive for as long as the caller holds it (a dialog
  // built from the file does).
  std::shared_ptr<const TileDefTable> sharedDialogFile(int32_t id) const;

  DCLMessageList& messages() { return messages_; }
  // Null until the first load parsed the built-in sources.
  const DCLAst* builtInTree() const { return builtIn_.get(); }

 private:
  bool ensureBuiltIns();
  bool parseFile(DCLAst& tree, const std::string& name);
  bool convertAndCheck(const DCLAst& tree, TileDefTable& table);

  std::unique_ptr<DCLAst> builtIn_;
  std::map<int32_t, std::shared_ptr<TileDefTable>> files_;
  DCLMessageList messages_;
  DCLSourceStack sources_;
  int32_t nextId_ = 1;
};

}  // namespace DCLNamespace
