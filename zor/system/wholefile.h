// Files read and written as a whole: a replacement is seen complete or not
// at all, and a failure leaves the old file as it was. Private files hold
// secrets: only their owner may have any access to them.
#ifndef ZOR_SYSTEM_WHOLEFILE_H
#define ZOR_SYSTEM_WHOLEFILE_H

#include <sys/types.h>

#include <string>

// The failures below raise the standard error of the path (not logged).

// Writes the bytes into a new file beside the path, created with the mode
// (less the umask), makes it durable and renames it over the path.
bool xFileReplace(const wchar_t *path, const std::string &bytes, mode_t mode);
// The same for a path that must not exist yet: false with EEXIST when
// another writer made it first, which is then kept.
bool xFileCreate(const wchar_t *path, const std::string &bytes, mode_t mode);

// Reads a private file: found is false for a missing file (still a
// success). A file that is not a regular file of the calling user, or that
// others may read, write or run, is refused with permission denied.
bool xFileReadPrivate(const wchar_t *path, std::string &bytes, bool &found);

#endif
