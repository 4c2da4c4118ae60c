// Throwing away selected working changes: added files go to the trash,
// conflicts take their side, and the rest gets HEAD's content back.
#include <string>

#include "common/failure.h"
#include "objects/blob.h"
#include "objects/message.h"
#include "zor/tree.h"
#include "objects/status.h"
#include "zor/conflict.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

// gIndexRevert builds one status list, sorts it and has revertEntries go over it four times: added
// entries are dropped, folder markers put back where still needed, conflicts resolved, and changed
// or missing files checked out from HEAD. The passes share a Revert and that list, which was built
// before the first change. A path that fails is reported through the notify and the run goes on
// with the next. gIndexResolve stands apart: it settles conflicts with our side, where a revert
// takes theirs.
const wchar_t kSource[] = L"objects/index";
const wchar_t kMarker[] = L".gitkeep";

// Only the spec is released at the end of gIndexRevert; the index, repository and notify are
// borrowed for the run.
struct Revert {
    gIndex *index;
    gRepository *repository;
    gPathSpec *spec; // owned copy
    gNotify *notify;
};

// The message behind the key serves as the format and takes the path as its one argument. The
// error is set first because gErrorDetail reads it back for the notify.
void reportFailure(Revert &run, const wchar_t *key, const wchar_t *path)
{
    gSetErrorMsg(xMessageText(key), path);
    gNotifyAction(run.notify, xMessageText(L"action.sFailed"), L"%s", gErrorDetail());
}

int rank(gStatus status)
{
    if (status == gStatusAdded)
        return 0;
    return status == gStatusConflicted ? 1 : 2;
}

// Added first, then conflicts, then the rest; a folder's files before the
// folder itself.
int revertOrder(const gStatusEntry *a, const gStatusEntry *b, void *)
{
    int byStatus = rank(gStatusEntryStatus(a)) - rank(gStatusEntryStatus(b));
    if (byStatus != 0)
        return byStatus < 0 ? -1 : 1;
    // The swapped arguments give descending order: "docs/a.txt" compares greater than "docs" and
    // so comes first.
    int byPath = gStrcasecmpW(gStatusEntryPath(b), gStatusEntryPath(a));
    return byPath < 0 ? -1 : (byPath > 0 ? 1 : 0);
}

bool isMarker(const wchar_t *path)
{
    // Without a slash the whole path is the name, so a marker at the top level is recognised too.
    const wchar_t *slash = gStrrchrW(path, L'/');
    return gStrcasesameW(slash ? slash + 1 : path, kMarker);
}

// The working file goes first: when it cannot be moved away, the index entry stays as well.
void dropPath(Revert &run, const wchar_t *path)
{
    if (!gWorkdirDrop(run.repository, path)) {
        reportFailure(run, L"odb.eFailedToRemoveEntry_s", path);
        return;
    }
    // A path that is not in the index ends here without a notice, so a repeated drop is not
    // reported twice.
    if (!gIndexEntryBypath(run.index, path))
        return;
    if (!gIndexRemoveEntry(run.index, path)) {
        reportFailure(run, L"odb.eFailedToRemoveEntry_s", path);
        return;
    }
    // The notice for a marker is left to restoreMarker, which may still put the file back.
    if (!gStrcasestrW(path, kMarker))
        gNotifyAction(run.notify, xMessageText(L"action.sDeleted"), L"%s", path);
}

// A folder whose marker was added stays when other entries still use it.
bool folderInUse(gIndex *index, const std::wstring &prefix)
{
    size_t position = 0;
    if (!gIndexFindPrefix(&position, index, prefix.c_str()))
        return false;
    // Index entries are sorted by path, so those under the prefix stand together and the first
    // other path ends the scan.
    for (size_t i = position; i < gIndexEntryCount(index); ++i) {
        const gIndexEntry *entry = gIndexEntryByindex(index, i);
        std::wstring path = gIndexEntryPath(entry);
        if (!gStrncasesameW(path.c_str(), prefix.c_str(), prefix.size()))
            break;
        // Stage 0 is a settled entry and stage 2 our side of a conflict. A path present only as
        // the ancestor (1) or their side (3) does not keep the folder.
        int stage = gIndexEntryStage(entry);
        if (stage == 0 || stage == 2)
            return true;
    }
    return false;
}

