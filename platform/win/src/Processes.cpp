/*
 * Starts programs from the program folder and lists them through the Toolhelp snapshot calls. A
 * started process goes into a table under its lock, and refreshPrograms later drops the ones that
 * have ended. A snapshot refreshes that table and copies it into entries of its own, so walking it
 * needs no table lock and does not see later starts or ends.
 */
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <vector>

#include "KernelObject.h"
#include "ProgramFolder.h"
#include "Programs.h"
#include "WindowTable.h"
#include "win/Process.h"
#include "win/Text.h"

namespace qvwin {
namespace {

// A program the shell started: its Windows name and the handle that tells
// when it ends.
struct StartedProgram {
  DWORD pid;
  std::wstring name;
  // Owned by the table; refreshPrograms closes it once the entry has been taken out.
  HANDLE process;
};

struct ProgramTable {
  std::mutex lock;
  std::vector<StartedProgram> programs;
};

// Allocated on first use and never deleted, so the table can still be used while other statics are
// destroyed at exit.
ProgramTable& programTable() {
  static auto* instance = new ProgramTable;
  return *instance;
}

class SnapshotObject : public KernelObject {
public:
  std::vector<PROCESSENTRY32W> entries;
  // Index of the entry that the next Process32NextW call returns.
  size_t next = 0;
};

// Changes A to Z alone, so the result does not depend on the locale.
std::wstring lowerAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

// The program of that Windows name in the program folder, or empty.
std::string programPath(const std::wstring& windowsName) {
  std::wstring wanted = lowerAscii(windowsName);
  // A bare ".exe" is refused, and the length test keeps size() - 4 from wrapping below zero.
  if (wanted.size() <= 4 || wanted.compare(wanted.size() - 4, 4, L".exe") != 0)
    return std::string();
  // Files in the folder carry no extension: "Edit.EXE" has become "edit.exe" and is now "edit",
  // matching a file named "Edit".
  wanted.resize(wanted.size() - 4);
  std::string folder = programFolder();
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return std::string();
  std::string found;
  while (dirent* entry = readdir(dir))
    if (lowerAscii(wide(entry->d_name)) == wanted) {
      // The spelling on disk is kept, since the file system may tell upper from lower case.
      found = folder + "/" + entry->d_name;
      break;
    }
  closedir(dir);
  return found;
}

void fill(PROCESSENTRY32W& entry, DWORD pid, DWORD parent, const std::wstring& name) {
  entry = PROCESSENTRY32W{};
  entry.dwSize = sizeof entry;
  entry.th32ProcessID = pid;
  entry.th32ParentProcessID = parent;
  entry.cntThreads = 1;
  // A longer name is cut to leave room for the terminator.
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  wmemcpy(entry.szExeFile, name.c_str(), n);
  entry.szExeFile[n] = L'\0';
}

}  // namespace

// Only the last part of `file` counts: "C:\Tools\Edit.exe" looks for "Edit.exe" in the program
// folder, whatever folder was given.
HANDLE startProgram(const std::wstring& file, const std::wstring& parameters, int showCommand) {
  size_t slash = file.find_last_of(L"\\/");
  std::wstring name = file.substr(slash == std::wstring::npos ? 0 : slash + 1);
  std::string path = programPath(name);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::wstring program = wide(path);
  // The quotes keep a path with spaces together as one argument.
  std::wstring commandLine = L"\"" + program + L"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write to the command line, so it gets a modifiable buffer.
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return nullptr;
  CloseHandle(started.hThread);
  {
    // The lock is released before the window is added, so the window code does not run under it.
    std::lock_guard<std::mutex> guard(programTable().lock);
    programTable().programs.push_back({started.dwProcessId, name, started.hProcess});
  }
  // programPath accepted the name, so it is longer than four characters and ends in ".exe":
  // "Edit.exe" gives the title "Edit".
  if (showCommand != SW_HIDE)
    addProgramWindow(started.dwProcessId, name.substr(0, name.size() - 4), showCommand);
  // The caller's handle is a second one to the same process.
  return addHandle(findHandle(started.hProcess));
}

// Works in two steps: ended entries leave the table under the lock, then their handles and windows
// go with the lock released.
void refreshPrograms() {
  std::vector<StartedProgram> ended;
  {
    std::lock_guard<std::mutex> guard(programTable().lock);
    auto& programs = programTable().programs;
    for (auto it = programs.begin(); it != programs.end();) {
      DWORD code = STILL_ACTIVE;
      // A handle whose exit code cannot be read counts as ended too.
      if (!GetExitCodeProcess(it->process, &code) || code != STILL_ACTIVE) {
        ended.push_back(*it);
        it = programs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const StartedProgram& program : ended) {
    CloseHandle(program.process);
    removeProgramWindows(program.pid);
  }
}

}  // namespace qvwin

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Must come before the table is locked below, because refreshPrograms takes the same mutex,
  // which is not recursive.
  qvwin::refreshPrograms();
  auto snapshot = std::make_shared<qvwin::SnapshotObject>();
  char exe[4096];
  // readlink adds no terminator and returns -1 on failure, so the length comes from n alone.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string selfPath(exe, n > 0 ? static_cast<size_t>(n) : 0);
  std::wstring selfName = qvwin::wide(selfPath.substr(selfPath.rfind('/') + 1)) + L".exe";
  // This process comes first; the programs it started follow with its pid as their parent.
  snapshot->entries.emplace_back();
  qvwin::fill(snapshot->entries.back(), static_cast<DWORD>(getpid()), static_cast<DWORD>(getppid()), selfName);
  {
    std::lock_guard<std::mutex> guard(qvwin::programTable().lock);
    for (const auto& program : qvwin::programTable().programs) {
      snapshot->entries.emplace_back();
      qvwin::fill(snapshot->entries.back(), program.pid, static_cast<DWORD>(getpid()), program.name);
    }
  }
  return qvwin::addHandle(snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) {
  auto object = qvwin::findHandleAs<qvwin::SnapshotObject>(snapshot);
  // The caller must set dwSize before the first call.
  if (!object || !entry || entry->dwSize < sizeof(PROCESSENTRY32W))
    return FALSE;
  object->next = 0;
  return Process32NextW(snapshot, entry);
}

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) {
  auto object = qvwin::findHandleAs<qvwin::SnapshotObject>(snapshot);
  if (!object || !entry)
    return FALSE;
  // `next` stays at the end, so further calls keep failing until Process32FirstW rewinds.
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = object->entries[object->next++];
  return TRUE;
}

