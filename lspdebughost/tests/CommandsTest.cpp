/*
 * Runs the module's two commands through the host, by direct calls and by a console script, and
 * checks their registration, their printed text and the editor process they start. The fixture
 * registers an editor under the uninstall key before it loads the module, so that a launch finds
 * one. The work of a command goes on after runCommand returns, so a test must serve the main
 * thread to see its output.
 */
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "BridgeFixture.h"
#include "host/CommandStack.h"
#include "launch/EditorLaunch.h"
#include "win/Process.h"
#include "win/Registry.h"
#include "win/Text.h"

namespace {

class Commands : public BridgeTest {
protected:
  void SetUp() override {
    BridgeTest::SetUp();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\code", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : {std::pair<const wchar_t*, std::wstring>{L"DisplayName", L"Microsoft Visual Studio Code"},
                                      {L"DisplayIcon", L"C:\\VS Code\\Code.exe"},
                                      {L"DisplayVersion", L"1.90"}})
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    ASSERT_TRUE(QvHost::instance().loadModule(L"lspdebughost.qmx"));
  }
  void TearDown() override {
    // The module goes first: its workers are waited for, so none can start another editor after
    // the loop below has ended.
    QvHost::instance().unloadModule(L"lspdebughost.qmx");
    while (DWORD editor = findRunningEditorProcess()) {
      kill(static_cast<pid_t>(editor), SIGKILL);
      // Reaping the killed child keeps a dead process from being found again by the loop's next
      // search.
      waitpid(static_cast<pid_t>(editor), nullptr, 0);
    }
    BridgeTest::TearDown();
  }

  static size_t count(const std::wstring& text, const std::wstring& part) {
    size_t found = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
      ++found;
    return found;
  }
};

TEST_F(Commands, BothCommandsAreRegisteredAliveAndEachRunInstallsAndBringsUpTheEditorOnce) {
  for (const wchar_t* name : {L"VLISP", L"_VLIDE"}) {
    // Commands are looked up by their global names. The lookup gives null for an unknown name,
    // which the end of this test uses to show that an unload removes both.
    const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->group, OdString(L"QVAD_LSPDEBUGHOST_GROUP"));
    EXPECT_EQ(command->localName, OdString(name));
    EXPECT_EQ(command->flags, 0x2000006);
  }
  EXPECT_TRUE(QvHost::instance().runCommand(L"VLISP"));
  EXPECT_TRUE(QvHost::instance().runCommand(L"_VLIDE"));
  const std::wstring launched = L"OrbelCAD Visual LISP Editor installed, And launching Visual Studio Code.\n";
  // The text has to appear twice, once for each command, before the editors are counted; otherwise
  // the second run might still be under way.
  ASSERT_TRUE(serveUntil([&] { return count(console().transcript(), launched) == 2; }));
  EXPECT_EQ(count(console().transcript(), L"Now install OrbelCAD Visual LISP Editor"), 2u);
  DWORD editor = findRunningEditorProcess();
  ASSERT_NE(editor, 0u);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set beforehand. The list is walked here because
  // findRunningEditorProcess() gives one process id and would not reveal a second editor.
  entry.dwSize = sizeof entry;
  int editors = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    editors += std::wstring(entry.szExeFile) == L"Code.exe";
  CloseHandle(snapshot);
  EXPECT_EQ(editors, 1) << "the second run raised the editor the first started";

  QvHost::instance().unloadModule(L"lspdebughost.qmx");
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"VLISP"), nullptr);
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"_VLIDE"), nullptr);
  // TearDown unloads the module, so the test leaves it loaded as SetUp did.
  ASSERT_TRUE(QvHost::instance().loadModule(L"lspdebughost.qmx"));
}

TEST_F(Commands, AnUnloadWaitsForRunningWorkersAndDropsWhatTheyLeftForTheMainThread) {
  QvHost::instance().runCommand(L"VLISP");
  QvHost::instance().runCommand(L"VLISP");
  QvHost::instance().unloadModule(L"lspdebughost.qmx");  // the workers' code goes with the module
  // The main thread was not served between the commands and the unload, so anything left for it
  // was still waiting. pump() would print whatever had not been dropped.
  QvHostDispatcher::instance().pump();
  EXPECT_EQ(console().transcript().find(L"Visual LISP Editor"), std::wstring::npos);
  ASSERT_TRUE(QvHost::instance().loadModule(L"lspdebughost.qmx"));
}

TEST_F(Commands, AScriptThatStartedTheEditorEndsOnlyWhenTheEditorsSessionEndsOrItSaysQuit) {
  std::string program = writeProgram("hello.lsp", "(princ \"hello\")\n");
  std::string session = temp() + "/session.txt";
  std::ofstream(session) << "expect connect\nsend " << startMessage(program) << "\nexpect finish\nclose\n";
  // This must be set before the script runs VLISP, the command that starts the editor which plays
  // the session.
  setenv("QV_EDITOR_SCRIPT", session.c_str(), 1);
  console().pushScript(L"VLISP\n");
  QvHost::instance().runScript();  // returns once the editor has closed its session
  const std::wstring& transcript = console().transcript();
  EXPECT_NE(transcript.find(L"Waiting for the LISP editor's session to end."), std::wstring::npos);
  EXPECT_NE(transcript.find(L"hello"), std::wstring::npos) << qvwin::utf8(transcript);
  EXPECT_TRUE(called("endRun"));

  // The first script's waiting message would otherwise still be in the transcript and spoil the
  // check below.
  console().clearTranscript();
  // QUIT as the script's own last command ends it without waiting for the editor's session.
  console().pushScript(L"VLISP\nQUIT\n");
  QvHost::instance().runScript();
  EXPECT_EQ(console().transcript().find(L"Waiting"), std::wstring::npos);
  unsetenv("QV_EDITOR_SCRIPT");
}

}  // namespace
