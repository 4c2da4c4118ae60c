#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>
#include <vector>

#include "KernelObject.h"
#include "SuspendedStart.h"
#include "win/Module.h"
#include "win/Process.h"
#include "win/Text.h"

extern char** environ;

namespace qvwin {
namespace {

// A started program; it is reaped by the first call that sees it ended.
class ProcessObject : public KernelObject {
public:
  ProcessObject(pid_t pid, int resumeFd)
      : pid(pid), m_resumeFd(resumeFd), m_pidFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~ProcessObject() override {
    closeResume();
    if (m_pidFd >= 0)
      close(m_pidFd);
  }

  bool addWaitables(std::vector<Waitable>& out) override {
    if (m_pidFd < 0)
      return false;
    out.push_back({m_pidFd, [this] { return ended(); }});
    return true;
  }

  bool ended() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ended)
      return true;
    int status = 0;
    pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped < 0 && errno == ECHILD) {
      // Reaped by another wait of this process: the program has ended and
      // its code is lost.
      m_ended = true;
      m_exitCode = m_terminated ? m_terminateCode : 1;
      return true;
    }
    if (reaped != pid)
      return false;
    m_ended = true;
    if (WIFEXITED(status))
      m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (m_terminated)
      m_exitCode = m_terminateCode;
    else
      m_exitCode = QVWIN_SIGNAL_EXIT_BASE + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }

  DWORD exitCode() { return ended() ? m_exitCode : STILL_ACTIVE; }

  bool resume() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_resumeFd < 0)
      return false;
    char go = 1;
    bool sent = write(m_resumeFd, &go, 1) == 1;
    ::close(m_resumeFd);
    m_resumeFd = -1;
    return sent;
  }

  bool terminate(UINT code) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_ended)
        return false;
      m_terminated = true;
      m_terminateCode = code;
    }
    closeResume();
    return kill(pid, SIGKILL) == 0;
  }

  const pid_t pid;

private:
  void closeResume() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_resumeFd >= 0)
      ::close(m_resumeFd);
    m_resumeFd = -1;
  }

  std::mutex m_lock;
  int m_resumeFd;
  int m_pidFd;
  bool m_ended = false;
  bool m_terminated = false;
  UINT m_terminateCode = 0;
  DWORD m_exitCode = 0;
};

// The main thread of a started program: what ResumeThread lets go.
class ThreadObject : public KernelObject {
public:
  explicit ThreadObject(std::shared_ptr<ProcessObject> process) : process(std::move(process)) {}
  bool addWaitables(std::vector<Waitable>& out) override { return process->addWaitables(out); }
  const std::shared_ptr<ProcessObject> process;
};

// Splits at blanks outside double quotes.
std::vector<std::wstring> splitCommandLine(const std::wstring& line) {
  std::vector<std::wstring> items;
  std::wstring current;
  bool quoted = false, any = false;
  for (wchar_t c : line) {
    if (c == L'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == L' ' || c == L'\t') && !quoted) {
      if (any)
        items.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any)
    items.push_back(current);
  return items;
}

// The program's own path: ".exe" dropped, a bare name in the program folder.
std::string programPath(std::wstring name) {
  if (name.size() > 4) {
    std::wstring suffix = name.substr(name.size() - 4);
    for (wchar_t& c : suffix)
      c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    if (suffix == L".exe")
      name.resize(name.size() - 4);
  }
  std::string path = localPath(name);
  if (path.find('/') == std::string::npos) {
    wchar_t folder[4096];
    DWORD n = GetModuleFileNameW(nullptr, folder, 4096);
    std::string self = n ? localPath(std::wstring(folder, n)) : std::string();
    path = self.substr(0, self.rfind('/') + 1) + path;
  }
  return path;
}

std::vector<std::string> environmentOf(LPVOID block) {
  std::vector<std::string> entries;
  if (!block) {
    for (char** entry = environ; *entry; ++entry)
      entries.emplace_back(*entry);
    return entries;
  }
  for (auto* text = static_cast<const wchar_t*>(block); *text; text += std::wcslen(text) + 1)
    entries.push_back(utf8(text));
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace
}  // namespace qvwin

using namespace qvwin;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void*, void*, BOOL, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, STARTUPINFOW*,
                    PROCESS_INFORMATION* processInformation) {
  std::vector<std::wstring> items = splitCommandLine(commandLine ? commandLine : L"");
  std::wstring program = applicationName ? std::wstring(applicationName) : items.empty() ? L"" : items[0];
  if (program.empty() || !processInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> arguments{programPath(program)};
  if (access(arguments[0].c_str(), X_OK) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  for (size_t i = 1; i < items.size(); ++i)
    arguments.push_back(utf8(items[i]));
  std::vector<std::string> variables = environmentOf(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (currentDirectory)
    posix_spawn_file_actions_addchdir_np(&actions, localPath(currentDirectory).c_str());
  int resume[2] = {-1, -1};
  bool suspended = creationFlags & CREATE_SUSPENDED;
  if (suspended) {
    if (pipe2(resume, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    // dup2 clears close-on-exec on the child's copy only.
    posix_spawn_file_actions_adddup2(&actions, resume[0], kResumeDescriptor);
    variables.push_back(std::string(kResumeVariable) + "=" + std::to_string(kResumeDescriptor));
  }
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(variables);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (resume[0] >= 0)
    close(resume[0]);
  if (failed) {
    if (resume[1] >= 0)
      close(resume[1]);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>(pid, resume[1]);
  processInformation->hProcess = addHandle(process);
  processInformation->hThread = addHandle(std::make_shared<ThreadObject>(process));
  processInformation->dwProcessId = static_cast<DWORD>(pid);
  processInformation->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = findHandleAs<ThreadObject>(thread);
  if (!object)
    return static_cast<DWORD>(-1);
  return object->process->resume() ? 1 : 0;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = findHandleAs<ProcessObject>(process);
  return object && object->terminate(exitCode);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto object = findHandleAs<ProcessObject>(process);
  if (!object || !exitCode)
    return FALSE;
  *exitCode = object->exitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  auto object = findHandleAs<ProcessObject>(process);
  return object ? static_cast<DWORD>(object->pid) : 0;
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(getpid());
}
