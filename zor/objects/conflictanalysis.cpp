// Conflict analysis: conflicts grouped into nodes by the path that obstructs
// them, and the resolution that applies each node's solution.
#include <wchar.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "objects/conflict.h"
#include "objects/message.h"
#include "zor/tree.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Turns the conflicts of an index into nodes, one for each obstructing path, and later carries out
// the solution chosen for each node. gConflictAnalyze feeds matched conflicts to
// gConflictAnalysisInsert, which adds to a node already covering the path or builds a new one
// along with the files and folders in its way. Nodes are owned by a vector, while a hash map keyed
// by lower-cased path finds them. Solutions are set on the nodes between analysis and
// gConflictResolve, which changes working files and index entries node by node and then writes the
// index once.
const wchar_t kSource[] = L"objects/conflict";

// Gives the node vector its order, which is that of the node paths.
int compareNodes(const void *a, const void *b)
{
    return gConflictNodeCompare((const gConflictNode *)a, (const gConflictNode *)b);
}

// Passed to the vector alone. The map points at the same nodes, so freeing from both would release
// each node twice.
void releaseNode(void *node)
{
    gConflictNodeFree((gConflictNode *)node);
}

// Insert and lookup both build their keys here, so "Lib/A" and "lib/a" find the same node.
std::wstring lowered(const std::wstring &path)
{
    std::wstring copy = path;
    gStrlwrW(&copy[0]);
    return copy;
}

const gIndexEntry *stagedEntry(gIndex *index, const std::wstring &path)
{
    const gIndexEntry *entry = gIndexEntryBypath(index, path.c_str());
    // A conflict entry counts as absent here, so callers see only entries that are settled in the
    // index.
    return entry && !gIndexEntryIsConflict(entry) ? entry : nullptr;
}

// The proper prefixes of a path, shortest first, split at either slash.
std::vector<std::wstring> prefixesOf(const std::wstring &path)
{
    std::vector<std::wstring> prefixes;
    for (size_t i = 0; i < path.size(); ++i) {
        // For "a/b/c" this gives "a" and "a/b"; the full path is left out. The test on i skips a
        // leading slash, which would otherwise give an empty prefix.
        if ((path[i] == L'/' || path[i] == L'\\') && i > 0)
            prefixes.push_back(path.substr(0, i));
    }
    return prefixes;
}

// Our side's tracked or working files standing where their side needs a
// folder; the node moves up to the deepest of them.
bool addObstructions(gConflictAnalysis *analysis, gConflictNode *node, const std::wstring &path)
{
    gIndexEntry *ancestor = nullptr;
    bool added = true;
    for (const std::wstring &prefix : prefixesOf(path)) {
        const gIndexEntry *tracked = stagedEntry(analysis->index, prefix);
        if (tracked) {
            // HEAD's version of the same prefix acts as the ancestor, so the item's status tells
            // whether our file was changed or added since HEAD. The entry from the index is not
            // owned, hence the copy.
            const gIndexEntry *head = gIndexEntryBypath(analysis->head, prefix.c_str());
            gIndexEntryFree(ancestor);
            ancestor = head ? gIndexEntryDup(head) : nullptr;
            // Each hit also moves the node. If "a" is a tracked file and their side has "a/b/c",
            // the node ends up at "a", and later conflicts below "a/" join it.
            added = gConflictNodeAddOurs(node, analysis->index, tracked, ancestor) &&
                    gConflictNodeSetPath(node, prefix.c_str());
        } else if (gIndexEntry *file = gIndexEntryStat(analysis->index, prefix.c_str())) {
            // Not in the index, but a file is on disk. The node takes its own copy, so file is
            // freed right after.
            added = gConflictNodeAddOurs(node, analysis->index, file, ancestor) &&
                    gConflictNodeSetPath(node, prefix.c_str());
            gIndexEntryFree(file);
        }
        if (!added)
            break;
    }
    gIndexEntryFree(ancestor);
    return added;
}

