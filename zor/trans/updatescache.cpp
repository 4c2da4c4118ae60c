// tmp/updates.json: the last list of updates, keyed by the trees of the
// current branch and of its upstream, so it goes stale by itself when
// either branch moves.
#include <string>

#include "objects/diff.h"
#include "trans/update.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/tree.h"

namespace {

// Serves the diff of two trees from a JSON file and rewrites that file when it does not fit.
// xUpdatesCached tries readCache first; a null from it, whatever the cause, leads to writeCache,
// which computes and stores the diff. The stored diff is unfiltered and the spec is applied on the
// way out, so one file serves different specs.
std::wstring cacheFolder(gRepository *repository)
{
    wchar_t folder[G_PATH_MAX];
    gPathBuild(folder, gRepositoryPath(repository), L"tmp", nullptr);
    return folder;
}

std::wstring cacheFile(gRepository *repository)
{
    return cacheFolder(repository) + L"/updates.json";
}

// A missing tree gets a fixed id, used both when writing and when comparing, so a cache made
// without a tree matches again.
const gOid *treeId(gTree *tree)
{
    return tree ? gTreeId(tree) : gOidIdentity();
}

// An id that is absent or cannot be parsed counts as a mismatch, which leads to a rewrite.
bool headMatches(const gJson *cache, const wchar_t *path, gTree *tree)
{
    const wchar_t *text = gJsonPathGetString(cache, path);
    gOid id;
    return text && gOidFromStr(&id, text) && gOidIsEqual(&id, treeId(tree));
}

// Takes over list: it is either handed back unchanged or freed once the filtered one is made.
gDiffList *filtered(gDiffList *list, gPathSpec *spec)
{
    if (!list || !spec)
        return list;
    gDiffList *kept = xDiffListFilter(list, spec);
    gDiffListFree(list);
    return kept;
}

gDiffList *readCache(gRepository *repository, gTree *ours, gTree *theirs, gPathSpec *spec)
{
    gJson *cache = gJsonReadFile(cacheFile(repository).c_str());
    gJson *diff = cache ? gJsonPathGet(cache, L"diff") : nullptr;
    gDiffList *list = nullptr;
    if (diff && gJsonIsArray(diff) && headMatches(cache, L"head.their", theirs) &&
        headMatches(cache, L"head.our", ours))
        list = xDiffListFromJson(diff);
    // diff lies inside cache, so the list has to be built before this.
    gJsonFree(cache);
    return filtered(list, spec);
}

gDiffList *writeCache(gRepository *repository, gTree *ours, gTree *theirs, gPathSpec *spec)
{
    // No spec is passed, so that the file holds the whole diff.
    gDiffList *all = gDiffTreeToTree(ours, theirs, nullptr, nullptr);
    gJson *diff = all ? xDiffListToJson(all) : nullptr;
    gJson *head = gJsonNewObject(L"their", gJsonNewId(treeId(theirs)), L"our", gJsonNewId(treeId(ours)), nullptr);
    gJson *cache = diff && head ? gJsonNewObject(L"diff", diff, L"head", head, nullptr) : nullptr;
    bool written = cache && gDirMake(cacheFolder(repository).c_str(), true) &&
                   gJsonWriteFile(cache, cacheFile(repository).c_str());
    // Once built, cache owns diff and head, and freeing it frees both; otherwise each must be
    // freed by itself.
    if (cache) {
        gJsonFree(cache);
    } else {
        gJsonFree(diff);
        gJsonFree(head);
    }
    // A diff that could not be stored is dropped, and the null sends computeList to its direct
    // diff.
    if (!written) {
        gDiffListFree(all);
        return nullptr;
    }
    return filtered(all, spec);
}

} // namespace

gDiffList *xUpdatesCached(gRepository *repository, gTree *ours, gTree *theirs, gPathSpec *spec)
{
    gDiffList *list = readCache(repository, ours, theirs, spec);
    return list ? list : writeCache(repository, ours, theirs, spec);
}
