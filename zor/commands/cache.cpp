#include "commands/cache.h"

// No command opens a working-folder connection yet, so the cache is always
// empty and there is nothing to release.
void xCommandCacheFree()
{
}
