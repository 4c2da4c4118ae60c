// The repository's access rights, read from its rights file.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "common/failure.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/authdb";
const int32_t kAllRights = 112;
const int32_t kRead = 0x10;
const int32_t kWrite = 0x20;
const int32_t kExport = 0x40;
const size_t kPathMax = G_PATH_MAX - 1;

struct Entry {
    std::wstring path; // "/" separators, no leading or trailing "/" except the root "/"
    int32_t privilege;
};

bool before(const Entry &a, const Entry &b)
{
    return gStrcasecmpW(a.path.c_str(), b.path.c_str()) < 0;
}

// The server writes folder paths with or without their slashes; the root
// stays "/".
std::wstring trimmed(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'\\', L'/');
    while (text.size() > 1 && text.back() == L'/')
        text.pop_back();
    size_t first = text.find_first_not_of(L'/');
    if (first == std::wstring::npos)
        return text.empty() ? text : L"/";
    return text.substr(first);
}

} // namespace

struct gAuthdb {
    gRepository *repository; // borrowed
    int32_t privilege;       // of the paths no entry covers
    bool refop;
    std::vector<Entry> entries; // sorted by path without case
};

namespace {

const Entry *find(const gAuthdb *rights, const std::wstring &path)
{
    Entry wanted{path, 0};
    auto hit = std::lower_bound(rights->entries.begin(), rights->entries.end(), wanted, before);
    if (hit == rights->entries.end() || !gStrcasesameW(hit->path.c_str(), path.c_str()))
        return nullptr;
    return &*hit;
}

int32_t privilegeOf(const gAuthdb *rights, const wchar_t *path)
{
    if (gStrcasesameW(gPathFindName(path), L".gitkeep"))
        return kAllRights;
    if (rights->entries.empty())
        return rights->privilege;
    wchar_t canonical[G_PATH_MAX];
    std::wstring text = trimmed(gPathCanonicalized(canonical, path) ? canonical : path);
    // The path, each of its folders from the nearest up, then the root.
    while (!text.empty()) {
        if (const Entry *entry = find(rights, text))
            return entry->privilege;
        if (text == L"/")
            break;
        size_t slash = text.rfind(L'/');
        text = slash == std::wstring::npos ? std::wstring(L"/") : text.substr(0, slash);
    }
    return rights->privilege;
}

bool readEntries(gAuthdb *rights, const gJson *entries)
{
    for (uint64_t i = 0; i < gJsonArraySize(entries); ++i) {
        const gJson *entry = gJsonArrayAt(entries, i);
        const wchar_t *path = gJsonIsObject(entry) ? gJsonPathGetString(entry, L"setting.path") : nullptr;
        if (!path)
            continue;
        std::wstring text(path, std::min(wcslen(path), kPathMax));
        int32_t privilege = static_cast<int32_t>(gJsonPathGetInt(entry, L"setting.privilege"));
        rights->entries.push_back({trimmed(text), privilege});
    }
    std::stable_sort(rights->entries.begin(), rights->entries.end(), before);
    return true;
}

// True with the bit of the path's privilege; false with invalid arguments
// logged for a missing argument.
bool hasRight(gAuthdb *rights, const wchar_t *path, int32_t bit, uint64_t line)
{
    if (!rights || !path)
        return xFailInvalidArgs(kSource, line);
    return (privilegeOf(rights, path) & bit) != 0;
}

} // namespace

const wchar_t *gAuthdbName(void)
{
    return L"AUTHZ";
}

bool gAuthdbPath(wchar_t *buffer, gRepository *repository)
{
    if (!buffer || !repository)
        return X_INVALID_ARGS(kSource);
    return gPathBuild(buffer, gRepositoryPath(repository), gAuthdbName(), NULL);
}

gAuthdb *gAuthdbOpen(gRepository *repository)
{
    wchar_t file[G_PATH_MAX];
    if (!gAuthdbPath(file, repository))
        return nullptr;
    auto *rights = new (std::nothrow) gAuthdb{repository, kAllRights, false, {}};
    if (!rights) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // No file means no restrictions known yet; that is no failure to log.
    if (!gPathFileExists(file))
        return rights;
    // Only this read may say "not found" (the file went in the meantime):
    // an error left by an earlier call must not make an unreadable file
    // count as a missing one, which would grant every right.
    gErrorClear();
    gJson *json = gJsonReadFile(file);
    if (!json && gErrorClass() == gErrNotFound)
        return rights;
    const gJson *entries = json ? gJsonPathGet(json, L"settings.entries") : nullptr;
    if (!json || (entries && !gJsonIsArray(entries))) {
        if (json)
            gRaiseInvalidArgs(L"%s", file);
        X_LOG_FAILURE(kSource);
        gJsonFree(json);
        delete rights;
        return nullptr;
    }
    rights->privilege = gJsonPathExists(json, L"settings.default")
                            ? static_cast<int32_t>(gJsonPathGetInt(json, L"settings.default"))
                            : 0;
    rights->refop = gJsonPathExists(json, L"settings.refop") && gJsonPathGetBool(json, L"settings.refop");
    if (entries)
        readEntries(rights, entries);
    gJsonFree(json);
    return rights;
}

void gAuthdbFree(gAuthdb *rights)
{
    delete rights;
}

bool gAuthdbIsEmpty(gAuthdb *rights)
{
    if (!rights)
        return !X_INVALID_ARGS(kSource);
    return rights->entries.empty() && (rights->privilege & kRead);
}

int32_t gAuthdbEntryMode(gAuthdb *rights, const wchar_t *path)
{
    if (!rights || !path)
        return X_INVALID_ARGS(kSource);
    return privilegeOf(rights, path);
}

bool gAuthdbEntryReadable(gAuthdb *rights, const wchar_t *path)
{
    return hasRight(rights, path, kRead, __LINE__);
}

bool gAuthdbEntryWritable(gAuthdb *rights, const wchar_t *path)
{
    return hasRight(rights, path, kWrite, __LINE__);
}

bool gAuthdbEntryExportable(gAuthdb *rights, const wchar_t *path)
{
    return hasRight(rights, path, kExport, __LINE__);
}

bool gAuthAllowProcessRef(gAuthdb *rights)
{
    if (!rights)
        return X_INVALID_ARGS(kSource);
    return rights->refop;
}
