// Shared helpers of the DCL tests: temporary folders with files, the ANSI
// code page, and texts as the message list holds them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/DCLAst.h"
#include "loader/DCLLoader.h"
#include "support/DCLMessageList.h"

namespace DCLNamespace::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes the bytes to name inside the folder and returns the full path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Makes 936 or UTF-8 the ANSI code page while it lives.
class CodePageScope {
 public:
  explicit CodePageScope(unsigned codePage);
  ~CodePageScope();
};

// Makes the folder the current directory while it lives.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::string& folder);
  ~CurrentDirectoryScope();

 private:
  std::string previous_;
};

// Opens the resource module for each test and closes it afterwards.
class WithResourceModule : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The messages as UTF-8, for readable comparisons.
std::vector<std::string> utf8Messages(const DCLMessageList& messages);
// The same, emptying the list.
std::vector<std::string> takeMessages(DCLMessageList& messages);
std::string utf8(const std::wstring& text);

// Loads the file; returns its id, 0 on failure.
int32_t loadPath(DCLLoader& loader, const std::string& path);

// Parses text as one source into tree, resolving names against builtIn.
bool parseText(DCLAst& tree, const std::string& text, DCLMessageList& messages, const DCLAst* builtIn = nullptr,
               const std::string& name = "test.dcl");

}  // namespace DCLNamespace::testing
