/*
 * Runs one live server per test suite, in a scratch folder named after the process and the suite,
 * and gives each test a home folder of its own inside it. SetUp depends on the suite's server,
 * then points the environment at the new home, starts the library and creates the application
 * object. The remaining functions act as the user through the qvmfc drivers, while message boxes
 * and balloons are recorded in the fixture's vectors for the tests to compare.
 */
#include "AdminFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "win/Text.h"
#include "zor/global.h"
#include "zor/login.h"

namespace fs = std::filesystem;

std::unique_ptr<LiveServer> AdminFixture::server;
fs::path AdminFixture::suiteFolder;

std::wstring widen(const std::string& text) {
  return qvwin::wide(text);
}

void AdminFixture::SetUpTestSuite() {
  const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
  suiteFolder = fs::temp_directory_path() / ("zoradmin-" + std::to_string(getpid()) + "-" + suite->name());
  // A folder left by an earlier process that had the same id would otherwise leak old state into
  // this run.
  fs::remove_all(suiteFolder);
  server = std::make_unique<LiveServer>((suiteFolder / "server").string());
}

void AdminFixture::TearDownTestSuite() {
  server.reset();
  fs::remove_all(suiteFolder);
}

void AdminFixture::SetUp() {
  // A fatal failure here skips the test's body, but TearDown still runs, so it has to cope with an
  // app that was never created.
  ASSERT_TRUE(server && server->started());
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  home = suiteFolder / test->name();
  fs::remove_all(home);
  fs::create_directories(home);
  // The variables are set before gGlobalInit and the application object, so both start with this
  // test's folders in place.
  setenv("QV_HOME", (home / "qv").c_str(), 1);
  setenv("APPDATA", (home / "appdata").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ASSERT_TRUE(gGlobalInit(nullptr, L""));
  app = std::make_unique<CZorAdminApp>();
  app->SetRegistryKey(L"ZorServerAdminTool");
  answerMessageBoxes({});
  qvmfc::setBalloonDriver([this](const qvmfc::Balloon& balloon) { balloons.push_back(balloon.title); });
}

void AdminFixture::TearDown() {
  // Undoes SetUp in reverse: the application object goes before the library it was created on top
  // of.
  app.reset();
  qvmfc::clearDialogDrivers();
  qvmfc::setBalloonDriver(nullptr);
  gLoginInfoClear();
  gGlobalCleanup();
}

namespace {

// Records the tracked menu's texts and answers the command.
std::vector<std::wstring> runMenu(UINT command, const std::function<void()>& click) {
  std::vector<std::wstring> texts;
  // The driver refers to this function's locals, so it is removed before returning. Messages still
  // queued after the click are pumped while it is in place.
  qvmfc::setMenuDriver([&](const CMenu& menu) {
    for (const CMenu::Item& item : menu.items())
      texts.push_back(item.text);
    return command;
  });
  click();
  qvmfc::pumpMessages();
  qvmfc::setMenuDriver(nullptr);
  return texts;
}

}  // namespace

std::vector<std::wstring> AdminFixture::rightClickTree(CTreeCtrl& tree, HTREEITEM item, UINT command) {
  RECT rect{};
  // Stands for the empty area below the items, and is also kept when the item has no rectangle.
  POINT at{4, 2000};
  if (item && tree.GetItemRect(item, &rect, true))
    at = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ::ClientToScreen(tree.m_hWnd, &at);
  ::SetCursorPos(at.x, at.y);
  ::ScreenToClient(tree.m_hWnd, &at);
  return runMenu(command, [&] { ::SendMessageW(tree.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y)); });
}

std::vector<std::wstring> AdminFixture::rightClickList(CDialog& page, UINT list, int row, UINT command) {
  return runMenu(command, [&] { EXPECT_TRUE(qvmfc::rightClickListItem(page, std::to_wstring(list), row)); });
}

void AdminFixture::answerMessageBoxes(std::vector<int> answers) {
  // Replaces answers left over from an earlier call but keeps messageBoxes, so a test that counts
  // texts clears that vector itself.
  m_answers = std::move(answers);
  qvmfc::setMessageBoxDriver([this](const std::wstring& text, UINT) {
    messageBoxes.push_back(text);
    if (m_answers.empty())
      return IDOK;
    int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
  });
}

INT_PTR AdminFixture::runWith(CDialog& dialog, std::function<void(CDialog&)> driver) {
  qvmfc::setDialogDriver(dialog.GetTemplateId(), std::move(driver));
  INT_PTR result = dialog.DoModal();
  // A driver set earlier for the same template does not survive this call.
  qvmfc::setDialogDriver(dialog.GetTemplateId(), nullptr);
  return result;
}

void AdminFixture::type(CDialog& dialog, UINT id, const std::wstring& text) {
  EXPECT_TRUE(qvmfc::typeText(dialog, std::to_wstring(id), text)) << id;
}

void AdminFixture::click(CDialog& dialog, UINT id) {
  EXPECT_TRUE(qvmfc::clickControl(dialog, std::to_wstring(id))) << id;
}

std::wstring AdminFixture::textOf(CDialog& dialog, UINT id) {
  return dialog.GetDlgItemText(static_cast<int>(id));
}

bool AdminFixture::enabled(CDialog& dialog, UINT id) {
  return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id))) != FALSE;
}

std::wstring AdminFixture::serverHost() {
  return L"127.0.0.1";
}

std::wstring AdminFixture::serverPort() {
  const std::wstring url = server->url();
  // The last colon precedes the port, so a URL ending in ":3001" gives "3001"; the scheme's colon
  // comes earlier.
  return url.substr(url.rfind(L':') + 1);
}