// The marker's own entry must already be out of the index, or it would count as a user of its own
// folder. "docs/.gitkeep" gives the prefix "docs/"; a marker at the top level gives an empty one.
void restoreMarker(Revert &run, const gStatusEntry *entry)
{
    std::wstring path = gStatusEntryPath(entry);
    size_t slash = path.find_last_of(L'/');
    std::wstring prefix = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    if (!folderInUse(run.index, prefix)) {
        gNotifyAction(run.notify, xMessageText(L"action.sDeleted"), L"%s", path.c_str());
        return;
    }
    // The index entry has been dropped by now, so the content is found through the id kept in the
    // status list.
    gBlob *blob = gBlobByid(run.repository, gStatusEntryNewId(entry));
    if (!blob || !gBlobCheckout(blob, path.c_str()) || !gIndexAddBypath(run.index, path.c_str()))
        reportFailure(run, L"odb.eFailedToRevertEntry_s", path.c_str());
    gBlobFree(blob);
}

// The file as HEAD has it, its executable bit included, so that the index
// records HEAD's mode again.
void restoreFromHead(Revert &run, const wchar_t *path, gStatus status)
{
    gTree *tree = gTreeHead(run.repository);
    gTreeEntry *entry = tree ? gTreeEntryBypath(tree, path) : nullptr;
    gBlob *blob = tree ? gBlobBypath(tree, path) : nullptr;
    // The order matters: a path HEAD does not have fails before the working folder is touched, the
    // obstacle goes before the checkout, and the index add comes last because it records the file
    // just written.
    bool restored = blob && entry && gWorkdirRemoveObstacle(run.repository, path, true) &&
                    xBlobCheckoutAs(blob, path, gTreeEntryMode(entry)) && gIndexAddBypath(run.index, path);
    gBlobFree(blob);
    gTreeEntryFree(entry);
    gTreeFree(tree);
    if (!restored) {
        reportFailure(run, L"odb.eFailedToRevertEntry_s", path);
        return;
    }
    // The file was gone in these two cases, so the notice says restored; a modified file is called
    // reverted.
    bool back = status == gStatusDeleted || status == gStatusMissing;
    gNotifyAction(run.notify, xMessageText(back ? L"action.sRestored" : L"action.sReverted"), L"%s", path);
}

void revertConflict(Revert &run, const wchar_t *path)
{
    gConflict *conflict = gConflictGet(run.index, path);
    gConflictAnalysis *analysis = conflict ? gConflictAnalysisNew(run.index) : nullptr;
    bool reverted = analysis && gConflictAnalysisInsert(analysis, conflict);
    // The first node that fails ends the loop and the whole path is reported as failed, though
    // nodes before it are already resolved.
    for (uint64_t i = 0; reverted && i < gConflictAnalysisLength(analysis); ++i) {
        gConflictNode *node = gConflictAnalysisEntry(analysis, i);
        reverted = gConflictNodeSetSolution(node, gConflictUseTheirs) && gConflictNodeResolve(run.index, node);
    }
    if (reverted)
        gNotifyAction(run.notify, xMessageText(L"action.sReverted"), L"%s", path);
    else
        reportFailure(run, L"odb.eFailedToRevertEntry_s", path);
    // The insert leaves the conflict to be freed here, after the analysis it was put into.
    gConflictAnalysisFree(analysis);
    gConflictFree(conflict);
}

