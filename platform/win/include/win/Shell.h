// The shell: opening files and deleting folders.
//
// ShellExecuteEx and ShellExecute start a program (a name ending in ".exe")
// as the program of that name without ".exe" in the program folder, found
// ignoring case, wherever the path says it lies; the parameters become its
// arguments. A started program that is shown gets a top-level window
// (see win/Window.h) and enters the process snapshot. Anything else opened
// (a web address, an existing document) is recorded, not opened: see
// qvwin::shellOpened(); a document that does not exist fails.
#pragma once
#include <string>
#include <vector>

#include "win/Registry.h"

#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_NOASYNC 0x00000100
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};

#define SE_ERR_FNF 2

#define FO_DELETE 0x0003
#define FOF_SILENT 0x0004
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400

struct SHFILEOPSTRUCTW {
  HWND hwnd;
  UINT wFunc;
  LPCWSTR pFrom;
  LPCWSTR pTo;
  WORD fFlags;
  BOOL fAnyOperationsAborted;
  void* hNameMappings;
  LPCWSTR lpszProgressTitle;
};

// hInstApp is above 32 on success; SE_ERR_FNF (2) for a program that is
// not there.
QVWIN_API BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
QVWIN_API HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                  int show);
// FO_DELETE only, of the double-null-terminated list of paths: folders
// with all they hold, never following a symbolic link (a link is removed,
// not what it points to). The recycle bin is not used. 0 on success.
QVWIN_API int SHFileOperationW(SHFILEOPSTRUCTW* operation);

namespace qvwin {
struct ShellOpen {
  std::wstring verb;  // empty for the default action
  std::wstring file;
};
// What the shell was asked to open without starting a program, by any
// process of this $QV_HOME, oldest first.
QVWIN_API std::vector<ShellOpen> shellOpened();
}  // namespace qvwin
