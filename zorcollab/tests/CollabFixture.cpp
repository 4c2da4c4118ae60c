/*
 * Builds and removes the isolated state a test runs in. SetUp points the environment variables
 * into a folder named after the process and the test and stores the work root before it starts the
 * host and then the library. TearDown releases what the test left in the global CCollab before it
 * shuts both down and deletes the folder. Notices and message box texts collect in the fixture's
 * members, where the tests compare them.
 */
#include "CollabFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/Collab.h"
#include "host/Console.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "mfc/DialogDriver.h"
#include "projects/ClientSettings.h"
#include "projects/ProjectMgr.h"
#include "win/Text.h"
#include "zor/global.h"
#include "zor/login.h"

namespace fs = std::filesystem;

namespace {
const wchar_t kClientKey[] = L"Software\\OrbelCAD\\R1\\ZorClient\\";
}

std::wstring widen(const std::string& text) {
  return qvwin::wide(text);
}

std::string narrow(const std::wstring& text) {
  return qvwin::utf8(text);
}

void CollabFixture::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  home = fs::temp_directory_path() /
         ("zorcollab-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name());
  fs::remove_all(home);
  fs::create_directories(home / "work");
  // The last argument overwrites the values an earlier test in the same process has set.
  setenv("QV_HOME", (home / "qv").c_str(), 1);
  setenv("APPDATA", (home / "appdata").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  // The sample's server would take port 3002: the marker keeps it out.
  std::ofstream(home / "work" / "sample.conf") << "{}";
  CQdUiRegistryWriteAccess(HKEY_CURRENT_USER, kClientKey).SetString(L"WorkPath", workRoot().c_str());
  QvHost::instance().startUp();
  QvHostConsole::instance().clearInputs();
  QvHostConsole::instance().clearTranscript();
  qvmfc::setNoticeSink([this](const std::wstring& text) { notices += text; });
  answerMessageBoxes({});
  ASSERT_TRUE(gGlobalInit(nullptr, nullptr));
  zorcollab::forgetIntervals();
}

void CollabFixture::TearDown() {
  CCollab& collab = theCollab();
  delete collab.projectManager;
  collab.projectManager = nullptr;
  // The work area is only detached, not deleted: FileOps registers a member of its own fixture
  // here.
  collab.workArea = nullptr;
  gLoginInfoClear();
  qvmfc::clearDialogDrivers();
  qvmfc::setNoticeSink(nullptr);
  QvHost::instance().shutDown();
  gGlobalCleanup();
  fs::remove_all(home);
}

std::wstring CollabFixture::workRoot() const {
  return widen((home / "work").string());
}

void CollabFixture::answerMessageBoxes(std::vector<int> answers) {
  m_answers = std::move(answers);
  // Answers are used up from the front: {IDNO, IDYES} gives IDNO, then IDYES, then IDOK for later
  // boxes.
  qvmfc::setMessageBoxDriver([this](const std::wstring& text, UINT) {
    messageBoxes.push_back(text);
    if (m_answers.empty())
      return IDOK;
    int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
  });
}

void CollabFixture::setClientDWord(const wchar_t* name, DWORD value) {
  CQdUiRegistryWriteAccess(HKEY_CURRENT_USER, kClientKey).SetDWord(name, value);
}
