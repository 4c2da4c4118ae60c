/*
 * Implements Windows file, directory and search calls on POSIX descriptors. CreateFileW turns a
 * path into a handle for a FileObject, or passes pipe names on, and ReadFile, WriteFile and the
 * overlapped calls then work through the IoObject interface, so they serve files and pipes alike.
 * Seeking and setting times need a FileObject. A search reads the whole folder at the first call
 * and later calls step through that list. Failures mostly become Windows error codes through
 * errorOf.
 */
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <vector>

#include "IoObject.h"
#include "win/File.h"
#include "win/Text.h"

namespace qvwin {
namespace {

// Codes without a closer match are reported as ERROR_ACCESS_DENIED.
DWORD errorOf(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Owns the descriptor. Reads and writes finish before they return, even with an OVERLAPPED, whose
// result is reported through completeAtOnce.
class FileObject : public IoObject {
public:
  explicit FileObject(int fd) : m_fd(fd) {}
  ~FileObject() override { close(m_fd); }
  int fd() const { return m_fd; }
  int descriptor() const override { return m_fd; }

  BOOL read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override {
    ssize_t n;
    while ((n = ::read(m_fd, buffer, size)) < 0 && errno == EINTR) {
    }
    // At the end of the file n is 0, which counts as success with no bytes read.
    return completeAtOnce(overlapped, n < 0 ? ERROR_READ_FAULT : 0, n < 0 ? 0 : static_cast<DWORD>(n), done);
  }

  BOOL write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override {
    const char* bytes = static_cast<const char*>(buffer);
    DWORD written = 0;
    // write may take only part of the data, so the loop goes on from where it stopped. On failure
    // the bytes already written are still reported.
    while (written < size) {
      ssize_t n = ::write(m_fd, bytes + written, size - written);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return completeAtOnce(overlapped, ERROR_WRITE_FAULT, written, done);
      written += static_cast<DWORD>(n);
    }
    return completeAtOnce(overlapped, 0, written, done);
  }

private:
  int m_fd;
};

// Holds the matches as they were when the search began, together with the index of the next one to
// hand out.
class FindObject : public KernelObject {
public:
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

constexpr LONGLONG kUnixEpochIn100ns = 116444736000000000LL;

FILETIME fileTimeOf(const timespec& t) {
  // Counts in units of 100 ns from the FILETIME epoch. One second and 500 ns after the Unix epoch
  // adds 10000000 and 5 to the constant.
  auto value = static_cast<ULONGLONG>(kUnixEpochIn100ns + static_cast<LONGLONG>(t.tv_sec) * 10000000LL +
                                      t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

timespec timespecOf(const FILETIME& t) {
  auto value = static_cast<LONGLONG>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) -
               kUnixEpochIn100ns;
  LONGLONG seconds = value / 10000000LL, rest = value % 10000000LL;
  // Division rounds towards zero, but tv_nsec must not be negative. One unit before 1970 gives 0
  // seconds and a rest of -1, which becomes -1 seconds and 999999900 ns.
  if (rest < 0) {
    rest += 10000000LL;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

DWORD attributesOf(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode))
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Looks at the owner's write bit only, unlike GetFileAttributesW, which asks whether this
  // process may write.
  if (!(st.st_mode & S_IWUSR))
    attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Compares wide characters rather than UTF-8 bytes, so letters outside ASCII can match too.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
  std::wstring wa = wide(a), wb = wide(b);
  return wa.size() == wb.size() &&
         std::equal(wa.begin(), wa.end(), wb.begin(), [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

}  // namespace

// Finds the real spelling of a path one component at a time. If "/data/log.txt" exists,
// "/Data/Log.txt" first resolves to "/data/" and then to the file. When a part cannot be found,
// the path comes back as it was given, so a new file gets the caller's spelling.
std::string existingPathIgnoringCase(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) == 0)
    return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      std::string candidate = resolved + part;
      // An exact match wins, and the folder is searched only when there is none.
      if (lstat(candidate.c_str(), &st) != 0) {
        DIR* folder = opendir(resolved.empty() ? "." : resolved.c_str());
        if (!folder)
          return path;
        // The first entry that matches is taken. With no match the candidate stays missing, and
        // the checks that follow return the original path.
        while (dirent* entry = readdir(folder))
          if (sameIgnoringCase(entry->d_name, part)) {
            candidate = resolved + entry->d_name;
            break;
          }
        closedir(folder);
      }
      resolved = candidate;
      if (slash != std::string::npos)
        resolved += '/';
    }
    if (slash == std::string::npos)
      break;
    start = slash + 1;
  }
  return lstat(resolved.c_str(), &st) == 0 ? resolved : path;
}

}  // namespace qvwin

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD creation, DWORD flagsAndAttributes, HANDLE) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Pipe names do not stand for files on disk, so they are handled before any path conversion. A
  // null result is turned into the failure value that callers of this function test for.
  if (qvwin::isPipeName(path)) {
    HANDLE pipe = qvwin::openPipeClient(path);
    return pipe ? pipe : INVALID_HANDLE_VALUE;
  }
  // Keeps the descriptor from leaking into programs started with exec.
  int flags = O_CLOEXEC;
  bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  // With neither access right requested, the file is opened for reading, since POSIX has no open
  // mode without access.
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // Other values, such as OPEN_EXISTING, add no flags, so a missing file fails with ENOENT.
    default: break;
  }
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  std::string local = qvwin::localPath(path);
  int fd;
  while ((fd = open(local.c_str(), flags, mode)) < 0 && errno == EINTR) {
  }
  if (fd < 0) {
    SetLastError(qvwin::errorOf(errno));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // A read-only open succeeds on a directory, so it has to be refused here. The same fstat
  // supplies the mode bits for the changes below.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // A replaced file takes the attributes asked for, as a new one does.
  if (flagsAndAttributes & FILE_ATTRIBUTE_READONLY)
    fchmod(fd, st.st_mode & 0555);
  else if (creation == CREATE_ALWAYS)
    fchmod(fd, (st.st_mode & 0777) | S_IWUSR);
  return qvwin::addHandle(std::make_shared<qvwin::FileObject>(fd));
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  auto io = qvwin::findHandleAs<qvwin::IoObject>(file);
  struct stat st;
  if (!io || io->descriptor() < 0 || fstat(io->descriptor(), &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh)
    *sizeHigh = static_cast<DWORD>(size >> 32);
  // The low half of a valid size can equal INVALID_FILE_SIZE, so callers need a cleared error to
  // tell the two apart. A file of 5 GiB gives high 1 and low 1073741824.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) {
  auto io = qvwin::findHandleAs<qvwin::IoObject>(file);
  // A null buffer is accepted only when no bytes are asked for.
  if (!io || (!buffer && size)) {
    if (io)
      SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Zeroed first, so that a failed read does not leave an old count behind.
  if (read)
    *read = 0;
  return io->read(buffer, size, read, overlapped);
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped) {
  auto io = qvwin::findHandleAs<qvwin::IoObject>(file);
  if (!io || (!buffer && size)) {
    if (io)
      SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (written)
    *written = 0;
  return io->write(buffer, size, written, overlapped);
}

BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
  auto io = qvwin::findHandleAs<qvwin::IoObject>(file);
  if (!io || !overlapped)
    return FALSE;
  if (std::shared_ptr<qvwin::PendingIo> pending = io->pendingFor(overlapped)) {
    // The calling thread completes the operation itself. After each wake-up the loop tries again,
    // so a poll that was interrupted does no harm.
    while (!pending->tryComplete()) {
      if (!wait) {
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
      }
      pollfd p{pending->descriptor(), POLLIN, 0};
      poll(&p, 1, -1);
    }
  }
  // Internal holds the error code and InternalHigh the byte count, whether the operation finished
  // just now or earlier.
  return qvwin::completeAtOnce(nullptr, static_cast<DWORD>(overlapped->Internal),
                               static_cast<DWORD>(overlapped->InternalHigh), transferred);
}

BOOL CancelIo(HANDLE file) {
  auto io = qvwin::findHandleAs<qvwin::IoObject>(file);
  if (!io)
    return FALSE;
  io->cancel();
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD method) {
  auto object = qvwin::findHandleAs<qvwin::FileObject>(file);
  if (!object)
    return FALSE;
  // Any method other than FILE_BEGIN and FILE_CURRENT counts from the end of the file.
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t at = lseek(object->fd(), static_cast<off_t>(distance.QuadPart), whence);
  if (at < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (position)
    position->QuadPart = at;
  return TRUE;
}

// The creation time is ignored, because futimens can set only the access and modification times.
BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* access, const FILETIME* write) {
  auto object = qvwin::findHandleAs<qvwin::FileObject>(file);
  if (!object)
    return FALSE;
  // UTIME_OMIT leaves a time as it is, so a null pointer changes nothing. The order is fixed:
  // access first, then modification.
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (access)
    times[0] = qvwin::timespecOf(*access);
  if (write)
    times[1] = qvwin::timespecOf(*write);
  if (futimens(object->fd(), times) != 0) {
    SetLastError(qvwin::errorOf(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
  if (!path || mkdir(qvwin::localPath(path).c_str(), 0777) != 0) {
    // errno is meaningful only if mkdir ran, so a null path gets its own code.
    SetLastError(path ? qvwin::errorOf(errno) : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* found) {
  if (!pattern || !found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string local = qvwin::localPath(pattern);
  size_t slash = local.rfind('/');
  // "logs/a*" splits into the folder "logs" and the pattern "a*". A slash at position 0 keeps "/"
  // as the folder, and a pattern without a slash searches the current one.
  std::string folder = slash == std::string::npos ? "." : local.substr(0, slash == 0 ? 1 : slash);
  std::string match = slash == std::string::npos ? local : local.substr(slash + 1);
  // On Windows "*.*" also matches names without a dot, but fnmatch would insist on one.
  if (match == "*.*")
    match = "*";
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<qvwin::FindObject>();
  while (dirent* entry = readdir(dir)) {
    if (fnmatch(match.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
      continue;
    WIN32_FIND_DATAW data{};
    struct stat st;
    // A link is described itself, not its target. If the entry has vanished since it was read, it
    // is still listed, with these fields zero.
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      data.dwFileAttributes = qvwin::attributesOf(st);
      data.ftLastWriteTime = qvwin::fileTimeOf(st.st_mtim);
      data.ftLastAccessTime = qvwin::fileTimeOf(st.st_atim);
      // struct stat has no portable creation time, so the last write time stands in.
      data.ftCreationTime = data.ftLastWriteTime;
      data.nFileSizeLow = static_cast<DWORD>(st.st_size);
      data.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
    }
    std::wstring name = qvwin::wide(entry->d_name);
    // The record holds MAX_PATH characters including the terminator, so a name may have at most
    // MAX_PATH - 1.
    if (name.size() >= MAX_PATH)
      continue;  // no room for it in the record
    wmemcpy(data.cFileName, name.c_str(), name.size() + 1);
    find->entries.push_back(data);
  }
  closedir(dir);
  // No match is a failure here, so a search handle always has at least one entry and the first can
  // be handed out at once.
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *found = find->entries[find->next++];
  return qvwin::addHandle(find);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* found) {
  auto find = qvwin::findHandleAs<qvwin::FindObject>(handle);
  if (!find || !found)
    return FALSE;
  // ERROR_NO_MORE_FILES marks the normal end of the list, which callers tell from a real failure.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *found = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // The type check keeps this call from closing a handle that is not a search.
  return qvwin::findHandleAs<qvwin::FindObject>(find) ? CloseHandle(find) : FALSE;
}
