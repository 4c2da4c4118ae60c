// Filling and emptying the connection cache (the facade's connect, build
// and disconnect).
#ifndef ZOR_COMMANDS_CACHE_MAP_H
#define ZOR_COMMANDS_CACHE_MAP_H

#include "commands/connection.h"

// Puts the connection under exactly that text, freeing one cached there
// before; the cached connection.
gCommandConnection *xCommandCacheInsert(const wchar_t *workdir, std::unique_ptr<gCommandConnection> connection);
void xCommandCacheRemove(const wchar_t *workdir);

#endif
