// Conflict nodes: the items of our and their side that one obstructing path
// gathers, with the solution and options the user chose for them.
#include <wchar.h>

#include "common/failure.h"
#include "objects/conflict.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/repository.h"
#include "zor/strings.h"

namespace {

// Keeps the data of a conflict node: two vectors of side items, the path, the chosen solution and
// options, and the resolved flag. The analysis fills a node through gConflictNodeAddPair and
// gConflictNodeAddOurs, which fix each item's status at that moment and store copies of the
// entries. Readers reach an item by side and index, and a missing item comes back as NULL or as
// status -1. Nothing here changes the index or the working files; hasWorkingFile only looks at the
// disk.
const wchar_t kSource[] = L"objects/conflict";

// Also used on half-built items from addSide, where an entry not yet copied is NULL.
void releaseSide(void *item)
{
    gConflictSide *side = (gConflictSide *)item;
    gIndexEntryFree(side->entry);
    gIndexEntryFree(side->ancestor);
    gFree(side);
}

// Gives NULL for an index past the end, which entryOf, ancestorOf, statusOf and pathOf accept.
gConflictSide *sideAt(const gVector *side, uint64_t index)
{
    gConflictSide *item = nullptr;
    if (!gVectorAt(side, index, &item))
        return nullptr;
    return item;
}

bool addSide(gVector *side, const gIndexEntry *entry, const gIndexEntry *ancestor, int status)
{
    gConflictSide *item = (gConflictSide *)gCalloc(1, sizeof(gConflictSide));
    if (item) {
        item->status = status;
        // Both entries are copied, so the caller keeps its own. The push comes last, so the vector
        // never holds an incomplete item, and on failure the item is still owned here.
        if ((!entry || (item->entry = gIndexEntryDup(entry))) &&
            (!ancestor || (item->ancestor = gIndexEntryDup(ancestor))) && gVectorPush(side, item))
            return true;
        releaseSide(item);
    }
    X_NO_MEMORY(kSource);
    return false;
}

const gIndexEntry *entryOf(const gConflictSide *item)
{
    return item ? item->entry : nullptr;
}

const gIndexEntry *ancestorOf(const gConflictSide *item)
{
    return item ? item->ancestor : nullptr;
}

int statusOf(const gConflictSide *item)
{
    return item ? item->status : -1;
}

// A deleted item has no entry, so its path comes from the ancestor. The node's own path is the
// last resort and may be a parent folder of the item.
const wchar_t *pathOf(const gConflictNode *node, const gConflictSide *item)
{
    if (!item)
        return nullptr;
    if (item->entry)
        return gIndexEntryPath(item->entry);
    if (item->ancestor)
        return gIndexEntryPath(item->ancestor);
    return node->path;
}

// Also false when the repository has no working folder or the full path cannot be built.
bool hasWorkingFile(gIndex *index, const gIndexEntry *entry)
{
    const wchar_t *workdir = gRepositoryWorkdir(gIndexOwner(index));
    wchar_t full[G_PATH_MAX];
    return workdir && gPathBuild(full, workdir, gIndexEntryPath(entry), nullptr) && gPathFileExists(full);
}

} // namespace

gConflictNode *gConflictNodeNew(const wchar_t *path)
{
    gConflictNode *node = (gConflictNode *)gCalloc(1, sizeof(gConflictNode));
    // Each step runs only if the one before succeeded. gConflictNodeFree then handles whatever
    // part of the zeroed node was filled. A null path becomes an empty one.
    if (node && (node->path = gStrdupW(path ? path : L"")) &&
        (node->theirs = gVectorNewPtr(4, nullptr, releaseSide)) &&
        (node->ours = gVectorNewPtr(4, nullptr, releaseSide)))
        return node;
    gConflictNodeFree(node);
    X_NO_MEMORY(kSource);
    return nullptr;
}

void gConflictNodeFree(gConflictNode *node)
{
    if (!node)
        return;
    gVectorFree(node->theirs);
    gVectorFree(node->ours);
    gFree(node->path);
    gFree(node->typeText);
    gFree(node);
}

// A null node sorts as one with an empty path.
int gConflictNodeCompare(const gConflictNode *a, const gConflictNode *b)
{
    return gStricollW(a ? a->path : L"", b ? b->path : L"");
}

const wchar_t *gConflictNodePath(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return node->path;
}

// Changes only the node. The analysis map is keyed by path, so a node that is already registered
// would still be found under its old one.
bool gConflictNodeSetPath(gConflictNode *node, const wchar_t *path)
{
    if (!node || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!gStrupdW(&node->path, path)) {
        X_NO_MEMORY(kSource);
        return false;
    }
    return true;
}

const wchar_t *gConflictNodeType(gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The counts decide first, and their side is tested before ours: several items of theirs mean
    // a folder of theirs meets an obstacle, several of ours mean a file of theirs does.
    if (gVectorSize(node->theirs) >= 2)
        return xMessageText(L"conflict.sDirectoryObstructed");
    if (gVectorSize(node->ours) >= 2)
        return xMessageText(L"conflict.sFileObstructed");
    wchar_t text[1024];
    // One item at most on each side: the text is our status name, a slash, then theirs. The node
    // keeps the text, so the pointer holds until the next such call or until the node is freed.
    gSnprintfW(text, 1024, L"%s/%s", gStatusName(statusOf(sideAt(node->ours, 0))),
               gStatusName(statusOf(sideAt(node->theirs, 0))));
    if (!gStrupdW(&node->typeText, text)) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    return node->typeText;
}