// The marker pass must follow the whole of the first pass, so that folderInUse sees just the
// entries that stay. With "d/.gitkeep" and "d/a.txt" both added, both are dropped and the marker
// stays away; with "d/b.txt" also in HEAD, the marker is written back and staged again.
void revertEntries(Revert &run, gStatusList *list)
{
    size_t count = gStatusListLength(list);
    for (size_t i = 0; i < count; ++i) {
        gStatusEntry *entry = gStatusListEntry(list, i);
        if (gStatusEntryIndexStatus(entry) == gStatusAdded)
            dropPath(run, gStatusEntryPath(entry));
    }
    for (size_t i = 0; i < count; ++i) {
        gStatusEntry *entry = gStatusListEntry(list, i);
        if (gStatusEntryIndexStatus(entry) == gStatusAdded && isMarker(gStatusEntryPath(entry)))
            restoreMarker(run, entry);
    }
    for (size_t i = 0; i < count; ++i) {
        gStatusEntry *entry = gStatusListEntry(list, i);
        if (gStatusEntryStatus(entry) == gStatusConflicted)
            revertConflict(run, gStatusEntryPath(entry));
    }
    for (size_t i = 0; i < count; ++i) {
        gStatusEntry *entry = gStatusListEntry(list, i);
        const wchar_t *path = gStatusEntryPath(entry);
        gStatus status = gStatusEntryStatus(entry);
        if (status == gStatusDeleted || status == gStatusModified) {
            restoreFromHead(run, path, status);
        } else if (status == gStatusMissing) {
            // HEAD has no content for a file that was added and then went missing, so there is
            // nothing to check out and the path is dropped instead.
            if (gStatusEntryIndexStatus(entry) != gStatusAdded)
                restoreFromHead(run, path, status);
            else if (!gWorkdirFileExists(run.repository, path))
                dropPath(run, path);
        }
    }
}

} // namespace

// The result tells whether the status list could be built; failures of single paths reach the
// caller through the notify alone.
bool gIndexRevert(gIndex *index, gPathSpec *spec)
{
    // The flags are changed below, so the work is done on a copy and the caller's spec keeps its
    // own. A null spec is replaced by one without entries.
    Revert run = {index, index ? gIndexOwner(index) : nullptr, spec ? gPathSpecDup(spec) : gPathSpecNewMulti(0, nullptr, 0),
                  gPathSpecNotify(spec)};
    gNotifyStart(run.notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sRevert"));
    if (!index || !run.repository || !run.spec) {
        // Both ways of making the copy give null only on failure, so a null here is reported as
        // lack of memory and anything else as a bad argument.
        if (!run.spec)
            gRaiseNoMemory(nullptr);
        else
            gRaiseInvalidArgs(nullptr);
        X_LOG_FAILURE(kSource);
        gNotifyAbort(run.notify, L"%s", gErrorDetail());
        gPathSpecFree(run.spec);
        return false;
    }
    // Untracked files are never touched; renames and type changes are not
    // undone here.
    gPathSpecSetOff(run.spec, gPathSpecMustMatch);
    gPathSpecSetOn(run.spec, gPathSpecExcludeUnchanged | gPathSpecExcludeUntracked | gPathSpecExcludeRenamed |
                                 gPathSpecExcludeCopied | gPathSpecExcludeTypeChanged);
    gStatusList *list = gStatusListBuild(index, run.spec);
    bool built = list != nullptr;
    if (list && gStatusListLength(list) > 0) {
        xStatusListSort(list, revertOrder, nullptr);
        revertEntries(run, list);
        // This takes the caller's spec, not the copy whose flags were narrowed above.
        gIndexFixupFilemode(index, spec);
    }
    gNotifyDone(run.notify, L"%s", xMessageText(L"action.sDone"));
    gStatusListFree(list);
    gPathSpecFree(run.spec);
    return built;
}

bool gIndexResolve(gIndex *index, gPathSpec *spec)
{
    gConflictAnalysis *analysis = index ? gConflictAnalyze(index, spec) : nullptr;
    // A null analysis is an error only when the spec demands a match; otherwise it is passed on,
    // and gConflictResolve's answer becomes the result.
    if (!analysis && gPathSpecIsOn(spec, gPathSpecMustMatch)) {
        gNotifyError(gPathSpecNotify(spec), L"%s", gErrorDetail());
        return false;
    }
    // The notify and the solutions are set before gConflictResolve, which is handed the analysis
    // as a whole.
    if (analysis) {
        gConflictAnalysisSetNotify(analysis, gPathSpecNotify(spec));
        for (uint64_t i = 0; i < gConflictAnalysisLength(analysis); ++i)
            gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, i), gConflictUseOurs);
    }
    bool resolved = gConflictResolve(index, analysis);
    gConflictAnalysisFree(analysis);
    return resolved;
}
