// The fault switch below the library: libgit2's, LevelDB's and SQLite's
// file calls count on it too (see interpose.cpp).
#ifndef ZOR_TESTS_FAULTS_INTERPOSE_H
#define ZOR_TESTS_FAULTS_INTERPOSE_H

#include <cstdint>

// Syncs asked for since the program started, by who asked.
struct SyncCounts {
    uint64_t library, git, tables, rights;
};
SyncCounts xInterposeSyncs();

// Called with the path of every open, before it happens; NULL for none.
using OpenHook = void (*)(const char *path);
void xInterposeOnOpen(OpenHook hook);

#endif
