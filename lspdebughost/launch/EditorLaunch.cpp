/*
 * Takes the steps of a run in a fixed order, where a failure ends it: unpacking must succeed
 * before the registry is searched, and an editor entry must be found before a process is looked
 * for or started. Files, registry and processes are handled on the calling thread under one lock,
 * while messages and dialogs are posted to the dispatcher under a shared tag. The outcome then
 * decides whether the session hold is awaited or released.
 */
#include "launch/EditorLaunch.h"

#include <mutex>

#include "host/Dispatcher.h"
#include "host/EdInput.h"
#include "host/TvSystem.h"
#include "install/ArchiveReader.h"
#include "install/UnZipLispIDE.h"
#include "launch/EditorSessionHold.h"
#include "launch/ResourceText.h"
#include "tips/TipsDialog.h"
#include "win/Message.h"
#include "win/Process.h"
#include "win/Shell.h"
#include "win/Window.h"

namespace {

// Only the address matters: it is a unique owner value for posted work, so the zero is never read.
const int kTag = 0;
const DWORD kValueBytes = 256 * sizeof(wchar_t);  // 255 characters and the terminator

std::wstring lowerAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

// False for a value that is missing, longer than the buffer, or (unless
// allowed) empty.
bool readValue(HKEY key, const wchar_t* name, bool allowEmpty, std::wstring& out) {
  wchar_t buffer[kValueBytes / sizeof(wchar_t)] = {};
  DWORD size = kValueBytes, type = 0;
  // The size is in bytes, not characters: 512 for 256 characters. A longer value fails with
  // ERROR_MORE_DATA and counts as missing.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  // Registry strings need not be stored with a terminator, so the last slot is forced to zero;
  // shorter data is ended by the zeroed buffer.
  buffer[kValueBytes / sizeof(wchar_t) - 1] = L'\0';
  if (!allowEmpty && buffer[0] == L'\0')
    return false;
  out = buffer;
  return true;
}

void showTipsOnMainThread(int mode) {
  QvHostDispatcher::instance().post([mode] { showEditorTips(mode); }, editorRunTag());
}

std::mutex& runLock() {
  static std::mutex lock;
  return lock;
}

// True when the editor was brought up; `process` is the one started (null
// when a running editor was raised).
bool completeRun(CQvUnZipLispIDE& installer, HANDLE& process) {
  // Cleared first so that every early return leaves the caller a null handle.
  process = nullptr;
  installer.removeInstalledExtension();
  if (!installer.hasPackage() || !extractArchive(installer.packagePath(), installer.extensions())) {
    showTipsOnMainThread(2);
    return false;
  }
  EditorInstallation editor;
  if (!findEditorInstallation(editor)) {
    showTipsOnMainThread(1);
    return false;
  }
  printInstallMessage(0);
  // A raised editor yields no process handle, so awaitEditor() returns at once and leaves the hold
  // in place.
  if (DWORD running = findRunningEditorProcess()) {
    bringWindowToFront(findProcessWindow(running));
    return true;
  }
  return launchEditor(editor.displayIcon, &process);
}

// The host stays while the editor brought up has its session (outside the
// run's lock, so that another run need not wait for it).
void runAndHold(CQvUnZipLispIDE& installer) {
  HANDLE process = nullptr;
  bool broughtUp;
  {
    std::lock_guard<std::mutex> serial(runLock());
    printInstallMessage(3);
    broughtUp = completeRun(installer, process);
  }
  if (broughtUp)
    awaitEditor(process);
  else
    releaseEditorHold();
}

}  // namespace

const void* editorRunTag() {
  return &kTag;
}

void installAndLaunchEditor() {
  CQvUnZipLispIDE installer;
  runAndHold(installer);
}

void installAndLaunchEditor(CQvUnZipLispIDE& installer) {
  runAndHold(installer);
}

