// The command facade's process-wide cache of working-folder connections.
#ifndef ZOR_COMMANDS_CACHE_H
#define ZOR_COMMANDS_CACHE_H

// Releases every cached connection and the cache itself, so that a later
// start-up begins with an empty cache. Called only by the last shutdown.
void xCommandCacheFree();

#endif
