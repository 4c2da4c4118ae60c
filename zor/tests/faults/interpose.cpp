// The fault switch reaches below the library too: libgit2, LevelDB and
// SQLite (the rights data of the server) write, rename, sync and unlink
// through the C library. This program defines those C library calls
// itself, so that the calls of these libraries count on the switch (system/fault.h) as the library's own calls
// do; calls from the program's own code pass straight on, the library has
// counted them already. Syncs are counted and never reach the disk: the
// walks test what a failure does, not the disk.
//
// libgit2's allocations are not failed: libgit2 1.5 writes through a null
// pointer when an allocation fails while it normalises a reference name.
#include "faults/interpose.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "system/fault.h"

namespace {

std::atomic<uint64_t> syncsFromGit{0}, syncsFromTables{0}, syncsFromLibrary{0}, syncsFromRights{0};
std::atomic<OpenHook> openHook{nullptr};

enum class Caller { Library, Git, Tables, Rights, Other };

Caller callerOf(void *address)
{
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname)
        return Caller::Other;
    static void *own = [] {
        Dl_info self;
        dladdr(reinterpret_cast<void *>(&callerOf), &self);
        return self.dli_fbase;
    }();
    if (info.dli_fbase == own)
        return Caller::Library;
    if (strstr(info.dli_fname, "libgit2"))
        return Caller::Git;
    if (strstr(info.dli_fname, "libleveldb"))
        return Caller::Tables;
    if (strstr(info.dli_fname, "libsqlite3"))
        return Caller::Rights;
    return Caller::Other;
}

// A call of libgit2, LevelDB or SQLite that the switch makes fail.
bool failsBelow(void *address)
{
    if (xFaultArmed.load(std::memory_order_relaxed) != xFaultFiles)
        return false;
    Caller caller = callerOf(address);
    return caller != Caller::Library && caller != Caller::Other && xFaultFile();
}

void countSync(void *address)
{
    switch (callerOf(address)) {
    case Caller::Git:
        ++syncsFromGit;
        break;
    case Caller::Tables:
        ++syncsFromTables;
        break;
    case Caller::Rights:
        ++syncsFromRights;
        break;
    default:
        ++syncsFromLibrary;
        break;
    }
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenCall = int (*)(const char *, int, ...);

// An open by either name: the hook sees it, and the switch fails one that
// may write.
int openThrough(OpenCall real, void *caller, const char *path, int flags, mode_t mode)
{
    if (OpenHook hook = openHook.load())
        hook(path);
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT)) && failsBelow(caller))
        return -1;
    return real(path, flags, mode);
}

} // namespace

// The program's own definitions win over the C library's for every
// library loaded with it, once they are exported.
#define INTERPOSED __attribute__((visibility("default")))

extern "C" {

INTERPOSED int open(const char *path, int flags, ...)
{
    static auto real = next<OpenCall>("open");
    va_list args;
    va_start(args, flags);
    mode_t mode = flags & (O_CREAT | O_TMPFILE) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return openThrough(real, __builtin_return_address(0), path, flags, mode);
}

// SQLite opens, writes and truncates through the 64-bit names.
INTERPOSED int open64(const char *path, int flags, ...)
{
    static auto real = next<OpenCall>("open64");
    va_list args;
    va_start(args, flags);
    mode_t mode = flags & (O_CREAT | O_TMPFILE) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return openThrough(real, __builtin_return_address(0), path, flags, mode);
}

INTERPOSED ssize_t pwrite64(int fd, const void *bytes, size_t n, off64_t offset)
{
    static auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(fd, bytes, n, offset);
}

INTERPOSED int ftruncate64(int fd, off64_t size)
{
    static auto real = next<int (*)(int, off64_t)>("ftruncate64");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(fd, size);
}

INTERPOSED ssize_t write(int fd, const void *bytes, size_t n)
{
    static auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(fd, bytes, n);
}

INTERPOSED ssize_t pwrite(int fd, const void *bytes, size_t n, off_t offset)
{
    static auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(fd, bytes, n, offset);
}

INTERPOSED int rename(const char *from, const char *to)
{
    static auto real = next<int (*)(const char *, const char *)>("rename");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(from, to);
}

INTERPOSED int link(const char *from, const char *to)
{
    static auto real = next<int (*)(const char *, const char *)>("link");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(from, to);
}

INTERPOSED int unlink(const char *path)
{
    static auto real = next<int (*)(const char *)>("unlink");
    if (failsBelow(__builtin_return_address(0)))
        return -1;
    return real(path);
}

INTERPOSED int fsync(int)
{
    countSync(__builtin_return_address(0));
    return failsBelow(__builtin_return_address(0)) ? -1 : 0;
}

INTERPOSED int fdatasync(int)
{
    countSync(__builtin_return_address(0));
    return failsBelow(__builtin_return_address(0)) ? -1 : 0;
}

} // extern "C"

SyncCounts xInterposeSyncs()
{
    return {syncsFromLibrary.load(), syncsFromGit.load(), syncsFromTables.load(), syncsFromRights.load()};
}

void xInterposeOnOpen(OpenHook hook)
{
    openHook.store(hook);
}
