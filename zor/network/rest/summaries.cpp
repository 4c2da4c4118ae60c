// What the read routes keep between requests. The server may answer on
// several threads, so each store has a lock of its own.
#include "network/rest/summaries.h"

#include <sys/stat.h>

#include <list>
#include <map>
#include <mutex>

#include "common/utf8.h"
#include "zor/memory.h"

namespace {

// How many history lists are kept in all: the least recently used goes.
const size_t kHistoryLists = 256;

struct OwnerListing {
    struct timespec changed;
    std::vector<xRepositoryEntry> repositories;
};

std::mutex ownersLock;
std::map<std::wstring, OwnerListing> owners;

struct History {
    std::wstring repository;
    std::wstring key;
    xJsonPtr entries;
};

std::mutex historyLock;
std::list<History> histories; // most recently used first

bool xChangedTime(const wchar_t *folder, struct timespec &changed)
{
    char *path = gStrduptoutf8(folder);
    struct stat status;
    bool read = path && stat(path, &status) == 0;
    gFree(path);
    if (read)
        changed = status.st_mtim;
    return read;
}

bool xInside(const std::wstring &path, const std::wstring &folder)
{
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == L'/');
}

} // namespace

bool xOwnerRepositories(const wchar_t *folder, std::vector<xRepositoryEntry> &out,
                        const std::function<bool(std::vector<xRepositoryEntry> &)> &read)
{
    struct timespec changed;
    if (!xChangedTime(folder, changed))
        return false;
    {
        std::lock_guard<std::mutex> hold(ownersLock);
        auto kept = owners.find(folder);
        if (kept != owners.end() && kept->second.changed.tv_sec == changed.tv_sec &&
            kept->second.changed.tv_nsec == changed.tv_nsec) {
            out = kept->second.repositories;
            return true;
        }
    }
    std::vector<xRepositoryEntry> repositories;
    if (!read(repositories))
        return false;
    std::lock_guard<std::mutex> hold(ownersLock);
    owners[folder] = {changed, repositories};
    out = std::move(repositories);
    return true;
}

void xForgetOwner(const wchar_t *folder)
{
    std::wstring owner = folder;
    {
        std::lock_guard<std::mutex> hold(ownersLock);
        owners.erase(owner);
    }
    std::lock_guard<std::mutex> hold(historyLock);
    histories.remove_if([&owner](const History &kept) { return xInside(kept.repository, owner); });
}

xJsonPtr xKeptHistory(const wchar_t *repository, const std::wstring &key)
{
    std::lock_guard<std::mutex> hold(historyLock);
    for (auto kept = histories.begin(); kept != histories.end(); ++kept) {
        if (kept->repository == repository && kept->key == key) {
            histories.splice(histories.begin(), histories, kept);
            return xJsonPtr(gJsonDup(kept->entries.get()));
        }
    }
    return nullptr;
}

void xKeepHistory(const wchar_t *repository, const std::wstring &key, const gJson *entries)
{
    xJsonPtr copy(gJsonDup(entries));
    if (!copy)
        return;
    std::lock_guard<std::mutex> hold(historyLock);
    histories.push_front({repository, key, std::move(copy)});
    if (histories.size() > kHistoryLists)
        histories.pop_back();
}
