#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

extern char** environ;

namespace qvwin {
namespace {

constexpr DWORD kStillActive = 259;

// A started program; its process is reaped here once it has ended.
class ProcessObject : public KernelObject {
public:
  ProcessObject(pid_t pid, std::wstring name)
      : pid(pid), name(std::move(name)), m_pidFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessObject() override {
    if (m_pidFd >= 0)
      close(m_pidFd);
  }
  bool addWaitables(std::vector<Waitable>& out) override {
    if (m_pidFd < 0)
      return false;
    out.push_back({m_pidFd, [] { return true; }});
    return true;
  }
  // True once the program has ended (it is reaped by the first call
  // that sees it).
  bool ended() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_ended)
      return true;
    int status = 0;
    pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid || (reaped < 0 && errno == ECHILD)) {
      m_ended = true;
      m_exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 1;
    }
    return m_ended;
  }
  void waitForEnd() {
    pollfd p{m_pidFd, POLLIN, 0};
    while (!ended() && m_pidFd >= 0)
      poll(&p, 1, -1);
  }
  DWORD exitCode() {
    return ended() ? m_exitCode : kStillActive;
  }

  const pid_t pid;
  const std::wstring name;

private:
  std::mutex m_lock;
  int m_pidFd;
  bool m_ended = false;
  DWORD m_exitCode = 0;
};

struct ProgramTable {
  std::mutex lock;
  std::vector<std::shared_ptr<ProcessObject>> programs;
};

ProgramTable& programTable() {
  static auto* instance = new ProgramTable;
  return *instance;
}

class SnapshotObject : public KernelObject {
public:
  std::vector<PROCESSENTRY32W> entries;
  size_t next = 0;
};

std::wstring lowerAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

// The program of that Windows name in the program folder, or empty.
std::string programPath(const std::wstring& windowsName) {
  std::wstring wanted = lowerAscii(windowsName);
  if (wanted.size() <= 4 || wanted.compare(wanted.size() - 4, 4, L".exe") != 0)
    return std::string();
  wanted.resize(wanted.size() - 4);
  std::string folder = programFolder();
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return std::string();
  std::string found;
  while (dirent* entry = readdir(dir))
    if (lowerAscii(wide(entry->d_name)) == wanted) {
      found = folder + "/" + entry->d_name;
      break;
    }
  closedir(dir);
  return found;
}

// Splits parameters at blanks; double quotes group.
std::vector<std::string> splitParameters(const std::wstring& parameters) {
  std::vector<std::string> arguments;
  std::wstring current;
  bool quoted = false, any = false;
  for (wchar_t c : parameters) {
    if (c == L'"') {
      quoted = !quoted;
      any = true;
    } else if (c == L' ' && !quoted) {
      if (any || !current.empty())
        arguments.push_back(utf8(current));
      current.clear();
      any = false;
    } else {
      current += c;
    }
  }
  if (any || !current.empty())
    arguments.push_back(utf8(current));
  return arguments;
}

void fill(PROCESSENTRY32W& entry, DWORD pid, DWORD parent, const std::wstring& name) {
  entry = PROCESSENTRY32W{};
  entry.dwSize = sizeof entry;
  entry.th32ProcessID = pid;
  entry.th32ParentProcessID = parent;
  entry.cntThreads = 1;
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  wmemcpy(entry.szExeFile, name.c_str(), n);
  entry.szExeFile[n] = L'\0';
}

}  // namespace

HANDLE startProgram(const std::wstring& file, const std::wstring& parameters, int showCommand) {
  std::wstring name = file.substr(file.find_last_of(L"\\/") == std::wstring::npos ? 0 : file.find_last_of(L"\\/") + 1);
  std::string path = programPath(name);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::vector<std::string> arguments = splitParameters(parameters);
  std::vector<char*> argv{path.data()};
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto program = std::make_shared<ProcessObject>(pid, name);
  {
    std::lock_guard<std::mutex> guard(programTable().lock);
    programTable().programs.push_back(program);
  }
  if (showCommand != SW_HIDE) {
    std::wstring title = name.substr(0, name.size() - 4);
    addProgramWindow(static_cast<DWORD>(pid), title, showCommand);
  }
  return addHandle(program);
}

void refreshPrograms() {
  std::vector<std::shared_ptr<ProcessObject>> ended;
  {
    std::lock_guard<std::mutex> guard(programTable().lock);
    auto& programs = programTable().programs;
    for (auto it = programs.begin(); it != programs.end();) {
      if ((*it)->ended()) {
        ended.push_back(*it);
        it = programs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& program : ended)
    removeProgramWindows(static_cast<DWORD>(program->pid));
}

}  // namespace qvwin

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  qvwin::refreshPrograms();
  auto snapshot = std::make_shared<qvwin::SnapshotObject>();
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string selfPath(exe, n > 0 ? static_cast<size_t>(n) : 0);
  std::wstring selfName = qvwin::wide(selfPath.substr(selfPath.rfind('/') + 1)) + L".exe";
  snapshot->entries.emplace_back();
  qvwin::fill(snapshot->entries.back(), static_cast<DWORD>(getpid()), static_cast<DWORD>(getppid()), selfName);
  {
    std::lock_guard<std::mutex> guard(qvwin::programTable().lock);
    for (const auto& program : qvwin::programTable().programs) {
      snapshot->entries.emplace_back();
      qvwin::fill(snapshot->entries.back(), static_cast<DWORD>(program->pid), static_cast<DWORD>(getpid()),
                  program->name);
    }
  }
  return qvwin::addHandle(snapshot);
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) {
  auto object = qvwin::findHandleAs<qvwin::SnapshotObject>(snapshot);
  if (!object || !entry || entry->dwSize < sizeof(PROCESSENTRY32W))
    return FALSE;
  object->next = 0;
  return Process32NextW(snapshot, entry);
}

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) {
  auto object = qvwin::findHandleAs<qvwin::SnapshotObject>(snapshot);
  if (!object || !entry)
    return FALSE;
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = object->entries[object->next++];
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT) {
  auto object = qvwin::findHandleAs<qvwin::ProcessObject>(process);
  if (!object)
    return FALSE;
  if (!object->ended())
    kill(object->pid, SIGKILL);
  object->waitForEnd();
  qvwin::refreshPrograms();
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto object = qvwin::findHandleAs<qvwin::ProcessObject>(process);
  if (!object || !exitCode)
    return FALSE;
  *exitCode = object->exitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  auto object = qvwin::findHandleAs<qvwin::ProcessObject>(process);
  return object ? static_cast<DWORD>(object->pid) : 0;
}
