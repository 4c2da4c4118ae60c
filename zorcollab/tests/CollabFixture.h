// Scaffolding of the plug-in's tests: a fresh machine state (QV_HOME, the
// user's application data and trash) in a scratch folder, the host
// started, the collaboration library started, a work root that keeps the
// sample project out, and the notices and message boxes recorded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "win/Types.h"

class CollabFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The work root's path ("/" separators).
  std::wstring workRoot() const;
  // Answers message boxes in turn (IDOK once the answers run out) and
  // records their texts.
  void answerMessageBoxes(std::vector<int> answers);
  // Writes a client setting, as the options would.
  static void setClientDWord(const wchar_t* name, DWORD value);

  std::filesystem::path home;
  std::vector<std::wstring> messageBoxes;
  std::wstring notices;

private:
  std::vector<int> m_answers;
};

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);