bool findEditorInstallation(EditorInstallation& out) {
  static const struct {
    HKEY root;
    const wchar_t* path;
  } kKeys[] = {
      {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HKEY_CURRENT_USER, L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
  };
  // Machine-wide entries win over per-user ones, since the first match ends the search.
  for (const auto& key : kKeys)
    if (scanUninstallKey(key.root, key.path, out))
      return true;
  return false;
}

bool scanUninstallKey(HKEY root, const wchar_t* path, EditorInstallation& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD subKeys = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return false;
  }
  bool found = false;
  for (DWORD index = 0; index < subKeys && !found; ++index) {
    wchar_t name[512];
    DWORD length = 512;
    HKEY entry = nullptr;
    if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        RegOpenKeyExW(key, name, 0, KEY_READ, &entry) != ERROR_SUCCESS)
      continue;
    // The chain stops at the first missing value. The output is filled on the way, so after a
    // false return it may hold parts of rejected entries.
    found = readValue(entry, L"DisplayName", false, out.displayName) &&
            readValue(entry, L"DisplayIcon", false, out.displayIcon) &&
            readValue(entry, L"DisplayVersion", true, out.displayVersion) && isEditorEntry(out);
    RegCloseKey(entry);
  }
  RegCloseKey(key);
  return found;
}

bool isEditorEntry(const EditorInstallation& entry) {
  return lowerAscii(entry.displayName).find(lowerAscii(L"Microsoft Visual Studio Code")) != std::wstring::npos &&
         lowerAscii(entry.displayIcon).find(lowerAscii(L"Code.exe")) != std::wstring::npos;
}

DWORD findRunningEditorProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return 0;
  DWORD found = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
    if (lowerAscii(entry.szExeFile) == lowerAscii(L"Code.exe"))
      found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}

HWND findProcessWindow(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM lParam) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(lParam);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == wanted->processId)
          wanted->found = window;
        // The enumeration goes on after a match, so of several windows the last one listed is
        // kept; null remains when the process has none.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Walks from the window up through its parents and restores or raises each. A null window does
// nothing, so the result of findProcessWindow() can be passed straight in.
void bringWindowToFront(HWND window) {
  for (HWND current = window; current; current = GetParent(current)) {
    if (IsIconic(current)) {
      PostMessageW(current, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
      SetActiveWindow(current);
      // Topmost and then not topmost lifts the window above the others without pinning it there.
      SetWindowPos(current, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetWindowPos(current, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
  }
}

bool launchEditor(const std::wstring& path, HANDLE* process) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The process handle is requested only when the caller takes it, since it must then be closed.
  // SEE_MASK_NOASYNC suits a calling thread that may end soon after the call.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpFile = path.c_str();
  info.nShow = SW_SHOW;
  bool started = ShellExecuteExW(&info) != FALSE;
  if (process)
    *process = started ? info.hProcess : nullptr;
  return started;
}

void printInstallMessage(int kind) {
  const wchar_t* text = nullptr;
  UINT id = 0;
  if (kind == 3) {
    id = 104;
    text = L"Now install %s Visual LISP Editor, It will cost sometimes.\n";
  } else if (kind == 0) {
    id = 107;
    text = L"%s Visual LISP Editor installed, And launching Visual Studio Code.\n";
  } else {
    return;
  }
  std::wstring line = formatWithValue(ResourceText(id, text).c_str(), CTvSystem::instance()->productName());
  // The text is captured by value because the lambda can run after this function has returned. It
  // is passed through %ls so that a percent sign in it is not read as a format.
  QvHostDispatcher::instance().post([line] { qvutPrintf(L"%ls", line.c_str()); }, editorRunTag());
}

void resetProfileProcessMask() {
  std::wstring path = std::wstring(CTvSystem::instance()->productKey()) + L"\\Profiles";
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  BYTE mask[64] = {};
  DWORD size = sizeof mask;
  // The value is written only when it could be read, so an absent mask is not created.
  if (RegQueryValueExW(key, L"ProcessMask", nullptr, nullptr, mask, &size) == ERROR_SUCCESS) {
    BYTE zeros[64] = {};
    RegSetValueExW(key, L"ProcessMask", 0, REG_BINARY, zeros, sizeof zeros);
  }
  RegCloseKey(key);
}
