#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>

#include "EventObject.h"
#include "IoObject.h"
#include "win/Home.h"
#include "win/Pipe.h"
#include "win/Text.h"

namespace qvwin {
namespace {

const wchar_t kPrefix[] = L"\\\\.\\pipe\\";

class Descriptor {
public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0)
      close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return m_fd; }

private:
  int m_fd;
};

// The folder of the pipes, made private to this user; empty when it is
// not this user's or cannot be made so.
std::string pipeFolder() {
  std::string run = homeFolder() + "/run";
  mkdir(run.c_str(), 0700);
  std::string folder = run + "/pipe";
  mkdir(folder.c_str(), 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return std::string();
  if ((st.st_mode & 077) && chmod(folder.c_str(), 0700) != 0)
    return std::string();
  return folder;
}

std::string baseName(LPCWSTR name) {
  std::string base = utf8(name + wcslen(kPrefix));
  for (char& c : base)
    if (c == '/' || c == '\\')
      c = '_';
  return base;
}

// Calls `use` with the socket address of the path. Paths too long for the
// address go through the folder's descriptor in /proc.
template <class Use>
int withAddress(const std::string& folder, const std::string& name, Use use) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = folder + "/" + name;
  int folderFd = -1;
  if (path.size() >= sizeof address.sun_path) {
    folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
  }
  int result = -1;
  if (path.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    result = use(reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(sizeof address));
  } else {
    errno = ENAMETOOLONG;
  }
  int saved = errno;
  if (folderFd >= 0)
    close(folderFd);
  errno = saved;
  return result;
}

// A pipe name in use by this process: the lock file that tells other
// processes so, held while any instance of the name exists.
class NameClaim {
public:
  NameClaim(std::string folder, std::string name, int lockFd)
      : folder(std::move(folder)), name(std::move(name)), m_lock(lockFd) {}
  // The lock file goes while it is still locked, so that a process that
  // opens it meanwhile finds it gone when it gets the lock (claimName).
  ~NameClaim() { unlink((folder + "/" + name + ".lock").c_str()); }
  const std::string folder, name;

private:
  Descriptor m_lock;
};

// The listening socket of a name, which exists while an instance of the
// name waits for a client: while every instance is busy, a client finds no
// pipe and waits for one, as it would wait for a free instance on Windows.
class Listener {
public:
  Listener(std::shared_ptr<NameClaim> claim, int fd) : m_claim(std::move(claim)), m_socket(fd) {
    struct stat st;
    if (stat(path().c_str(), &st) == 0)
      m_inode = st.st_ino;
  }
  ~Listener() {
    struct stat st;
    if (stat(path().c_str(), &st) == 0 && st.st_ino == m_inode)
      unlink(path().c_str());
  }
  int fd() const { return m_socket.fd(); }

private:
  std::string path() const { return m_claim->folder + "/" + m_claim->name; }

  std::shared_ptr<NameClaim> m_claim;
  Descriptor m_socket;
  ino_t m_inode = 0;
};

struct PipeNames {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<NameClaim>> claims;
  std::map<std::string, std::weak_ptr<Listener>> listeners;
};

PipeNames& pipeNames() {
  static auto* instance = new PipeNames;
  return *instance;
}

