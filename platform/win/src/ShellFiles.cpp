// The shell's file operations (copy, delete, the recycle bin), the user's
// folders and the folder picker.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "win/Home.h"
#include "win/Message.h"
#include "win/Shell.h"
#include "win/Text.h"
#include "win/Window.h"

namespace fs = std::filesystem;

namespace qvwin {
namespace {

// Called by nftw for the entries of a folder. FTW_DEPTH brings a folder after its contents, so it
// is empty when remove reaches it; a nonzero result stops the walk.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
  return remove(path);
}

int removeForGood(const std::string& path) {
  struct stat st;
  // lstat looks at the entry itself, so a link whose target is gone still exists here and can be
  // deleted.
  if (lstat(path.c_str(), &st) != 0)
    return ERROR_FILE_NOT_FOUND;
  // A link (even to a folder) goes alone; a folder is walked without
  // following the links inside it.
  bool failed = !S_ISDIR(st.st_mode) ? unlink(path.c_str()) != 0
                                      : nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0;
  // The walk stops at the first entry that cannot be removed, so a folder may be partly gone when
  // this reports a failure.
  return failed ? ERROR_ACCESS_DENIED : 0;
}

// XDG_DATA_HOME goes before HOME, and an empty variable counts as unset. With neither, the result
// is empty and moveToTrash refuses.
std::string trashFolder() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data && *data)
    return std::string(data) + "/Trash";
  const char* home = getenv("HOME");
  return home && *home ? std::string(home) + "/.local/share/Trash" : std::string();
}

std::string deletionDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Moves the entry into the trash with its information file, under a name
// that is free there. A move across file systems copies, then removes.
int moveToTrash(const std::string& path) {
  std::error_code error;
  // The status is taken without following links, so a link whose target is gone can still go to
  // the trash.
  if (!fs::exists(fs::symlink_status(path, error)))
    return ERROR_FILE_NOT_FOUND;
  std::string trash = trashFolder();
  if (trash.empty())
    return ERROR_ACCESS_DENIED;
  // The entry itself goes into files and its record into info, both under the same name.
  fs::create_directories(trash + "/files", error);
  if (error)
    return ERROR_ACCESS_DENIED;
  fs::create_directories(trash + "/info", error);
  if (error)
    return ERROR_ACCESS_DENIED;
  // The record must hold an absolute path, as a relative one would lose its meaning once the
  // current folder changes. The normal form is worked out on the text alone, without resolving
  // links.
  const std::string absolute = fs::absolute(path, error).lexically_normal().string();
  std::string base = fs::path(absolute).filename().string();
  std::string name = base;
  // A name is free only if neither folder uses it. When report.txt is taken, the next tries are
  // report.txt.2 and report.txt.3.
  for (int n = 2; fs::exists(trash + "/info/" + name + ".trashinfo") || fs::exists(fs::symlink_status(trash + "/files/" + name, error)); ++n)
    name = base + "." + std::to_string(n);
  const std::string info = trash + "/info/" + name + ".trashinfo";
  {
    // The record is written and flushed before the entry moves, so a record that cannot be written
    // leaves the original where it is.
    std::ofstream out(info, std::ios::trunc);
    out << "[Trash Info]\nPath=" << absolute << "\nDeletionDate=" << deletionDate() << "\n";
    if (!out.flush())
      return ERROR_ACCESS_DENIED;
  }
  const std::string target = trash + "/files/" + name;
  fs::rename(absolute, target, error);
  if (!error)
    return 0;
  // Any failed rename leads here, not only one across file systems. The original is removed only
  // once the copy has succeeded.
  fs::copy(absolute, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error || removeForGood(absolute) != 0) {
    fs::remove_all(target, error);
    fs::remove(info, error);
    return ERROR_ACCESS_DENIED;
  }
  return 0;
}

int copyEntry(const std::string& from, const std::string& to) {
  std::error_code error;
  // This test follows links, unlike the ones for deleting, so a link whose target is gone is
  // reported as not found.
  if (!fs::exists(from, error))
    return ERROR_FILE_NOT_FOUND;
  // Copying a/b.txt to an existing folder c gives c/b.txt; otherwise the destination is taken as
  // the name of the copy itself.
  fs::path target = fs::is_directory(to, error) ? fs::path(to) / fs::path(from).filename() : fs::path(to);
  // A failure here is not checked, because the copy below sets error anew and fails itself if the
  // folder is missing.
  if (target.has_parent_path())
    fs::create_directories(target.parent_path(), error);
  fs::copy(from, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, error);
  return error ? ERROR_ACCESS_DENIED : 0;
}

// Guards both the driver and the status text below.
std::mutex g_pickerLock;
FolderDriver g_folderDriver;
std::wstring g_pickerStatus;