// What our side holds below the conflict's path: a folder where their side
// has a file.
bool addContents(gConflictAnalysis *analysis, gConflictNode *node, const std::wstring &path)
{
    std::wstring below = path + L"/*";
    gPathSpec *spec = gPathSpecNew(below.c_str(), gPathSpecExcludeRenamed);
    gStatusList *status = spec ? gIndexStatus(analysis->index, spec) : nullptr;
    gPathSpecFree(spec);
    if (!status)
        return false;
    for (size_t i = 0; i < gStatusListLength(status); ++i) {
        gStatusEntry *entry = gStatusListEntry(status, i);
        const wchar_t *entryPath = gStatusEntryPath(entry);
        if (gStatusEntryStatus(entry) == gStatusUntracked) {
            // An untracked file has no index entry to take, so one is made from the file on disk.
            // It has no ancestor either.
            gIndexEntry *file = gIndexEntryStat(analysis->index, entryPath);
            if (file)
                gConflictNodeAddOurs(node, analysis->index, file, nullptr);
            gIndexEntryFree(file);
        } else {
            const gIndexEntry *ours = stagedEntry(analysis->index, entryPath);
            const gIndexEntry *head = gIndexEntryBypath(analysis->head, entryPath);
            // gConflictNodeAddOurs refuses a call with neither entry, which can happen here when
            // the path is in conflict and not in HEAD.
            if (ours || head)
                gConflictNodeAddOurs(node, analysis->index, ours, head);
        }
    }
    gStatusListFree(status);
    return true;
}

// Must run after addObstructions, because the key is the node's final path. On false the node is
// in neither container and the caller still owns it.
bool registerNode(gConflictAnalysis *analysis, gConflictNode *node)
{
    std::wstring key = lowered(gConflictNodePath(node));
    if (!gHashmapInsert(analysis->map, key.c_str(), node))
        return false;
    if (gVectorPush(analysis->nodes, node))
        return true;
    // Takes the key back out, since the caller will free the node and the map would be left with a
    // dangling pointer.
    gHashmapRemove(analysis->map, key.c_str());
    return false;
}

// The trash is the default: it is used unless gConflictNoTrash was set on the node.
bool trashChoice(const gConflictNode *node)
{
    return gConflictNodeIsOptionOff(node, gConflictNoTrash);
}

bool clearPath(gIndex *index, const wchar_t *path, bool toTrash)
{
    gRepository *repository = gIndexOwner(index);
    return toTrash ? gWorkdirDrop(repository, path) : gWorkdirRemove(repository, path);
}

// Writes one side's version of a file in place of whatever obstructs it.
bool writeVersion(gIndex *index, const wchar_t *path, const gIndexEntry *entry, bool toTrash)
{
    gRepository *repository = gIndexOwner(index);
    // Clears the way on disk first, then drops the path and anything below it from the index,
    // since an index cannot hold both "a" and "a/b". The chain stops at the first failure.
    if (!gWorkdirRemoveObstacle(repository, path, toTrash) || !gIndexRemoveEntry(index, path) ||
        !gIndexRemoveDirectory(index, path))
        return false;
    // This only writes the file. The index gets no entry for it until the caller runs
    // stageWorkingFile.
    gBlob *blob = gBlobByid(repository, gIndexEntryID(entry));
    bool written = blob && gBlobCheckout(blob, path);
    gBlobFree(blob);
    return written;
}

bool stageWorkingFile(gIndex *index, const wchar_t *path)
{
    return gIndexAddBypath(index, path) && gIndexFixupGitkeep(index, path);
}

bool useTheirs(gIndex *index, gConflictNode *node)
{
    bool toTrash = trashChoice(node);
    // All of our items go first, from disk and index, before any of theirs is written. Our file at
    // "a" would otherwise block their "a/b".
    for (uint64_t i = 0; i < gConflictNodeOurCount(node); ++i) {
        std::wstring path = gConflictNodeOurPath(node, i);
        if (!clearPath(index, path.c_str(), toTrash) || !gIndexRemoveEntry(index, path.c_str()))
            return false;
    }
    for (uint64_t i = 0; i < gConflictNodeTheirCount(node); ++i) {
        std::wstring path = gConflictNodeTheirPath(node, i);
        // A deletion has no content to write, so removing the index entry is enough at this point.
        if (gConflictNodeTheirStatus(node, i) == gStatusDeleted) {
            if (!gIndexRemoveEntry(index, path.c_str()))
                return false;
        } else if (!writeVersion(index, path.c_str(), gConflictNodeTheirEntry(node, i), toTrash) ||
                   !stageWorkingFile(index, path.c_str())) {
            return false;
        }
    }
    return true;
}

