// Who writes a working copy's references and index. libgit2 writes each
// file through "<name>.lock" beside it, and a writer killed in the middle
// leaves that file behind, which blocks every later write. Recovery may
// remove such files only when no writer lives: every writer holds a shared
// lock on the repository's "writers" file while it writes, and recovery
// removes lock files only while it holds that lock alone. The kernel drops
// the locks of a killed process.
#ifndef ZOR_OBJECTS_WRITERS_H
#define ZOR_OBJECTS_WRITERS_H

#include "zor/repository.h"

// A writer's share of the lock, for the holder's lifetime. When the lock
// file cannot be opened the writer goes on without it, as before there was
// one: recovery then sees no writer.
class xWriterHold {
public:
    explicit xWriterHold(gRepository *repository);
    ~xWriterHold();
    xWriterHold(const xWriterHold &) = delete;
    xWriterHold &operator=(const xWriterHold &) = delete;

private:
    int fd_ = -1;
};

// libgit2 moves a written lock file over its target by a hard link and an
// unlink whose failure it ignores, and after a delete it unlinks the lock
// file it took without looking either: a lock file so left blocks every
// later write of the reference until recovery, which a server runs only
// when it starts. Called right after libgit2 reported a write of the
// reference done (a symbolic name also stands for the reference it leads
// to): removes its lock file when that is the reference itself (the link) or,
// after a delete, an empty file beside the missing reference, and a
// "packed-refs.lock" that is "packed-refs" itself. False, with the error
// raised, when such a file stays.
bool xWriteSettled(gRepository *repository, const char *refname, bool deleted = false);

// The lock alone, when no writer holds a share: a descriptor to pass to
// xWritersRelease, or -1 while a writer lives.
int xWritersExclusive(const wchar_t *gitdir);
void xWritersRelease(int fd);

#endif
