/*
 * Opens a file, checks it through the open descriptor, so that the checks and the read concern the
 * same file, and reads it whole.
 */
#include "support/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/CodePageText.h"
#include "win/Text.h"

namespace DCLNamespace {

bool readSourceFile(const std::string& name, std::string& bytes, FileIdentity& identity) {
  // Without O_NONBLOCK, opening a pipe that has no writer would wait.
  int fd = open(qvwin::localPath(toWide(name)).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= kMaxSourceBytes;
  if (ok) {
    identity = {info.st_dev, info.st_ino};
    bytes.assign(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (ok && done < bytes.size()) {
      // A read may return less than asked; an interrupted one is repeated, and an early end fails.
      ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n == 0 || errno != EINTR)
        ok = false;
    }
  }
  close(fd);
  return ok;
}

}  // namespace DCLNamespace