bool useOurs(gIndex *index, gConflictNode *node)
{
    // Takes their items out of the index before ours are staged, so no entry of theirs competes
    // with the version being kept.
    for (uint64_t i = 0; i < gConflictNodeTheirCount(node); ++i) {
        if (!gIndexRemoveEntry(index, gConflictNodeTheirPath(node, i)))
            return false;
    }
    bool toTrash = trashChoice(node);
    for (uint64_t i = 0; i < gConflictNodeOurCount(node); ++i) {
        std::wstring path = gConflictNodeOurPath(node, i);
        bool done = true;
        switch (gConflictNodeOurStatus(node, i)) {
        case gStatusDeleted:
            done = gIndexRemoveEntry(index, path.c_str());
            break;
        // We have an entry but no file on disk, as found when the item was added, so the file is
        // first written back from its blob and then staged.
        case gStatusMissing:
            done = writeVersion(index, path.c_str(), gConflictNodeOurEntry(node, i), toTrash) &&
                   stageWorkingFile(index, path.c_str());
            break;
        // Stages the file as it stands on disk now, so edits made since the analysis are included.
        case gStatusAdded:
        case gStatusModified:
            done = stageWorkingFile(index, path.c_str());
            break;
        default:
            break;
        }
        if (!done)
            return false;
    }
    return true;
}

} // namespace

