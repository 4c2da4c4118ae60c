#include "commands/cache.h"

#include "commands/connection.h"
#include "objects/index.h"
#include "zor/shell.h"

namespace {

// Keyed by the caller's exact text: the facade never asks whether two
// spellings name one folder.
std::map<std::wstring, std::unique_ptr<gCommandConnection>> *cache;

} // namespace

gCommandConnection::~gCommandConnection()
{
    // The session's staged entries go into the index file as it ends; a
    // failure leaves them in the journal, for the next writer of the index.
    if (repository)
        xIndexJournalFlush(repository);
    gShellFree(repository);
}

gCommandConnection *xCommandLookup(const wchar_t *workdir)
{
    if (!cache || !workdir)
        return nullptr;
    auto hit = cache->find(workdir);
    return hit == cache->end() ? nullptr : hit->second.get();
}

gCommandConnection *xCommandCacheInsert(const wchar_t *workdir, std::unique_ptr<gCommandConnection> connection)
{
    if (!cache)
        cache = new std::map<std::wstring, std::unique_ptr<gCommandConnection>>;
    auto &slot = (*cache)[workdir];
    slot = std::move(connection);
    return slot.get();
}

void xCommandCacheRemove(const wchar_t *workdir)
{
    if (cache && workdir)
        cache->erase(workdir);
}

void xCommandCacheFree()
{
    delete cache;
    cache = nullptr;
}
