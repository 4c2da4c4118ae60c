/*
 * Opens files, addresses and programs in the manner of the Win32 shell calls. ShellExecuteW packs
 * its arguments and hands them to ShellExecuteExW, which starts a name ending in .exe as a process
 * and writes other names, with their verb, as a line in a log under the home folder. Before that,
 * a file must exist and its registered class, if it has one, must know the verb; addresses skip
 * both tests. shellOpened reads the log back, so it and record must agree on the tab between verb
 * and file.
 */
#include "win/Shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <fstream>

#include "Programs.h"
#include "win/File.h"
#include "win/Home.h"
#include "win/Text.h"

namespace qvwin {
namespace {

// By the Win32 contract an hInstApp above 32 means success, so this value must stay above that.
constexpr uintptr_t kShellSuccess = 42;

std::string openedLog() {
  std::string run = homeFolder() + "/run";
  // The result is not looked at: mkdir also fails when the folder is already there, and if it is
  // really missing, opening the log fails.
  mkdir(run.c_str(), 0700);
  return run + "/shell-opened.txt";
}

// "scheme:..." with a scheme of two letters or more (one is a drive).
bool isAddress(const std::wstring& file) {
  // In C:\notes.txt the colon is at 1, which makes it a drive; in mailto:someone it is at 6, which
  // makes it an address.
  size_t colon = file.find(L':');
  if (colon == std::wstring::npos || colon < 2)
    return false;
  for (size_t i = 0; i < colon; ++i)
    if (!iswalnum(file[i]) && file[i] != L'+' && file[i] != L'.' && file[i] != L'-')
      return false;
  return true;
}

bool isProgram(const std::wstring& file) {
  // The size test keeps the pointer inside the string and refuses a bare ".exe". Case does not
  // matter, so SETUP.EXE is a program.
  return file.size() > 4 && wcscasecmp(file.c_str() + file.size() - 4, L".exe") == 0;
}

void record(const std::wstring& verb, const std::wstring& file) {
  std::string line = utf8(verb) + "\t" + utf8(file) + "\n";
  // O_APPEND puts the write at the current end of the file even if another process has added lines
  // since the open.
  int fd = open(openedLog().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  // One write per line: lines of several processes never mix.
  ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

// The default text of a key under HKEY_CLASSES_ROOT; false when the key
// is missing.
bool classKey(const std::wstring& path, std::wstring* text) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  wchar_t value[260] = {};
  // One character is held back, so the zeroed buffer stays terminated even if the stored text has
  // no terminator.
  DWORD size = sizeof value - sizeof(wchar_t);
  DWORD type = 0;
  // A key whose default value cannot be read or is not REG_SZ still counts as present; text then
  // keeps what it held.
  if (text && RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    *text = value;
  RegCloseKey(key);
  return true;
}

// A document type whose class is registered answers only the verbs its
// class names; an unregistered type takes every verb.
bool verbMissing(const std::wstring& file, const std::wstring& verb) {
  const size_t dot = file.rfind(L'.');
  const size_t slash = file.find_last_of(L"/\\");
  // A dot before the last slash belongs to a folder, as in /my.docs/readme; such a file has no
  // extension, so no verb is refused.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
    return false;
  std::wstring documentClass;
  if (!classKey(file.substr(dot), &documentClass) || documentClass.empty())
    return false;
  // With .txt registered as txtfile and an empty verb, the key that must exist is
  // txtfile\shell\open.
  return !classKey(documentClass + L"\\shell\\" + (verb.empty() ? L"open" : verb), nullptr);
}

}  // namespace

std::vector<ShellOpen> shellOpened() {
  std::vector<ShellOpen> opened;
  std::ifstream in(openedLog());
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos)
      opened.push_back({wide(line.substr(0, tab)), wide(line.substr(tab + 1))});
  }
  return opened;
}

}  // namespace qvwin

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || !info->lpFile || !*info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::wstring file = info->lpFile;
  // Cleared before the outcome is known, so that a failed or merely logged call leaves no stale
  // handle with the caller.
  info->hProcess = nullptr;
  if (!qvwin::isProgram(file)) {
    if (!qvwin::isAddress(file) && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(SE_ERR_FNF));
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    if (!qvwin::isAddress(file) && qvwin::verbMissing(file, info->lpVerb ? info->lpVerb : L"")) {
      info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(SE_ERR_NOASSOC));
      SetLastError(ERROR_NO_ASSOCIATION);
      return FALSE;
    }
    qvwin::record(info->lpVerb ? info->lpVerb : L"", file);
    info->hInstApp = reinterpret_cast<HINSTANCE>(qvwin::kShellSuccess);
    return TRUE;
  }
  HANDLE process = qvwin::startProgram(file, info->lpParameters ? info->lpParameters : L"", info->nShow);
  if (!process) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(SE_ERR_FNF));
    return FALSE;
  }
  info->hInstApp = reinterpret_cast<HINSTANCE>(qvwin::kShellSuccess);
  // With the flag the caller receives the handle and must close it; otherwise it is closed here,
  // which does not end the process.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS)
    info->hProcess = process;
  else
    CloseHandle(process);
  return TRUE;
}

HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = window;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = show;
  ShellExecuteExW(&info);
  // The structure starts zeroed, so a null or empty file name, refused before hInstApp is set,
  // gives null here.
  return info.hInstApp;
}