int makeSocket() {
  return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// A name that is free, or taken only by a pipe whose process has gone.
DWORD claimName(const std::string& folder, const std::string& name, int& lockFd) {
  std::string lockPath = folder + "/" + name + ".lock";
  lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st;
  if (lockFd < 0 || fstat(lockFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
    return ERROR_ACCESS_DENIED;
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0)
    return ERROR_PIPE_BUSY;
  struct stat named;
  if (stat(lockPath.c_str(), &named) != 0 || named.st_ino != st.st_ino || named.st_dev != st.st_dev)
    return ERROR_PIPE_BUSY;  // its holder removed it as we opened it
  std::string path = folder + "/" + name;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
      return ERROR_ACCESS_DENIED;
    unlink(path.c_str());  // left by a process that has gone: we hold the name's lock
  }
  return ERROR_SUCCESS;
}

// REQUIRES: the names' lock is held.
std::shared_ptr<NameClaim> claimFor(const std::string& name, DWORD& error) {
  PipeNames& names = pipeNames();
  if (auto existing = names.claims[name].lock())
    return existing;
  std::string folder = pipeFolder();
  int lockFd = -1;
  error = folder.empty() ? ERROR_ACCESS_DENIED : claimName(folder, name, lockFd);
  if (error != ERROR_SUCCESS) {
    if (lockFd >= 0)
      close(lockFd);
    return nullptr;
  }
  auto claim = std::make_shared<NameClaim>(folder, name, lockFd);
  names.claims[name] = claim;
  return claim;
}

// REQUIRES: the names' lock is held.
std::shared_ptr<Listener> listenerFor(const std::shared_ptr<NameClaim>& claim, DWORD& error) {
  PipeNames& names = pipeNames();
  if (auto existing = names.listeners[claim->name].lock())
    return existing;
  int fd = makeSocket();
  auto bindAndListen = [fd](const sockaddr* address, socklen_t size) {
    return bind(fd, address, size) == 0 && listen(fd, 16) == 0 ? 0 : -1;
  };
  std::string path = claim->folder + "/" + claim->name;
  if (fd < 0 || withAddress(claim->folder, claim->name, bindAndListen) != 0 || chmod(path.c_str(), 0600) != 0) {
    error = errno == ENAMETOOLONG ? ERROR_FILENAME_EXCED_RANGE : ERROR_ACCESS_DENIED;
    if (fd >= 0)
      close(fd);
    return nullptr;
  }
  auto listener = std::make_shared<Listener>(claim, fd);
  names.listeners[claim->name] = listener;
  return listener;
}

bool peerIsThisUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

// One end of a pipe: a server instance (with its listener) or a client.
class PipeObject : public IoObject, public std::enable_shared_from_this<PipeObject> {
public:
  PipeObject(std::shared_ptr<NameClaim> claim, std::shared_ptr<Listener> listener)
      : m_claim(std::move(claim)), m_listener(std::move(listener)) {}
  explicit PipeObject(int connection) : m_connection(std::make_shared<Descriptor>(connection)) {}
  ~PipeObject() override { cancel(); }

  bool isServer() const { return m_claim != nullptr; }

  BOOL connect(OVERLAPPED* overlapped);
  // Back to waiting for a client.
  bool disconnect() {
    cancel();
    DWORD error = ERROR_SUCCESS;
    std::lock_guard<std::mutex> names(pipeNames().lock);
    std::shared_ptr<Listener> listener = listenerFor(m_claim, error);
    std::lock_guard<std::mutex> guard(m_lock);
    m_connection.reset();
    m_listener = listener;
    return listener != nullptr;
  }

  BOOL read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
  BOOL write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;

  std::shared_ptr<PendingIo> pendingFor(const OVERLAPPED* overlapped) override {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& op : {m_connectOp, m_readOp})
      if (op && op->overlapped() == overlapped)
        return op;
    return nullptr;
  }

  void cancel() override {
    std::shared_ptr<PendingIo> connectOp, readOp;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      connectOp = std::move(m_connectOp);
      readOp = std::move(m_readOp);
    }
    for (const auto& op : {connectOp, readOp})
      if (op)
        op->cancel();
  }

