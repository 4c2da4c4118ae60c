// The repository's access rights, read from its rights file.
#include <new>
#include <string>
#include <vector>

#include "common/failure.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/authdb";
const int32_t kAllRights = 112;
const int32_t kRead = 0x10;
const int32_t kWrite = 0x20;

struct Entry {
    std::wstring path; // without a trailing "/", except the root "/"
    int32_t privilege;
};

std::wstring trimmed(const wchar_t *path)
{
    std::wstring text = path ? path : L"";
    while (text.size() > 1 && text.back() == L'/')
        text.pop_back();
    if (text.size() > 1 && text.front() == L'/')
        text.erase(0, 1);
    return text;
}

// The entry path equals the path or names one of its parent folders.
bool covers(const std::wstring &entry, const std::wstring &path)
{
    if (entry == L"/")
        return true;
    if (entry.size() > path.size() || !gStrncasesameW(entry.c_str(), path.c_str(), entry.size()))
        return false;
    return entry.size() == path.size() || path[entry.size()] == L'/';
}

} // namespace

struct gAuthdb {
    int32_t privilege;
    bool refop;
    std::vector<Entry> entries;
};

namespace {

int32_t privilegeOf(gAuthdb *rights, const wchar_t *path)
{
    std::wstring wanted = trimmed(path);
    const wchar_t *name = gPathFindName(wanted.c_str());
    if (name && gStrsameW(name, L".gitkeep"))
        return kAllRights;
    const Entry *best = nullptr;
    for (const Entry &entry : rights->entries) {
        if (!covers(entry.path, wanted))
            continue;
        // The root entry counts only when nothing longer names the path.
        bool root = entry.path == L"/";
        if (!best || (best->path == L"/" && !root) || (!root && entry.path.size() > best->path.size()))
            best = &entry;
    }
    return best ? best->privilege : rights->privilege;
}

bool readEntries(gAuthdb *rights, const gJson *entries)
{
    for (uint64_t i = 0; i < gJsonArraySize(entries); ++i) {
        const gJson *entry = gJsonArrayAt(entries, i);
        const wchar_t *path = gJsonPathGetString(entry, L"setting.path");
        if (!path)
            continue;
        rights->entries.push_back({trimmed(path), static_cast<int32_t>(gJsonPathGetInt(entry, L"setting.privilege"))});
    }
    return true;
}

} // namespace

gAuthdb *gAuthdbOpen(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    wchar_t file[G_PATH_MAX];
    if (!gPathBuild(file, gRepositoryPath(repository), gAuthdbName(), NULL)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    auto *rights = new (std::nothrow) gAuthdb{kAllRights, true, {}};
    if (!rights) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    if (!gPathFileExists(file))
        return rights;
    gJson *json = gJsonReadFile(file);
    const gJson *entries = json ? gJsonPathGet(json, L"settings.entries") : nullptr;
    if (!json || (entries && !gJsonIsArray(entries))) {
        if (json)
            gRaiseInvalidArgs(nullptr);
        X_LOG_FAILURE(kSource);
        gJsonFree(json);
        delete rights;
        return nullptr;
    }
    if (gJsonPathExists(json, L"settings.default"))
        rights->privilege = static_cast<int32_t>(gJsonPathGetInt(json, L"settings.default"));
    if (gJsonPathExists(json, L"settings.refop"))
        rights->refop = gJsonPathGetBool(json, L"settings.refop");
    if (entries)
        readEntries(rights, entries);
    gJsonFree(json);
    return rights;
}

void gAuthdbFree(gAuthdb *rights)
{
    delete rights;
}

const wchar_t *gAuthdbName(void)
{
    return L"AUTHZ";
}

bool gAuthdbIsEmpty(gAuthdb *rights)
{
    if (!rights) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    return rights->entries.empty() && (rights->privilege & kRead);
}

bool gAuthdbEntryReadable(gAuthdb *rights, const wchar_t *path)
{
    if (!rights || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return (privilegeOf(rights, path) & kRead) != 0;
}

bool gAuthdbEntryWritable(gAuthdb *rights, const wchar_t *path)
{
    if (!rights || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return (privilegeOf(rights, path) & kWrite) != 0;
}

bool gAuthAllowProcessRef(gAuthdb *rights)
{
    if (!rights) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return rights->refop;
}
