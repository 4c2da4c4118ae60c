// Named mutexes as lock files, so that one program can tell whether another
// holds a name (win/Sync.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "KernelObject.h"
#include "win/Error.h"
#include "win/Home.h"
#include "win/Sync.h"
#include "win/Text.h"

namespace qvwin {
namespace {

class MutexObject : public KernelObject {
public:
  explicit MutexObject(int fd) : m_fd(fd) {}
  ~MutexObject() override {
    if (m_fd >= 0)
      close(m_fd);
  }

private:
  int m_fd;
};

// The lock file of a name: separators and control characters become "_".
std::string lockFile(const std::wstring& name) {
  std::string folder = homeFolder() + "/mutex";
  mkdir(homeFolder().c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  std::string file = utf8(name);
  for (char& c : file)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  return folder + "/" + file;
}

int lockRetrying(int fd, int operation) {
  int result;
  do
    result = flock(fd, operation);
  while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace
}  // namespace qvwin

HANDLE CreateMutexW(void*, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return qvwin::addHandle(std::make_shared<qvwin::MutexObject>(-1));
  }
  int fd = open(qvwin::lockFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Nobody holds it when an exclusive lock can be had at once.
  const bool existed = qvwin::lockRetrying(fd, LOCK_EX | LOCK_NB) != 0;
  qvwin::lockRetrying(fd, LOCK_SH | (existed ? LOCK_NB : 0));
  HANDLE handle = qvwin::addHandle(std::make_shared<qvwin::MutexObject>(fd));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