private:
  // Takes one waiting client of this user; clients of other users are
  // closed. False while none waits. A connected instance stops listening.
  bool accept(DWORD& error) {
    std::shared_ptr<Listener> listener = this->listener();
    if (!listener) {
      error = ERROR_PIPE_CONNECTED;
      return true;
    }
    for (;;) {
      int fd = accept4(listener->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED)
          continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
          return false;
        error = ERROR_BROKEN_PIPE;
        return true;
      }
      if (!peerIsThisUser(fd)) {
        close(fd);
        continue;
      }
      std::lock_guard<std::mutex> guard(m_lock);
      m_connection = std::make_shared<Descriptor>(fd);
      m_listener.reset();
      error = ERROR_SUCCESS;
      return true;
    }
  }

  std::shared_ptr<Descriptor> connection() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connection;
  }

  std::shared_ptr<Listener> listener() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_listener;
  }

  std::shared_ptr<NameClaim> m_claim;
  std::shared_ptr<Listener> m_listener;  // while waiting for a client
  std::mutex m_lock;
  std::mutex m_writeLock;  // one message is one write, whatever thread writes
  std::shared_ptr<Descriptor> m_connection;
  std::shared_ptr<PendingIo> m_connectOp, m_readOp;
};

// Starts an overlapped operation: the record's event then drives it.
std::shared_ptr<PendingIo> startPending(int fd, PendingIo::Attempt attempt, OVERLAPPED* overlapped) {
  auto event = findHandleAs<EventObject>(overlapped->hEvent);
  if (!event)
    return nullptr;
  auto op = std::make_shared<PendingIo>(fd, std::move(attempt), overlapped, event);
  event->attach(op);
  return op;
}

void waitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

