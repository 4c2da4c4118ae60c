// What the read routes keep between requests. The server may answer on
// several threads, so each store has a lock of its own.
#include "network/rest/summaries.h"

#include <sys/stat.h>

#include <cstdint>
#include <list>
#include <map>
#include <mutex>

#include "common/utf8.h"
#include "zor/memory.h"

namespace {

// How many history lists are kept in all: the least recently used goes.
const size_t kHistoryLists = 256;

// A listing is reused only while the folder's modification time equals this stamp in both seconds
// and nanoseconds. The stamp is taken before the folder is read, so a change during the read
// leaves an older stamp and the next call reads again.
struct OwnerListing {
    struct timespec changed;
    std::vector<xRepositoryEntry> repositories;
};

// Guards both the map and the change counter.
std::mutex ownersLock;
std::map<std::wstring, OwnerListing> owners;
// Counts the server's own changes of owners' folders: a listing read while
// one happened may miss it and is not kept.
uint64_t ownerChanges = 0;

struct History {
    std::wstring repository;
    std::wstring key;
    std::string body;
};

std::mutex historyLock;
std::list<History> histories; // most recently used first

bool xChangedTime(const wchar_t *folder, struct timespec &changed)
{
    // A folder's modification time moves when entries directly in it are added, removed or
    // renamed, not when something deeper changes.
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
    // The separator test keeps neighbours apart: the folder "/r/ann" covers "/r/ann" and
    // "/r/ann/x" but not "/r/anna/x".
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == L'/');
}

} // namespace

bool xOwnerRepositories(const wchar_t *folder, std::vector<xRepositoryEntry> &out,
                        const std::function<bool(std::vector<xRepositoryEntry> &)> &read)
{
    struct timespec changed;
    if (!xChangedTime(folder, changed))
        return false;
    uint64_t changes;
    {
        std::lock_guard<std::mutex> hold(ownersLock);
        changes = ownerChanges;
        auto kept = owners.find(folder);
        if (kept != owners.end() && kept->second.changed.tv_sec == changed.tv_sec &&
            kept->second.changed.tv_nsec == changed.tv_nsec) {
            out = kept->second.repositories;
            return true;
        }
    }
    std::vector<xRepositoryEntry> repositories;
    // Runs without the lock, so a slow read does not hold up other owners. Two threads may
    // therefore read the same folder at once.
    if (!read(repositories))
        return false;
    std::lock_guard<std::mutex> hold(ownersLock);
    // The counter is shared by all owners, so a change to another owner's folder also prevents
    // keeping. That costs one more read later; the caller still gets its list.
    if (changes == ownerChanges)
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
        ++ownerChanges;
    }
    // The owners' lock is released by now: the two locks are never held together, so they need no
    // fixed order.
    std::lock_guard<std::mutex> hold(historyLock);
    histories.remove_if([&owner](const History &kept) { return xInside(kept.repository, owner); });
}

gHttpResponse *xKeptHistory(const wchar_t *repository, const std::wstring &key)
{
    std::string body;
    {
        std::lock_guard<std::mutex> hold(historyLock);
        auto kept = histories.begin();
        while (kept != histories.end() && !(kept->repository == repository && kept->key == key))
            ++kept;
        if (kept == histories.end())
            return nullptr;
        // Splicing relinks the node without copying it, so the iterator stays valid for the next
        // line.
        histories.splice(histories.begin(), histories, kept);
        // Copied under the lock, because another thread may drop the entry once it is released.
        body = kept->body;
    }
    gStream *stream = gMemStream(0, body.size());
    gHttpResponse *reply = stream && gStreamWrite(stream, body.data(), body.size()) == body.size() &&
                                   gStreamRewind(stream)
                               ? gHttpResponseNew()
                               : nullptr;
    // A failure here returns nullptr, just like a list that was not kept.
    if (!reply || !gHttpResponseSetContents(reply, L"application/json", L"UTF-8", nullptr, stream)) {
        if (!reply)
            gStreamFree(stream);
        gHttpResponseFree(reply);
        return nullptr;
    }
    return reply;
}

void xKeepHistory(const wchar_t *repository, const std::wstring &key, gHttpResponse *reply)
{
    gStream *stream = reply ? gHttpResponseBody(reply) : nullptr;
    if (!stream || !gStreamRewind(stream))
        return;
    std::string body;
    char chunk[4096];
    for (uint64_t n; (n = gStreamRead(stream, chunk, sizeof chunk)) > 0;)
        body.append(chunk, n);
    // A read of 0 bytes ends the loop, so the error check keeps a truncated body out. The rewind
    // lets the reply be sent from its start.
    if (!gStreamRewind(stream) || gStreamError(stream))
        return;
    std::lock_guard<std::mutex> hold(historyLock);
    histories.push_front({repository, key, std::move(body)});
    // Each call adds one entry, so one removal is enough: 257 goes back to 256.
    if (histories.size() > kHistoryLists)
        histories.pop_back();
}
