// Scaffolding of the program's tests: a fresh machine state (QV_HOME and
// the user's application data) in a scratch folder, the collaboration
// library started, the application object with its registry key, message
// boxes and balloons recorded, and one live zorserver for the suite.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LiveServer.h"
#include "app/AdminApp.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"

class AdminFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Answers message boxes in turn (IDOK once the answers run out).
  void answerMessageBoxes(std::vector<int> answers);
  // Runs the dialog with the driver as the user.
  static INT_PTR runWith(CDialog& dialog, std::function<void(CDialog&)> driver);
  // A driver's actions that must have found their control.
  static void type(CDialog& dialog, UINT id, const std::wstring& text);
  static void click(CDialog& dialog, UINT id);
  static std::wstring textOf(CDialog& dialog, UINT id);
  static bool enabled(CDialog& dialog, UINT id);
  // A right click on the tree's item (below every item for null) or on the
  // list's row: the texts of the menu shown (none when no menu opened);
  // the command is chosen when not 0.
  static std::vector<std::wstring> rightClickTree(CTreeCtrl& tree, HTREEITEM item, UINT command = 0);
  static std::vector<std::wstring> rightClickList(CDialog& page, UINT list, int row, UINT command = 0);
  // The server's URL, and "host:port" as the login dialog takes them.
  static std::wstring serverHost();
  static std::wstring serverPort();

  static std::unique_ptr<LiveServer> server;
  static std::filesystem::path suiteFolder;
  std::filesystem::path home;
  std::unique_ptr<CZorAdminApp> app;
  std::vector<std::wstring> messageBoxes;
  std::vector<std::wstring> balloons;

private:
  std::vector<int> m_answers;
};

std::wstring widen(const std::string& text);
