// The open repositories of the server.
#include "network/http/repositories.h"

#include <list>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "zor/strings.h"

namespace {

// Handles waiting to be lent, most recently given back first; beyond this
// many the oldest is closed.
const size_t kWaiting = 64;

// Built in static storage and never destroyed: a handle still waiting when
// the process ends stays reachable instead of being dropped with the list,
// and a library unloaded with an empty pool leaves nothing on the heap.
template <typename T> T &keptForever()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T *made = new (storage) T();
    return *made;
}

std::mutex lock;
std::mutex idLock;
auto &waiting = keptForever<std::list<std::pair<std::wstring, gRepository *>>>();
// The folder each lent handle was borrowed for.
auto &lent = keptForever<std::map<gRepository *, std::wstring>>();

std::wstring trimmed(const wchar_t *folder)
{
    std::wstring key = folder ? folder : L"";
    while (key.size() > 1 && key.back() == L'/')
        key.pop_back();
    return key;
}

bool inside(const std::wstring &path, const std::wstring &folder)
{
    return folder.empty() || (path.compare(0, folder.size(), folder) == 0 &&
                              (path.size() == folder.size() || path[folder.size()] == L'/'));
}

} // namespace

gRepository *xRepositoryBorrow(const wchar_t *folder)
{
    std::wstring key = trimmed(folder);
    std::lock_guard<std::mutex> hold(lock);
    gRepository *repository = nullptr;
    for (auto at = waiting.begin(); at != waiting.end(); ++at) {
        if (at->first == key) {
            repository = at->second;
            waiting.erase(at);
            break;
        }
    }
    if (!repository && !(repository = gRepositoryOpenBare(folder)))
        return nullptr;
    lent[repository] = key;
    return repository;
}

void xRepositoryGiveBack(gRepository *repository)
{
    if (!repository)
        return;
    gRepository *closing = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto borrowed = lent.find(repository);
        if (borrowed == lent.end()) {
            closing = repository;
        } else {
            waiting.emplace_front(borrowed->second, repository);
            lent.erase(borrowed);
        }
        if (!closing && waiting.size() > kWaiting) {
            closing = waiting.back().second;
            waiting.pop_back();
        }
    }
    gRepositoryFree(closing);
}

void xRepositoryForget(const wchar_t *folder)
{
    std::wstring prefix = trimmed(folder);
    std::list<std::pair<std::wstring, gRepository *>> closing;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (auto at = waiting.begin(); at != waiting.end();) {
            auto next = std::next(at);
            if (inside(at->first, prefix))
                closing.splice(closing.end(), waiting, at);
            at = next;
        }
    }
    for (auto &entry : closing)
        gRepositoryFree(entry.second);
}

const gOid *xRepositoryGivenId(gRepository *repository)
{
    const gOid *id = gRepositoryId(repository, false);
    if (!id || !gOidIsZero(id))
        return id;
    std::lock_guard<std::mutex> hold(idLock);
    return gRepositoryId(repository, true);
}

gRepository *xRepositoryMake(const wchar_t *folder)
{
    std::lock_guard<std::mutex> hold(idLock);
    gRepository *repository = gRepositoryInit(folder, true);
    if (repository && !gRepositoryId(repository, true)) {
        gRepositoryFree(repository);
        return nullptr;
    }
    return repository;
}
