/*
 * Writes to one descriptor at a time and remembers any failure in m_failed, by which close decides
 * whether the file is kept or unlinked.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "win/Text.h"

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::open(const std::wstring& path) {
  close();
  m_path = qvwin::localPath(path);
  m_failed = false;
  m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return m_fd >= 0;
}

bool OutputFile::write(const void* data, size_t size) {
  if (m_fd < 0 || m_failed)
    return false;
  auto bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::write(m_fd, bytes, size);
    // A signal came before any byte was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      m_failed = true;
      return false;
    }
    // A write may take fewer bytes than asked; the loop goes on with the rest.
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFile::close() {
  if (m_fd < 0)
    return false;
  if (::close(m_fd) != 0)
    m_failed = true;
  m_fd = -1;
  if (m_failed)
    ::unlink(m_path.c_str());
  return !m_failed;
}
