// UTF-8 forms of wide names for libgit2, which crashes on a NULL name in
// some of its calls; the conversion's only failure is a lack of memory.
#ifndef ZOR_OBJECTS_NARROW_H
#define ZOR_OBJECTS_NARROW_H

#include <stdint.h>
#include <wchar.h>

// The text in the calling thread's temporary-result ring; NULL after raising
// no memory with the log line of the caller's source and line.
const char *xNarrow(const wchar_t *wide, const wchar_t *source, uint64_t line);

#define X_NARROW(wide, source) xNarrow((wide), (source), __LINE__)

#endif
