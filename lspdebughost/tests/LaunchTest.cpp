/*
 * Checks the steps behind the editor command one by one and then together: finding an editor in
 * the uninstall keys, raising a running one or starting it, clearing a registry value, and the
 * full run with its tips dialog. Registry entries are made by addEntry, and editors are real child
 * processes, which TearDown kills before the host shuts down. The full runs take place on the
 * test's own thread, so their results can be checked as soon as run() returns.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "BridgeFixture.h"
#include "install/UnZipLispIDE.h"
#include "launch/EditorLaunch.h"
#include "tips/TipsDialog.h"
#include "win/Process.h"
#include "win/Registry.h"
#include "win/Shell.h"
#include "win/Text.h"
#include "win/Window.h"

namespace {

const wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// On 64-bit Windows the entries of 32-bit programs are kept apart, under this key.
const wchar_t kUninstall32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void setText(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The size is in bytes and includes the closing null: Code.exe takes (8 + 1) * sizeof(wchar_t).
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// An uninstall entry; a null version leaves the value out.
void addEntry(HKEY root, const std::wstring& path, const std::wstring& subKey, const std::wstring& name,
              const std::wstring& icon, const wchar_t* version = L"1.90") {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, (path + L"\\" + subKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  setText(key, L"DisplayName", name);
  setText(key, L"DisplayIcon", icon);
  if (version)
    setText(key, L"DisplayVersion", version);
  RegCloseKey(key);
}

// Stops the editors that a test started, by their process ids.
void endEditors() {
  // Each killed editor is reaped before the next search, so the loop ends once no editor is left.
  while (DWORD editor = findRunningEditorProcess()) {
    kill(static_cast<pid_t>(editor), SIGKILL);
    waitpid(static_cast<pid_t>(editor), nullptr, 0);
  }
}

class Launch : public BridgeTest {
protected:
  void TearDown() override {
    endEditors();
    BridgeTest::TearDown();
  }

  // Runs the command's work on this thread, then what it left for the
  // main thread; the tips dialog, if shown, tells its mode.
  int run(CQvUnZipLispIDE& installer) {
    // 0 means that no dialog came up, 1 a dialog with its link visible and 2 one with the link
    // hidden.
    int shown = 0;
    qvmfc::setDialogDriver("CQvdlgTips", [&](CDialog& dialog) {
      auto& tips = dynamic_cast<CQvdlgTips&>(dialog);
      shown = tips.linkStatic.IsWindowVisible() ? 1 : 2;
      // The dialog has to be closed from here, as there is no user to end it.
      qvmfc::click(tips, IDCANCEL);
    });
    installAndLaunchEditor(installer);
    QvHostDispatcher::instance().pump();
    return shown;
  }
};

TEST_F(Launch, TheEditorIsFoundByNameAndProgramInTheFirstKeyThatHoldsIt) {
  struct Case {
    const wchar_t* name;
    const wchar_t* icon;
    const wchar_t* version;
    bool found;
  };
  // The name contains the text sought, but at 230 + 28 = 258 characters it is not expected to
  // match.
  const std::wstring longName = std::wstring(230, L'x') + L"Microsoft Visual Studio Code";
  // Both the name and the program in the icon path must fit. Case, text after the name and an icon
  // index such as ",0" do not matter. An empty version is accepted, while an entry without the
  // version value is not.
  const Case cases[] = {
      {L"Microsoft Visual Studio Code", L"C:\\VS Code\\Code.exe", L"1.90", true},
      {L"microsoft visual studio code (User)", L"C:\\Users\\u\\CODE.EXE,0", L"", true},
      {L"Microsoft Visual Studio Code", L"C:\\VSCodium\\codium.exe", L"1.90", false},
      {L"Visual Studio Code", L"C:\\VS Code\\Code.exe", L"1.90", false},
      {L"Microsoft Visual Studio Code", L"", L"1.90", false},
      {L"Microsoft Visual Studio Code", L"C:\\VS Code\\Code.exe", nullptr, false},
      {longName.c_str(), L"Code.exe", L"1", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    // A key of its own for each case keeps an earlier match from answering for a later one. The
    // number is already raised when a failure prints it, so the first case shows as 1.
    std::wstring path = L"Software\\Test\\" + std::to_wstring(number++);
    addEntry(HKEY_CURRENT_USER, path, L"{entry}", c.name, c.icon, c.version);
    EditorInstallation found;
    EXPECT_EQ(scanUninstallKey(HKEY_CURRENT_USER, path.c_str(), found), c.found) << number;
  }
  // A subkey whose name is too long for its buffer is passed over.
  addEntry(HKEY_CURRENT_USER, L"Software\\Test\\long", std::wstring(600, L'k'), L"Microsoft Visual Studio Code",
           L"Code.exe");
  EditorInstallation found;
  EXPECT_FALSE(scanUninstallKey(HKEY_CURRENT_USER, L"Software\\Test\\long", found));

  // The entries made so far lie under Software\Test, which is not among the uninstall keys
  // searched here, so nothing is found yet.
  EXPECT_FALSE(findEditorInstallation(found));
  addEntry(HKEY_CURRENT_USER, kUninstall, L"user", L"Microsoft Visual Studio Code (User)", L"C:\\u\\Code.exe");
  addEntry(HKEY_LOCAL_MACHINE, kUninstall32, L"wow", L"Microsoft Visual Studio Code", L"C:\\wow\\Code.exe");
  addEntry(HKEY_LOCAL_MACHINE, kUninstall, L"a-other", L"Another Program", L"C:\\other.exe");
  addEntry(HKEY_LOCAL_MACHINE, kUninstall, L"b-machine", L"Microsoft Visual Studio Code", L"C:\\m\\Code.exe");
  ASSERT_TRUE(findEditorInstallation(found));
  // Three keys now hold an editor. The machine's own key wins although its entry was added last,
  // and the other program listed in it is passed over.
  EXPECT_EQ(found.displayIcon, L"C:\\m\\Code.exe");
}

TEST_F(Launch, AnEditorThatRunsIsRestoredOrRaisedAndOnlyStartedWhenItDoesNot) {
  EXPECT_FALSE(launchEditor(L"C:\\VS Code\\Code.exe,0")) << "the icon index is no part of a program's name";
  EXPECT_EQ(findRunningEditorProcess(), 0u);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // Without this flag ShellExecuteExW returns no process handle, and the test needs one to compare
  // ids and to end the editor.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = L"C:\\Program Files\\Microsoft VS Code\\Code.exe";
  info.lpParameters = L"--pid 1";  // a host that serves no pipe: it waits
  // Starting minimized gives the first bringWindowToFront() a window to restore.
  info.nShow = SW_SHOWMINIMIZED;
  ASSERT_TRUE(ShellExecuteExW(&info));
  DWORD editor = findRunningEditorProcess();
  ASSERT_EQ(editor, GetProcessId(info.hProcess));
  HWND window = findProcessWindow(editor);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsIconic(window));
  bringWindowToFront(window);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(qvwin::windowJournal(window), (std::vector<std::wstring>{L"restore"}));
  // The first call found a minimized window and just restored it. This one finds it open and
  // activates it; topmost followed by notopmost lifts it above the others without keeping it
  // there.
  bringWindowToFront(window);
  EXPECT_EQ(qvwin::windowJournal(window),
            (std::vector<std::wstring>{L"restore", L"activate", L"topmost", L"notopmost"}));
  TerminateProcess(info.hProcess, 1);
  // TerminateProcess returns before the process has ended, so the searches below must wait for the
  // handle.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(info.hProcess);
  EXPECT_EQ(findRunningEditorProcess(), 0u);
  EXPECT_EQ(findProcessWindow(editor), nullptr);
}

TEST_F(Launch, TheProfilesProcessMaskIsZeroedOnlyWhenItExistsAndFits) {
  const std::wstring path = L"Software\\OrbelCAD\\R1\\Profiles";
  struct Case {
    DWORD size;  // 0: no value
    bool zeroed;
  };
  // The rounds share one key, so the case without a value must come first; later rounds leave
  // theirs behind. A mask of up to 64 bytes is replaced by 64 zeros, so 8 bytes grow to 64, while
  // one of 65 stays as it is.
  for (const Case& c : {Case{0, false}, Case{64, true}, Case{8, true}, Case{65, false}}) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    std::vector<BYTE> mask(c.size, 0xAB);
    if (c.size)
      RegSetValueExW(key, L"ProcessMask", 0, REG_BINARY, mask.data(), c.size);
    resetProfileProcessMask();
    // The filler is not zero, so bytes that the query did not write cannot pass for cleared ones.
    // At 128 bytes the buffer also holds the 65-byte value whole.
    std::vector<BYTE> stored(128, 0xCD);
    DWORD size = 128;
    LONG read = RegQueryValueExW(key, L"ProcessMask", nullptr, nullptr, stored.data(), &size);
    if (!c.size) {
      EXPECT_EQ(read, ERROR_FILE_NOT_FOUND) << "nothing is written";
    } else if (c.zeroed) {
      EXPECT_EQ(size, 64u) << c.size;
      EXPECT_EQ(std::count(stored.begin(), stored.begin() + 64, 0), 64) << c.size;
    } else {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(stored[0], 0xAB);
    }
    RegCloseKey(key);
  }
}

TEST_F(Launch, ARunUnpacksTheExtensionThenStartsOrRaisesTheEditorOrSaysWhatIsMissing) {
  std::string extension = profile() + "/.vscode/extensions/orbelsoft.orbellisp-1.0.0/package.json";
  CQvUnZipLispIDE installer;
  // With no editor registered, the dialog shows its link. The package is unpacked before the
  // editor is looked for, so the extension is in place even though nothing was launched.
  EXPECT_EQ(run(installer), 1) << "no editor registered";
  struct stat st;
  EXPECT_EQ(stat(extension.c_str(), &st), 0) << "the package was unpacked first";
  EXPECT_NE(console().transcript().find(L"Now install OrbelCAD Visual LISP Editor, It will cost sometimes.\n"),
            std::wstring::npos);

  // This installer looks for its package in the test's folder, which has none. No editor is
  // registered yet either, but the missing package decides the dialog, which comes without the
  // link.
  CQvUnZipLispIDE noPackage(qvwin::wide(temp()) + L"/", installer.extensions());
  EXPECT_EQ(run(noPackage), 2);

  addEntry(HKEY_CURRENT_USER, kUninstall, L"code", L"Microsoft Visual Studio Code (User)",
           L"C:\\Users\\u\\AppData\\Local\\Programs\\Microsoft VS Code\\Code.exe");
  // The transcript is emptied so that the text found below must come from the run that launches
  // the editor.
  console().clearTranscript();
  EXPECT_EQ(run(installer), 0);
  EXPECT_NE(console().transcript().find(L"OrbelCAD Visual LISP Editor installed, And launching Visual Studio Code."),
            std::wstring::npos);
  DWORD editor = findRunningEditorProcess();
  ASSERT_NE(editor, 0u);
  HWND window = findProcessWindow(editor);
  EXPECT_EQ(run(installer), 0);
  EXPECT_EQ(findRunningEditorProcess(), editor) << "raised, not started again";
  std::vector<std::wstring> journal = qvwin::windowJournal(window);
  // The journal belongs to the window that the first run opened, so this entry shows that the
  // second run raised that window.
  EXPECT_NE(std::find(journal.begin(), journal.end(), L"topmost"), journal.end());
}

}  // namespace
