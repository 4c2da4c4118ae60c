// A block is a POSIX shared-memory object whose first page counts the
// handles open on it in all processes; the last one to close unlinks it.
// Views map from the second page on. A mapping of a regular file is read
// only: its views map the file's own bytes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "IoObject.h"
#include "KernelObject.h"
#include "win/FileMapping.h"
#include "win/Text.h"

namespace qvwin {
namespace {

// Lives in the first page of the shared memory, so its layout must be the same in every process
// that opens the block. New shared memory is zero-filled, so the count starts at 0.
struct BlockHeader {
  std::atomic<int64_t> handles;
  uint64_t size;
};

size_t pageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Kernel-object names may hold characters a shared-memory name may not.
std::string sharedName(LPCWSTR name) {
  std::string result = "/qvwin." + std::to_string(getuid()) + ".";
  for (unsigned char c : utf8(name))
    result += (isalnum(c) || c == '.' || c == '-') ? static_cast<char>(c) : '_';
  return result;
}

// Owns the descriptor, the mapped header page and one count in the header, which handleFor added
// before creating it.
class MappingObject : public KernelObject {
public:
  MappingObject(int fd, std::string name, BlockHeader* header)
      : fd(fd), name(std::move(name)), header(header) {}
  ~MappingObject() override {
    // fetch_sub returns the value before the subtraction, so 1 means this was the last handle. The
    // header must still be mapped here, which is why munmap comes after.
    if (header->handles.fetch_sub(1) == 1)
      shm_unlink(name.c_str());
    munmap(header, pageSize());
    close(fd);
  }
  const int fd;
  const std::string name;
  BlockHeader* const header;
};

class FileMappingObject : public KernelObject {
public:
  FileMappingObject(int fd, uint64_t size) : fd(fd), size(size) {}
  ~FileMappingObject() override { close(fd); }
  const int fd;
  const uint64_t size;
};

// A read-only mapping of the whole regular file behind the handle.
HANDLE mapFile(HANDLE file, DWORD protect) {
  auto io = findHandleAs<IoObject>(file);
  struct stat info {};
  // Only PAGE_READONLY is accepted, and objects without a descriptor are refused.
  if (!io || io->descriptor() < 0 || protect != PAGE_READONLY || fstat(io->descriptor(), &info) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty file has no bytes to map, and it gets its own error code.
  if (info.st_size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  // The mapping gets its own descriptor, so it goes on working after the caller closes the file
  // handle.
  const int fd = fcntl(io->descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return addHandle(std::make_shared<FileMappingObject>(fd, static_cast<uint64_t>(info.st_size)));
}

// munmap needs the length, but UnmapViewOfFile receives only the address, so the length of each
// view is kept here.
struct Views {
  std::mutex lock;
  std::map<const void*, size_t> sizes;
};

// The instance is never destroyed, so views can still be unmapped while static objects are being
// torn down.
Views& views() {
  static auto* instance = new Views;
  return *instance;
}

// Takes over the descriptor: it is closed here on failure and belongs to the MappingObject on
// success.
HANDLE handleFor(int fd, const std::string& name, bool created, uint64_t size) {
  void* page = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(page);
  // Only the creator writes the size. Later openers read it from the header when they map a view.
  if (created)
    header->size = size;
  header->handles.fetch_add(1);
  return addHandle(std::make_shared<MappingObject>(fd, name, header));
}

}  // namespace
}  // namespace qvwin

using namespace qvwin;

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name) {
  if (file != INVALID_HANDLE_VALUE)
    return mapFile(file, protect);
  // The two halves form one 64-bit size, so high 1 and low 0 ask for 4 GiB.
  uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (!name || !*name || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string shared = sharedName(name);
  // O_EXCL lets just one process create the block, and the others get EEXIST and open the existing
  // one.
  int fd = shm_open(shared.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    // The existing block keeps its own size, and the size asked for here is not used. The caller
    // gets a valid handle and learns from ERROR_ALREADY_EXISTS that the block is not new.
    HANDLE existing = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (existing)
      SetLastError(ERROR_ALREADY_EXISTS);
    return existing;
  }
  // One page more than asked for, to hold the header in front of the data.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(pageSize() + size)) != 0) {
    if (fd >= 0) {
      close(fd);
      shm_unlink(shared.c_str());
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HANDLE handle = handleFor(fd, shared, true, size);
  // Clears the error so that success with a new block can be told from ERROR_ALREADY_EXISTS.
  if (handle)
    SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string shared = sharedName(name);
  int fd = shm_open(shared.c_str(), O_RDWR, 0);
  struct stat info {};
  // An object no larger than its header page has no data, as when its creator has not sized it
  // yet, and it counts as not found.
  if (fd < 0 || fstat(fd, &info) != 0 || static_cast<size_t>(info.st_size) <= pageSize()) {
    if (fd >= 0)
      close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return handleFor(fd, shared, false, 0);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t size) {
  int fd = -1;
  uint64_t total = 0, start = 0;
  // True only when read access is asked for without write. FILE_MAP_ALL_ACCESS includes the write
  // bit and so gives a writable view.
  bool readOnly = (access & (FILE_MAP_WRITE | FILE_MAP_ALL_ACCESS)) == FILE_MAP_READ;
  if (auto block = findHandleAs<MappingObject>(mapping)) {
    fd = block->fd;
    total = block->header->size;
    // Callers count offsets from the start of the data, so the header page is added for a block. A
    // file has no header and starts at 0.
    start = pageSize();
  } else if (auto file = findHandleAs<FileMappingObject>(mapping)) {
    if (!readOnly) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    fd = file->fd;
    total = file->size;
  } else {
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  // mmap needs a page-aligned offset. The offset is compared with the total first, so the
  // subtraction cannot wrap, and no sum is formed that could overflow.
  if (offset % pageSize() != 0 || offset >= total || size > total - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A size of 0 maps the rest. With a total of 10000 and an offset of 4096, that is 5904 bytes.
  if (size == 0)
    size = static_cast<size_t>(total - offset);
  int protection = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
  void* view = mmap(nullptr, size, protection, MAP_SHARED, fd, static_cast<off_t>(start + offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(views().lock);
  views().sizes[view] = size;
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  size_t size = 0;
  {
    std::lock_guard<std::mutex> hold(views().lock);
    auto it = views().sizes.find(view);
    if (it == views().sizes.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    size = it->second;
    // The entry goes before the memory does. Once unmapped, the address may be handed to another
    // thread's new view, whose entry must not be erased.
    views().sizes.erase(it);
  }
  return munmap(const_cast<void*>(view), size) == 0;
}