BOOL PipeObject::connect(OVERLAPPED* overlapped) {
  if (connection()) {
    SetLastError(ERROR_PIPE_CONNECTED);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  if (accept(error)) {
    // The client came before the call, as Windows reports it.
    SetLastError(error == ERROR_SUCCESS ? ERROR_PIPE_CONNECTED : error);
    return FALSE;
  }
  std::shared_ptr<Listener> waitingOn = listener();
  if (!overlapped) {
    while (!accept(error))
      waitReadable(waitingOn->fd());
    return completeAtOnce(nullptr, error, 0, nullptr);
  }
  std::weak_ptr<PipeObject> self = shared_from_this();
  auto op = startPending(
      waitingOn->fd(),
      // The listener stays open while the connect is pending.
      [self, waitingOn](DWORD& result, DWORD& bytes) {
        bytes = 0;
        auto pipe = self.lock();
        if (!pipe) {
          result = ERROR_BROKEN_PIPE;
          return true;
        }
        return pipe->accept(result);
      },
      overlapped);
  if (!op)
    return FALSE;
  std::lock_guard<std::mutex> guard(m_lock);
  m_connectOp = op;
  SetLastError(ERROR_IO_PENDING);
  return FALSE;
}

BOOL PipeObject::read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
  std::shared_ptr<Descriptor> socket = connection();
  if (!socket)
    return completeAtOnce(nullptr, isServer() ? ERROR_PIPE_NOT_CONNECTED : ERROR_BROKEN_PIPE, 0, done);
  auto attempt = [socket, buffer, size](DWORD& error, DWORD& bytes) {
    ssize_t n;
    while ((n = recv(socket->fd(), buffer, size, MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return false;
    error = n > 0 ? ERROR_SUCCESS : ERROR_BROKEN_PIPE;
    bytes = n > 0 ? static_cast<DWORD>(n) : 0;
    return true;
  };
  DWORD error = 0, bytes = 0;
  if (!overlapped && !isServer()) {
    ssize_t n;
    while ((n = recv(socket->fd(), buffer, size, 0)) < 0 && errno == EINTR) {
    }
    return completeAtOnce(nullptr, n > 0 ? ERROR_SUCCESS : ERROR_BROKEN_PIPE, n > 0 ? static_cast<DWORD>(n) : 0, done);
  }
  if (attempt(error, bytes))
    return completeAtOnce(overlapped, error, bytes, done);
  if (!overlapped) {
    while (!attempt(error, bytes))
      waitReadable(socket->fd());
    return completeAtOnce(nullptr, error, bytes, done);
  }
  auto op = startPending(socket->fd(), attempt, overlapped);
  if (!op)
    return FALSE;
  std::lock_guard<std::mutex> guard(m_lock);
  m_readOp = op;
  SetLastError(ERROR_IO_PENDING);
  return FALSE;
}

BOOL PipeObject::write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) {
  std::shared_ptr<Descriptor> socket = connection();
  if (!socket)
    return completeAtOnce(overlapped, ERROR_PIPE_NOT_CONNECTED, 0, done);
  std::lock_guard<std::mutex> guard(m_writeLock);
  const char* bytes = static_cast<const char*>(buffer);
  DWORD written = 0;
  while (written < size) {
    ssize_t n = send(socket->fd(), bytes + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      written += static_cast<DWORD>(n);
      continue;
    }
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return completeAtOnce(overlapped, ERROR_NO_DATA, written, done);
    pollfd p{socket->fd(), POLLOUT, 0};
    poll(&p, 1, -1);
  }
  return completeAtOnce(overlapped, ERROR_SUCCESS, written, done);
}

}  // namespace

bool isPipeName(LPCWSTR path) {
  size_t n = wcslen(kPrefix);
  if (wcslen(path) <= n)
    return false;
  for (size_t i = 0; i < n; ++i)
    if (static_cast<wchar_t>(towlower(path[i])) != kPrefix[i])
      return false;
  return true;
}

HANDLE openPipeClient(LPCWSTR name) {
  std::string folder = pipeFolder();
  int fd = makeSocket();
  if (folder.empty() || fd < 0) {
    if (fd >= 0)
      close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int connected = withAddress(folder, baseName(name), [fd](const sockaddr* address, socklen_t size) {
    int result;
    while ((result = ::connect(fd, address, size)) < 0 && errno == EINTR) {
    }
    return result;
  });
  if (connected != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, -1);
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    connected = error == 0 ? 0 : -1;
  }
  if (connected != 0) {
    close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // A client reads and waits in one call; attempts pass MSG_DONTWAIT.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return addHandle(std::make_shared<PipeObject>(fd));
}

}  // namespace qvwin

HANDLE CreateNamedPipeW(LPCWSTR name, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, void*) {
  if (!name || !qvwin::isPipeName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<qvwin::NameClaim> claim;
  std::shared_ptr<qvwin::Listener> listener;
  {
    std::lock_guard<std::mutex> guard(qvwin::pipeNames().lock);
    claim = qvwin::claimFor(qvwin::baseName(name), error);
    if (claim)
      listener = qvwin::listenerFor(claim, error);
  }
  if (!listener) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return qvwin::addHandle(std::make_shared<qvwin::PipeObject>(std::move(claim), std::move(listener)));
}

BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped) {
  auto object = qvwin::findHandleAs<qvwin::PipeObject>(pipe);
  if (!object || !object->isServer()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->connect(overlapped);
}

BOOL DisconnectNamedPipe(HANDLE pipe) {
  auto object = qvwin::findHandleAs<qvwin::PipeObject>(pipe);
  if (!object || !object->isServer())
    return FALSE;
  return object->disconnect();
}

BOOL WaitNamedPipeW(LPCWSTR name, DWORD milliseconds) {
  if (!name || !qvwin::isPipeName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string folder = qvwin::pipeFolder();
  std::string path = folder + "/" + qvwin::baseName(name);
  qvwin::Descriptor watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (folder.empty() || watch.fd() < 0 || inotify_add_watch(watch.fd(), folder.c_str(), IN_CREATE) < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  struct stat st;
  while (lstat(path.c_str(), &st) != 0) {
    int timeout = -1;
    if (milliseconds != NMPWAIT_WAIT_FOREVER) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
      }
      timeout = static_cast<int>(left);
    }
    pollfd p{watch.fd(), POLLIN, 0};
    if (poll(&p, 1, timeout) > 0) {
      char events[4096];
      while (read(watch.fd(), events, sizeof events) > 0) {
      }
    }
  }
  return TRUE;
}
