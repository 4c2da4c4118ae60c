// The shell: opening files, copying and deleting folders, the user's
// folders and the folder picker.
//
// ShellExecuteEx and ShellExecute start a program (a name ending in ".exe")
// as the program of that name without ".exe" in the program folder, found
// ignoring case, wherever the path says it lies; the parameters become its
// arguments. A started program that is shown gets a top-level window
// (see win/Window.h) and enters the process snapshot. Anything else opened
// (a web address, an existing document) is recorded, not opened: see
// qvwin::shellOpened(); a document that does not exist fails. A document
// whose extension names a class under HKEY_CLASSES_ROOT (".ext" with the
// class as its default text) opens only with a verb the class has
// ("<class>\shell\<verb>", "open" for none): another fails with
// SE_ERR_NOASSOC. A document of an extension not registered takes any verb.
#pragma once
#include <functional>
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
#define SE_ERR_NOASSOC 31
#define ERROR_NO_ASSOCIATION 1155L

#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FOF_SILENT 0x0004
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_SIMPLEPROGRESS 0x0100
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
// Of the double-null-terminated list of paths in pFrom:
// - FO_DELETE: folders with all they hold, never following a symbolic link
//   (a link is removed, not what it points to). With FOF_ALLOWUNDO each
//   goes to the recycle bin (the freedesktop trash under $XDG_DATA_HOME,
//   else ~/.local/share): when it cannot go there it stays where it is and
//   the call fails.
// - FO_COPY: each file or folder (with all it holds) to pTo: into pTo when
//   that is an existing folder, else as pTo itself; files there are
//   replaced.
// 0 on success, else the error of the first path that failed.
QVWIN_API int SHFileOperationW(SHFILEOPSTRUCTW* operation);

// The user's folders: CSIDL_PERSONAL is the Documents folder,
// $QV_HOME/Documents (made when missing). S_OK, or E_INVALIDARG for a
// folder the stand-in does not know.
#define CSIDL_PERSONAL 0x0005
#define SHGFP_TYPE_CURRENT 0
QVWIN_API HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// The folder picker. Its answer comes from the folder driver (none: the
// user cancels). The callback sees BFFM_INITIALIZED with the picker's
// window, which takes BFFM_SETSELECTIONW and BFFM_SETSTATUSTEXTW, then
// BFFM_SELCHANGED with the chosen folder. The result is freed with
// CoTaskMemFree.
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_STATUSTEXT 0x0004
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_SETSELECTIONW (WM_USER + 103)

struct ITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef int (*BFFCALLBACK)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};

QVWIN_API PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
QVWIN_API BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);
QVWIN_API void CoTaskMemFree(void* memory);

namespace qvwin {
// What the user picks in the folder picker, given the folder the picker
// shows first; an empty answer cancels.
using FolderDriver = std::function<std::wstring(const std::wstring& selected)>;
QVWIN_API void setFolderDriver(FolderDriver driver);
// What the picker's window last showed: the selection and status text.
QVWIN_API std::wstring folderPickerStatus();

struct ShellOpen {
  std::wstring verb;  // empty for the default action
  std::wstring file;
};
// What the shell was asked to open without starting a program, by any
// process of this $QV_HOME, oldest first.
QVWIN_API std::vector<ShellOpen> shellOpened();
}  // namespace qvwin