// The picker's window: it keeps what the callback asks it to show.
LRESULT pickerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTIONW || message == BFFM_SETSTATUSTEXTW) {
    std::lock_guard<std::mutex> guard(g_pickerLock);
    // Both messages write the same string, so the later one wins, and a null text empties it.
    g_pickerStatus = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void setFolderDriver(FolderDriver driver) {
  std::lock_guard<std::mutex> guard(g_pickerLock);
  g_folderDriver = std::move(driver);
}

std::wstring folderPickerStatus() {
  std::lock_guard<std::mutex> guard(g_pickerLock);
  return g_pickerStatus;
}

}  // namespace qvwin

// Holds the chosen path as plain text. SHBrowseForFolderW allocates it, and the caller gives it
// back through CoTaskMemFree.
struct ITEMIDLIST {
  std::wstring path;
};

int SHFileOperationW(SHFILEOPSTRUCTW* operation) {
  if (!operation || !operation->pFrom || (operation->wFunc != FO_DELETE && operation->wFunc != FO_COPY) ||
      (operation->wFunc == FO_COPY && !operation->pTo))
    return ERROR_INVALID_PARAMETER;
  int result = 0;
  // pFrom is a list of paths, each ended by a null character, with an empty path at the end:
  // "a\0b\0\0" gives a, then b. Without the second null at the end the loop would read past the
  // list.
  for (LPCWSTR path = operation->pFrom; *path; path += wcslen(path) + 1) {
    std::string local = qvwin::localPath(path);
    int outcome = operation->wFunc == FO_COPY          ? qvwin::copyEntry(local, qvwin::localPath(operation->pTo))
                  : (operation->fFlags & FOF_ALLOWUNDO) ? qvwin::moveToTrash(local)
                                                        : qvwin::removeForGood(local);
    // The first failure is the one reported, but the remaining paths are still worked on.
    if (outcome != 0 && result == 0)
      result = outcome;
  }
  return result;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (folder != CSIDL_PERSONAL || !path)
    return static_cast<HRESULT>(0x80070057);
  std::string documents = qvwin::homeFolder() + "/Documents";
  mkdir(documents.c_str(), 0700);
  std::wstring wide = qvwin::wide(documents);
  // wcsncpy writes no terminator when the text fills the space, so the last place is set by hand.
  // The caller's buffer must hold MAX_PATH characters.
  wcsncpy(path, wide.c_str(), MAX_PATH - 1);
  path[MAX_PATH - 1] = L'\0';
  return 0;
}

// The driver set by setFolderDriver makes the choice in place of a user. The order matters: the
// status is cleared, the callback may set it on BFFM_INITIALIZED, and only then does the driver
// receive it. Without a driver, or when it returns an empty path, the result is null.
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  if (!info)
    return nullptr;
  qvwin::FolderDriver driver;
  {
    // The driver is taken out under the lock but called after its release: the callback's messages
    // to the picker window take the same lock, and a std::mutex must not be locked twice by one
    // thread.
    std::lock_guard<std::mutex> guard(qvwin::g_pickerLock);
    driver = qvwin::g_folderDriver;
    qvwin::g_pickerStatus.clear();
  }
  WNDCLASSW pickerClass{};
  pickerClass.lpfnWndProc = qvwin::pickerProcedure;
  pickerClass.lpszClassName = L"QvFolderPicker";
  RegisterClassW(&pickerClass);
  HWND window = CreateWindowExW(0, L"QvFolderPicker", info->lpszTitle ? info->lpszTitle : L"", WS_POPUP, 0, 0, 0, 0,
                                info->hwndOwner, nullptr, nullptr, nullptr);
  if (info->lpfn)
    info->lpfn(window, BFFM_INITIALIZED, 0, info->lParam);
  std::wstring chosen = driver ? driver(qvwin::folderPickerStatus()) : std::wstring();
  ITEMIDLIST* result = nullptr;
  if (!chosen.empty()) {
    result = new ITEMIDLIST{chosen};
    if (info->lpfn)
      info->lpfn(window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(result), info->lParam);
    if (info->pszDisplayName) {
      std::wstring name = std::filesystem::path(qvwin::localPath(chosen)).filename().wstring();
      wcsncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
      info->pszDisplayName[MAX_PATH - 1] = L'\0';
    }
  }
  DestroyWindow(window);
  return result;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  // The terminator needs a place too, so with a MAX_PATH of 260 the longest path that passes has
  // 259 characters.
  if (!list || !path || list->path.size() >= MAX_PATH)
    return FALSE;
  wcscpy(path, list->path.c_str());
  return TRUE;
}

void CoTaskMemFree(void* memory) {
  // Takes only what SHBrowseForFolderW returned, since the cast back to ITEMIDLIST is what frees
  // the string inside. Null does nothing, as delete ignores it.
  delete static_cast<ITEMIDLIST*>(memory);
}
