/*
 * Turns a dialog file into a checked table of definitions kept under a new id, and finds
 * definitions again by id and name. A load goes through the built-in tree, the parse, a second
 * parse if the file sets a high audit level, the conversion, and then the structure and
 * inheritance checks. The steps share one message list, and parseFile takes an empty list as
 * success, so the list must be empty when a load starts. An id is used up only after the last
 * check has passed.
 */
#include "loader/DCLLoader.h"

#include <optional>
#include <set>
#include <vector>

#include "language/ParseContext.h"
#include "loader/BuiltInSources.h"
#include "loader/Inheritance.h"
#include "loader/TreeConversion.h"
#include "support/CodePageText.h"
#include "support/LeadingInteger.h"
#include "support/MessageText.h"
#include "support/SourceFile.h"

namespace DCLNamespace {

namespace {

// The audit_level that the file's own dcl_settings body sets with an
// integer: its first such attribute, or its last.
std::optional<int32_t> auditLevelSetting(const DCLAst& tree, bool first) {
  const TileNode* settings = tree.find("dcl_settings");
  if (!settings || settings->placeholder)
    return std::nullopt;
  std::optional<int32_t> level;
  for (const auto& entry : settings->entries) {
    if (entry->isTile || entry->name != "audit_level" || entry->kind != IntValue)
      continue;
    level = leadingInteger(entry->value);
    if (first)
      break;
  }
  return level;
}

bool isDefaultOrCancel(const TileDefItem& item) {
  return !item.isChild && (item.name == L"is_default" || item.name == L"is_cancel") && item.kind == BoolValue &&
         item.value == L"true";
}

// Searches the definition and every child definition at any depth.
bool hasDefaultOrCancel(const TileDefinition& dialog) {
  // A definition used by several parents is searched once, and the explicit stack keeps deep
  // nesting off the call stack.
  std::set<const TileDefinition*> seen{&dialog};
  std::vector<const TileDefinition*> pending{&dialog};
  while (!pending.empty()) {
    const TileDefinition* definition = pending.back();
    pending.pop_back();
    for (const TileDefItem& item : definition->items) {
      if (isDefaultOrCancel(item))
        return true;
      if (item.isChild && item.child && seen.insert(item.child).second)
        pending.push_back(item.child);
    }
  }
  return false;
}

}  // namespace

bool DCLLoader::loadFile(const wchar_t* fileName, int32_t* id) {
  if (!fileName || !id)
    return false;
  std::string name = toNarrow(fileName);
  auto tree = std::make_unique<DCLAst>();
  if (!ensureBuiltIns() || !parseFile(*tree, name))
    return false;
  // The level is known only after a first parse, so a level of 2 or more clears the tree and
  // parses again with it: 2 stays 2, 7 becomes 3, while 1 keeps the first tree.
  if (std::optional<int32_t> level = auditLevelSetting(*tree, true); level && *level >= 2) {
    tree->clear();
    tree->auditLevel = *level > 3 ? 3 : *level;
    if (!parseFile(*tree, name))
      return false;
  }
  TileDefTable table;
  if (!convertAndCheck(*tree, table))
    return false;
  *id = nextId_++;
  files_[*id] = std::make_shared<TileDefTable>(std::move(table));
  return true;
}

bool DCLLoader::ensureBuiltIns() {
  if (builtIn_)
    return true;
  builtIn_ = std::make_unique<DCLAst>(true);
  if (parseBuiltInSources(*builtIn_, sources_, messages_))
    return true;
  // Dropped so that the next load tries again and builtInTree() does not show a half-parsed tree.
  builtIn_.reset();
  return false;
}

bool DCLLoader::parseFile(DCLAst& tree, const std::string& name) {
  sources_.push(name);
  ParseContext context(tree, builtIn_.get(), sources_, &messages_);
  std::string bytes;
  FileIdentity identity;
  bool ok = false;
  if (readSourceFile(name, bytes, identity)) {
    context.openFiles.push_back(identity);
    ok = parseSource(bytes, name, context);
  } else {
    // A file that cannot be read takes the same message branch as a parse that set stopped.
    context.stopped = true;
  }
  if (context.stopped) {
    messages_.append(messageText(kCannotOpenFileText) + toWide(sources_.top()));
  } else if (!ok) {
    messages_.append(messageText(kSyntaxErrorText));
  } else if (!tree.forwardRefs.empty()) {
    // Forward references still open are a syntax error unless the last audit_level is 0 or less;
    // with no setting they are reported.
    std::optional<int32_t> level = auditLevelSetting(tree, false);
    if (!level || *level > 0)
      messages_.append(messageText(kSyntaxErrorText));
  }
  sources_.clear();
  return messages_.empty();
}

bool DCLLoader::convertAndCheck(const DCLAst& tree, TileDefTable& table) {
  // The order matters: inheritance is applied only once the children are known to hold no cycle.
  if (convertTree(tree, table, messages_) && checkStructure(table, messages_) && checkTable(table, messages_))
    return true;
  table.clear();
  return false;
}

const TileDefinition* DCLLoader::findDialogDefinition(const std::wstring& name, int32_t id) {
  auto file = files_.find(id);
  if (file == files_.end())
    return nullptr;
  auto found = file->second->find(name);
  if (found == file->second->end())
    return nullptr;
  const TileDefinition& definition = *found->second;
  // Only dialogs need such a button. Inherited attributes count too, because checkTable copied
  // them into the items before the file was stored.
  if (definition.tileClass != kDialogClass || hasDefaultOrCancel(definition))
    return &definition;
  messages_.append(messageText(kDialogText) + L"\n" + messageText(kNoOkOrCancelText));
  return nullptr;
}

bool DCLLoader::unloadDialogFile(int32_t id) { return files_.erase(id) != 0; }

const TileDefTable* DCLLoader::dialogFile(int32_t id) const {
  auto file = files_.find(id);
  return file == files_.end() ? nullptr : file->second.get();
}

std::shared_ptr<const TileDefTable> DCLLoader::sharedDialogFile(int32_t id) const {
  auto file = files_.find(id);
  return file == files_.end() ? nullptr : file->second;
}

}  // namespace DCLNamespace
