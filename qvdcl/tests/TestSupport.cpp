/*
 * Implements the helpers that the DCL tests share: scope objects that undo their change when
 * destroyed, and functions that load or parse a source and read messages as UTF-8. The code page
 * and the current directory belong to the whole process, so the order in which such scopes end
 * matters.
 */
#include "TestSupport.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "language/ParseContext.h"
#include "support/DCLSourceStack.h"
#include "support/ResourceModule.h"
#include "win/CodePage.h"
#include "win/Text.h"

namespace DCLNamespace::testing {

TempFolder::TempFolder() {
  // mkdtemp writes the final name into this array, so it cannot be a constant. If it fails, path_
  // stays empty and the destructor removes nothing.
  char folder[] = "/tmp/qvdcl-XXXXXX";
  if (mkdtemp(folder))
    path_ = folder;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty())
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::string path = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned. An existing file is overwritten.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

CodePageScope::CodePageScope(unsigned codePage) { qvwin::setAnsiCodePage(codePage); }

// Sets 0 and not the page in force before, so do not nest these scopes.
CodePageScope::~CodePageScope() { qvwin::setAnsiCodePage(0); }

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& folder) {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path))
    previous_ = path;
  EXPECT_EQ(chdir(folder.c_str()), 0);
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  if (!previous_.empty()) {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
}

void WithResourceModule::SetUp() { openResourceModule(); }

void WithResourceModule::TearDown() { closeResourceModule(); }

std::string utf8(const std::wstring& text) { return qvwin::utf8(text); }

std::vector<std::string> takeMessages(DCLMessageList& messages) {
  // The texts are copied first, because takeAll empties the list.
  std::vector<std::string> texts = utf8Messages(messages);
  messages.takeAll();
  return texts;
}

int32_t loadPath(DCLLoader& loader, const std::string& path) {
  int32_t id = 0;
  return loader.loadFile(qvwin::wide(path).c_str(), &id) ? id : 0;
}

std::vector<std::string> utf8Messages(const DCLMessageList& messages) {
  std::vector<std::string> texts;
  for (const std::wstring& text : messages.texts())
    texts.push_back(utf8(text));
  return texts;
}

bool parseText(DCLAst& tree, const std::string& text, DCLMessageList& messages, const DCLAst* builtIn,
               const std::string& name) {
  DCLSourceStack sources;
  sources.push(name);
  // A built-in tree resolves names against itself, whatever builtIn was passed.
  ParseContext context(tree, tree.builtIn ? &tree : builtIn, sources, &messages);
  return parseSource(text, name, context);
}

}  // namespace DCLNamespace::testing
