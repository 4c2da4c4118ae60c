// The system calls through which the library changes files, each checked by
// the fault switch (system/fault.h), and the syncs that make a change
// durable.
#ifndef ZOR_SYSTEM_IO_H
#define ZOR_SYSTEM_IO_H

#include <sys/types.h>

#include <cstdio>

// A NULL path (a conversion that ran out of memory) fails with ENOMEM.

// As open(2); an open that can write (O_WRONLY, O_RDWR or O_CREAT) is a
// checked call, a read-only open is not.
int xIoOpen(const char *path, int flags, mode_t mode = 0);
// Writes all n bytes, resuming after short writes; false with errno set.
bool xIoWrite(int fd, const void *bytes, size_t n);
// As rename(2), unlink(2) and ftruncate(2): 0, or -1 with errno set.
int xIoRename(const char *from, const char *to);
int xIoUnlink(const char *path);
int xIoTruncate(int fd, off_t size);

// Durability: on by default. Off, the syncs below do nothing but the fault
// check, and libgit2 writes without syncing.
bool xIoSyncing();
void xIoSetSyncing(bool on);

// Makes what was written through the descriptor or the C file durable
// (fsync); false with errno set.
bool xIoSync(int fd);
bool xIoSyncFile(FILE *file);
// Makes the entries of a folder durable: names created, renamed or removed
// in it survive a power loss. The folder holding path when path names a
// file or folder inside it.
bool xIoSyncFolder(const char *folder);
bool xIoSyncParent(const char *path);

#endif