int gConflictNodeSolution(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return node->solution;
}

bool gConflictNodeSetSolution(gConflictNode *node, int solution)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    node->solution = solution;
    return true;
}

int gConflictNodeOptions(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return node->options;
}

bool gConflictNodeSetOptions(gConflictNode *node, int options)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    node->options = options;
    return true;
}

bool gConflictNodeIsOptionOn(const gConflictNode *node, int bits)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Every bit asked for must be set. With options 5 and bits 3 the result of the mask is 1, so
    // this is false, and gConflictNodeIsOptionOff is false as well: the two are not opposites when
    // several bits are passed.
    return (node->options & bits) == bits;
}

bool gConflictNodeIsOptionOff(const gConflictNode *node, int bits)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        // A null node has no option set, so the answer is true here, unlike in
        // gConflictNodeIsOptionOn.
        return true;
    }
    return (node->options & bits) == 0;
}

bool gConflictNodeSetOptionOn(gConflictNode *node, int bits)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    node->options |= bits;
    return true;
}

bool gConflictNodeSetOptionOff(gConflictNode *node, int bits)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Clears just the given bits: options 7 with bits 2 leaves 5.
    node->options &= ~bits;
    return true;
}

bool gConflictNodeIsResolved(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return node->resolved;
}

bool gConflictNodeSetResolved(gConflictNode *node, bool resolved)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Only records the flag. gConflictNodeResolve sets it after the work is done, and from then on
    // skips the node.
    node->resolved = resolved;
    return true;
}

uint64_t gConflictNodeOurCount(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(node->ours);
}

uint64_t gConflictNodeTheirCount(const gConflictNode *node)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(node->theirs);
}

// The item stays owned by the node, so the pointer is good only while the node lives.
gConflictSide *gConflictOurSide(const gConflictNode *node, uint64_t index)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return sideAt(node->ours, index);
}

gConflictSide *gConflictTheirSide(const gConflictNode *node, uint64_t index)
{
    if (!node) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return sideAt(node->theirs, index);
}

// A null node is raised in gConflictOurSide, and entryOf turns the missing item into NULL. The
// accessors below work the same way for both sides.
const gIndexEntry *gConflictNodeOurEntry(const gConflictNode *node, uint64_t index)
{
    return entryOf(gConflictOurSide(node, index));
}

const gIndexEntry *gConflictNodeTheirEntry(const gConflictNode *node, uint64_t index)
{
    return entryOf(gConflictTheirSide(node, index));
}

const gIndexEntry *gConflictNodeOurAncestor(const gConflictNode *node, uint64_t index)
{
    return ancestorOf(gConflictOurSide(node, index));
}

const gIndexEntry *gConflictNodeTheirAncestor(const gConflictNode *node, uint64_t index)
{
    return ancestorOf(gConflictTheirSide(node, index));
}

// Returns the status stored when the item was added, or -1 for no such item. It does not follow
// later changes on disk.
int gConflictNodeOurStatus(const gConflictNode *node, uint64_t index)
{
    return statusOf(gConflictOurSide(node, index));
}

int gConflictNodeTheirStatus(const gConflictNode *node, uint64_t index)
{
    return statusOf(gConflictTheirSide(node, index));
}

const wchar_t *gConflictNodeOurPath(const gConflictNode *node, uint64_t index)
{
    return pathOf(node, gConflictOurSide(node, index));
}

const wchar_t *gConflictNodeTheirPath(const gConflictNode *node, uint64_t index)
{
    return pathOf(node, gConflictTheirSide(node, index));
}

bool gConflictNodeAddOurs(gConflictNode *node, gIndex *index, const gIndexEntry *ours, const gIndexEntry *ancestor)
{
    if (!node || !index || (!ours && !ancestor)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    int status = xConflictSideStatus(ours, ancestor, true);
    // The entries alone cannot show that our file is gone from disk, so that is checked here and
    // the status becomes gStatusMissing, which makes useOurs write the file back. Both statuses
    // tested imply that ours is not null, as hasWorkingFile needs.
    if ((status == gStatusAdded || status == gStatusModified) && !hasWorkingFile(index, ours))
        status = gStatusMissing;
    return addSide(node->ours, ours, ancestor, status);
}

// Takes no index, because the status of their side depends on the entries alone and not on the
// working folder.
bool gConflictNodeAddTheirs(gConflictNode *node, const gIndexEntry *theirs, const gIndexEntry *ancestor)
{
    if (!node || (!theirs && !ancestor)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return addSide(node->theirs, theirs, ancestor, xConflictSideStatus(theirs, ancestor, false));
}

bool gConflictNodeAddPair(gConflictNode *node, gIndex *index, const gConflict *conflict)
{
    if (!node || !index || !conflict) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The ancestor goes to both sides, each with its own copy. If we deleted a file that they
    // changed, ours gets an item with just the ancestor, status deleted, and theirs one with
    // status modified. A side with neither entry nor ancestor gets no item.
    if ((conflict->ours || conflict->ancestor) &&
        !gConflictNodeAddOurs(node, index, conflict->ours, conflict->ancestor))
        return false;
    if ((conflict->theirs || conflict->ancestor) &&
        !gConflictNodeAddTheirs(node, conflict->theirs, conflict->ancestor))
        return false;
    return true;
}