// The index must belong to a repository, because HEAD is read from there. It is borrowed, so it
// has to outlive the analysis.
gConflictAnalysis *gConflictAnalysisNew(gIndex *index)
{
    if (!index || !gIndexOwner(index)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Starts zeroed so that gConflictAnalysisFree can clean up whichever of the members was not
    // reached.
    gConflictAnalysis *analysis = (gConflictAnalysis *)gCalloc(1, sizeof(gConflictAnalysis));
    if (!analysis || !(analysis->map = gHashmapNew()) ||
        !(analysis->nodes = gVectorNewPtr(8, compareNodes, releaseNode))) {
        gConflictAnalysisFree(analysis);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    analysis->index = index;
    // HEAD's tree as an index; empty while the branch has no commit.
    analysis->head = gIndexByref(gIndexOwner(index), L"HEAD");
    if (!analysis->head) {
        gConflictAnalysisFree(analysis);
        return nullptr;
    }
    return analysis;
}

// Frees the HEAD index, the map and, through the vector, the nodes. The analysed index and the
// notify object are left to their owners.
void gConflictAnalysisFree(gConflictAnalysis *analysis)
{
    if (!analysis)
        return;
    gIndexFree(analysis->head);
    gHashmapFree(analysis->map);
    gVectorFree(analysis->nodes);
    gFree(analysis);
}

uint64_t gConflictAnalysisLength(const gConflictAnalysis *analysis)
{
    if (!analysis) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(analysis->nodes);
}

gConflictNode *gConflictAnalysisEntry(const gConflictAnalysis *analysis, uint64_t index)
{
    if (!analysis) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gConflictNode *node = nullptr;
    if (!gVectorAt(analysis->nodes, index, &node))
        return nullptr;
    return node;
}

gNotify *gConflictAnalysisNotify(const gConflictAnalysis *analysis)
{
    if (!analysis) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return analysis->notify;
}

bool gConflictAnalysisSetNotify(gConflictAnalysis *analysis, gNotify *notify)
{
    if (!analysis) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Only the pointer is stored and it is never freed here, so the object must stay valid until
    // gConflictResolve has finished.
    analysis->notify = notify;
    return true;
}

bool gConflictAnalysisInsert(gConflictAnalysis *analysis, const gConflict *conflict)
{
    if (!analysis || !conflict) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const wchar_t *theirPath = gConflictTheirPath(conflict);
    if (!theirPath)
        return false;
    std::wstring path = theirPath;
    std::vector<std::wstring> prefixes = prefixesOf(path);
    // The full path goes last, so the lookup runs from the outermost folder inwards. With a node
    // at "lib", a conflict at "lib/a/b.c" tries "lib" first and joins it.
    prefixes.push_back(path);
    for (const std::wstring &prefix : prefixes) {
        gConflictNode *node = (gConflictNode *)gHashmapAt(analysis->map, lowered(prefix).c_str());
        if (node)
            return gConflictNodeAddPair(node, analysis->index, conflict);
    }
    gConflictNode *node = gConflictNodeNew(path.c_str());
    if (!node)
        return false;
    // The order matters. The pair goes in first, so item 0 on each side is from the conflict
    // itself, which gConflictNodeType reads. The obstructions may then move the node's path, and
    // registering comes last because it uses that final path. Both middle steps work from the
    // conflict's original path.
    if (gConflictNodeAddPair(node, analysis->index, conflict) && addObstructions(analysis, node, path) &&
        addContents(analysis, node, path) && registerNode(analysis, node))
        return true;
    // Correct after a failure at any step, because registerNode keeps nothing when it returns
    // false.
    gConflictNodeFree(node);
    return false;
}

gConflictAnalysis *gConflictAnalyze(gIndex *index, gPathSpec *spec)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gConflictList *conflicts = gConflictMatch(index, spec);
    gConflictAnalysis *analysis = gConflictAnalysisNew(index);
    uint64_t count = conflicts ? gConflictListLength(conflicts) : 0;
    // Setting analysis to NULL on failure also ends this loop, and that NULL is what the caller
    // gets.
    for (uint64_t i = 0; analysis && i < count; ++i) {
        if (!gConflictAnalysisInsert(analysis, gConflictListEntry(conflicts, i))) {
            gConflictAnalysisFree(analysis);
            analysis = nullptr;
        }
    }
    // With gPathSpecMustMatch an empty analysis is turned into NULL, in line with gConflictMatch.
    if (analysis && gPathSpecIsOn(spec, gPathSpecMustMatch) && gConflictAnalysisLength(analysis) == 0) {
        gConflictAnalysisFree(analysis);
        analysis = nullptr;
    }
    gConflictListFree(conflicts);
    return analysis;
}

// A node that is already resolved, or left alone by choice, counts as success without any work.
// One left alone is not marked as resolved.
bool gConflictNodeResolve(gIndex *index, gConflictNode *node)
{
    if (!index || !node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (gConflictNodeIsResolved(node) || gConflictNodeSolution(node) == gConflictLeave)
        return true;
    // Any solution besides gConflictLeave and gConflictUseTheirs is carried out as ours.
    bool applied = gConflictNodeSolution(node) == gConflictUseTheirs ? useTheirs(index, node) : useOurs(index, node);
    if (applied)
        gConflictNodeSetResolved(node, true);
    return applied;
}

bool gConflictResolve(gIndex *index, gConflictAnalysis *analysis)
{
    if (!index || !analysis) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // From here on the analysis refers to the index passed in, which may be a different one from
    // that used for the analysis.
    analysis->index = index;
    gNotify *notify = analysis->notify;
    gNotifyStart(notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sResolveConflicts"));
    uint64_t count = gConflictAnalysisLength(analysis), total = 0, resolved = 0, failed = 0;
    // Counts the work beforehand so progress has a fixed total. Of 5 nodes with 1 resolved and 1
    // left alone, total is 3. The loop below skips by the same test, so resolved plus failed ends
    // at total.
    for (uint64_t i = 0; i < count; ++i) {
        gConflictNode *node = gConflictAnalysisEntry(analysis, i);
        if (!gConflictNodeIsResolved(node) && gConflictNodeSolution(node) != gConflictLeave)
            ++total;
    }
    const wchar_t *progress = xMessageText(L"action.sResolveProgress_4d");
    for (uint64_t i = 0; i < count; ++i) {
        gConflictNode *node = gConflictAnalysisEntry(analysis, i);
        if (gConflictNodeIsResolved(node) || gConflictNodeSolution(node) == gConflictLeave)
            continue;
        if (gConflictNodeResolve(index, node)) {
            ++resolved;
            gNotifyAction(notify, xMessageText(L"action.sResolved"), L"%s", gConflictNodePath(node));
        } else {
            // One failed node does not stop the others, and it does not make the function return
            // false. Callers find it through gConflictNodeIsResolved.
            ++failed;
            gSetErrorMsg(xMessageText(L"conflict.eUnableToResolve_s"), gConflictNodePath(node));
            gNotifyAction(notify, xMessageText(L"action.sFailed"), L"%s", gErrorDetail());
        }
        gNotifyProgress(notify, progress, (int)(resolved + failed), (int)total, (int)resolved, (int)failed);
    }
    // The index is written once, after all nodes, and also when some of them failed. Only a
    // failure here makes the result false once the arguments are accepted.
    if (!gIndexFixupFilemode(index, nullptr) || !gIndexWrite(index)) {
        gSetErrorMsg(L"%s", xMessageText(L"odb.eFailedToSaveIndex"));
        gNotifyError(notify, L"%s", gErrorDetail());
        gNotifyAbort(notify, L"%s", xMessageText(L"action.sAborted"));
        return false;
    }
    gNotifyProgress(notify, progress, (int)(resolved + failed), (int)total, (int)resolved, (int)failed);
    gNotifyDone(notify, L"%s", xMessageText(L"action.sDone"));
    return true;
}
