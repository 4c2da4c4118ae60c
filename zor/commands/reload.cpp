// Rebuilding a connection's status tree from its index, the changes of the
// index against HEAD and the index conflicts.
#include "commands/connection.h"
#include "commands/node.h"
#include "objects/repository.h"
#include "zor/conflict.h"
#include "zor/index.h"
#include "zor/pathspec.h"

namespace {

struct Rebuild {
    gCommandNode *root;
    std::map<std::wstring, int> *deleted;
};

int addEntry(const gIndexEntry *entry, void *user)
{
    int stage = gIndexEntryStage(entry);
    // Stage 0 is a merged entry and stage 2 is "ours" in a conflict. Taking these two gives a
    // conflicted path one node, and none if our side lacks it.
    if (stage == 0 || stage == 2)
        xNodeAddPath(static_cast<Rebuild *>(user)->root, gIndexEntryPath(entry));
    return 0;
}

// Applies one change to a tree that already holds the index entries. The node is looked up before
// the switch, so case 4 must not use it after xNodeRemoveFile has freed it.
void applyChange(int kind, const wchar_t *oldPath, const wchar_t *path, void *user)
{
    auto *rebuild = static_cast<Rebuild *>(user);
    gCommandNode *root = rebuild->root;
    std::wstring where = path;
    gCommandNode *node = xNodeFind(root, where);
    switch (kind) {
    case 1:
        if (node) {
            node->flags |= xNodeAdded;
            xNodeMarkAncestors(root, where, xNodeChanged);
        }
        break;
    case 2:
        if (node && !node->isFolder()) {
            node->flags |= xNodeChanged;
            xNodeMarkAncestors(root, where, xNodeChanged);
        }
        break;
    case 4:
        (*rebuild->deleted)[where] = 1;
        // A deleted file has no node to carry a flag. Its path goes into the deleted map, and the
        // folders above it that are still in the tree show the change.
        xNodeMarkAncestors(root, where, xNodeChanged);
        xNodeRemoveFile(root, where);
        break;
    case 8: {
        xNodeMarkAncestors(root, where, xNodeChanged);
        if (!node)
            break;
        std::wstring from = oldPath ? oldPath : L"";
        // True when case 2 was applied to this path earlier, so the outcome depends on the order
        // in which the changes arrive.
        if (node->has(xNodeChanged)) {
            // A rename that was also edited shows as a deletion and an addition.
            (*rebuild->deleted)[from] = 1;
            xNodeMarkAncestors(root, from, xNodeChanged);
            node->flags = xNodeAdded;
            break;
        }
        // Splits the old path the way nodes store it: "docs/a.txt" gives "docs/" and "a.txt", and
        // "a.txt" gives an empty parent. gCommandNode::oldPath joins the two again.
        size_t slash = from.rfind(L'/');
        node->oldParentPath = slash == std::wstring::npos ? L"" : from.substr(0, slash + 1);
        node->oldName = from.substr(slash == std::wstring::npos ? 0 : slash + 1);
        node->flags |= xNodeRenamed;
        break;
    }
    default:
        break;
    }
}

int markConflict(gIndex *index, gConflict *conflict, void *user)
{
    auto *root = static_cast<gCommandNode *>(user);
    // Uses our path if our side has an entry and their path otherwise, so a conflict lacking our
    // side can still be analysed.
    const wchar_t *side = gConflictOurEntry(conflict) ? gConflictOurPath(conflict) : gConflictTheirPath(conflict);
    gPathSpec *spec = gPathSpecNew(side, gPathSpecExactPath);
    gConflictAnalysis *analysis = spec ? gConflictAnalyze(index, spec) : nullptr;
    uint64_t count = analysis ? gConflictAnalysisLength(analysis) : 0;
    for (uint64_t i = 0; i < count; ++i) {
        gConflictNode *conflictNode = gConflictAnalysisEntry(analysis, i);
        for (uint64_t j = 0; j < gConflictNodeOurCount(conflictNode); ++j) {
            std::wstring path = gConflictNodeOurPath(conflictNode, j);
            gCommandNode *node = xNodeFind(root, path);
            // Our path may have no node in the tree, in which case there is nothing to mark.
            if (!node)
                continue;
            node->flags |= xNodeConflicted;
            xNodeMarkAncestors(root, path, xNodeConflicted);
        }
    }
    gConflictAnalysisFree(analysis);
    gPathSpecFree(spec);
    return 0;
}

} // namespace

// Returns false with the old tree intact if the index cannot be opened. Otherwise the old nodes
// are freed, and pointers to them held elsewhere become invalid.
bool xCommandReload(gCommandConnection *connection)
{
    gIndex *index = gRepositoryIndex(connection->repository, true);
    if (!index)
        return false;
    // The old root's name is copied into the new root before the assignment frees the old tree.
    connection->root = xNodeRoot(connection->root ? connection->root->name : L"");
    connection->deleted.clear();
    Rebuild rebuild{connection->root.get(), &connection->deleted};
    if (gIndexRead(index, true))
        gIndexWalk(index, addEntry, &rebuild);
    // Runs after the walk, because changes are marked on existing nodes. Conflicts come last: the
    // edited-rename case assigns flags outright and would wipe a conflict mark set before it.
    gRepositoryScanChanges(connection->repository, applyChange, &rebuild);
    gConflictWalk(index, markConflict, connection->root.get());
    gIndexFree(index);
    return true;
}
