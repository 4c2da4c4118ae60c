// The command facade's process-wide cache of working-folder connections.
#ifndef ZOR_COMMANDS_CACHE_H
#define ZOR_COMMANDS_CACHE_H

#include <memory>

struct gCommandConnection;

// Puts the connection under exactly that text, freeing one cached there
// before; the cached connection.
gCommandConnection *xCommandCacheInsert(const wchar_t *workdir, std::unique_ptr<gCommandConnection> connection);
void xCommandCacheRemove(const wchar_t *workdir);

// Releases every cached connection and the cache itself, so that a later
// start-up begins with an empty cache. Called only by the last shutdown.
void xCommandCacheFree();

#endif
