// The fronts of the remote's operations: each checks its arguments and the
// class table, then calls the slot. The four that change shared references
// first ask the rights database.
#include "remote/remote.h"

#include "common/failure.h"
#include "objects/shallow.h"
#include "zor/authdb.h"
#include "zor/error.h"

namespace {

// The slot of the remote's table, or NULL with invalid arguments raised
// and logged when the remote, an argument or the slot is missing.
template <typename Slot> Slot slotOf(gRemote *remote, Slot gRemoteClass::*member, bool arguments = true)
{
    // The member pointer picks the table entry, so one template serves slots of any signature.
    // Callers pass their required pointers as the last argument, where they turn into a bool: a
    // single id as it is, several joined with &&. The remote is tested before its klass is read.
    Slot slot = remote && arguments && remote->klass ? remote->klass->*member : nullptr;
    if (!slot)
        X_INVALID_ARGS(kRemoteSource);
    return slot;
}

} // namespace

bool gRemoteUsrbrk(gRemote *remote)
{
    auto slot = slotOf(remote, &gRemoteClass::usrbrk);
    // A null slot has already raised its error in slotOf, so the fronts below only turn it into
    // their own failure value: false, null or -1.
    return slot && slot(remote);
}

bool gRemoteUpdateSummary(gRemote *remote)
{
    auto slot = slotOf(remote, &gRemoteClass::updateSummary);
    return slot && slot(remote);
}

bool gRemoteUpdateAuthdb(gRemote *remote)
{
    // The cached rights database is dropped only after the slot succeeded; a failed update leaves
    // the one in use untouched.
    auto slot = slotOf(remote, &gRemoteClass::updateAuthdb);
    if (!slot || !slot(remote))
        return false;
    // The next use reads the refreshed file.
    gAuthdbFree(remote->authdb);
    // Cleared so that no later call uses or frees the released database.
    remote->authdb = nullptr;
    return true;
}

// A commit fetched without its parents marks where the copy's history is
// cut, before anything can name it.
bool gRemoteDownloadObject(gRemote *remote, const gOid *id)
{
    auto slot = slotOf(remote, &gRemoteClass::downloadObject, id);
    if (!slot)
        return false;
    gOdb *odb = gRemoteOdb(remote);
    // Asked before the download, because afterwards the object is there in either case. An object
    // that was here already is not recorded again; a new one goes to xShallowRecord, and a failure
    // there fails the download although the object has arrived. Without an odb the object counts
    // as new.
    bool wasHere = odb && gOdbExists(odb, id);
    if (!slot(remote, id))
        return false;
    return wasHere || xShallowRecord(remote->repository, id);
}

bool gRemoteUploadObject(gRemote *remote, const gOid *id)
{
    auto slot = slotOf(remote, &gRemoteClass::uploadObject, id);
    return slot && slot(remote, id);
}

// -1 means that the question could not be put, which is not the same as 0 for "not there". Callers
// must test for a negative value first, as gRemoteUploadDrawing does; used as a plain bool, -1
// would read as "exists".
int gRemoteObjectExists(gRemote *remote, const gOid *id)
{
    auto slot = slotOf(remote, &gRemoteClass::objectExists, id);
    return slot ? slot(remote, id) : -1;
}

gOidList *gRemoteMissingObjects(gRemote *remote, gOidList *ids)
{
    auto slot = slotOf(remote, &gRemoteClass::missingObjects, ids);
    return slot ? slot(remote, ids) : nullptr;
}

bool gRemoteDownloadPack(gRemote *remote, gOidList *ids)
{
    auto slot = slotOf(remote, &gRemoteClass::downloadPack, ids);
    return slot && slot(remote, ids);
}

bool gRemoteUploadPack(gRemote *remote, gOidList *ids)
{
    auto slot = slotOf(remote, &gRemoteClass::uploadPack, ids);
    return slot && slot(remote, ids);
}

// Both pointers are required, but an empty key list is not refused here and reaches the slot.
bool gRemoteUpdateTable(gRemote *remote, gTable *table, gSliceList *keys, bool force)
{
    auto slot = slotOf(remote, &gRemoteClass::updateTable, table && keys);
    return slot && slot(remote, table, keys, force);
}

bool gRemoteCommitTable(gRemote *remote, gTable *table, gSliceList *keys, bool flag)
{
    auto slot = slotOf(remote, &gRemoteClass::commitTable, table && keys);
    return slot && slot(remote, table, keys, flag);
}

// Only the head is checked; limit goes to the slot as given, zero and negative values too.
gRevList *gRemoteListRevisions(gRemote *remote, const gOid *head, int32_t limit, bool brief)
{
    auto slot = slotOf(remote, &gRemoteClass::listRevisions, head);
    return slot ? slot(remote, head, limit, brief) : nullptr;
}

bool gRemoteDownloadCommits(gRemote *remote, const gOid *head, int32_t limit)
{
    auto slot = slotOf(remote, &gRemoteClass::downloadCommits, head);
    return slot && slot(remote, head, limit);
}

// Author, message and tree are required. out, update, time and parent pass through unchecked, so a
// null in one of them reaches the slot. Note that out comes before the remote, here and in the
// slot.
bool gRemoteCreateCommit(gOid *out, gRemote *remote, const wchar_t *update, const wchar_t *author,
                         const wchar_t *message, const gTime *time, const gOid *tree, const gOid *parent)
{
    auto slot = slotOf(remote, &gRemoteClass::createCommit, author && message && tree);
    return slot && slot(out, remote, update, author, message, time, tree, parent);
}

bool gRemoteDownloadTree(gRemote *remote, const gOid *id, gOType type, gPathSpec *spec)
{
    auto slot = slotOf(remote, &gRemoteClass::downloadTree, id);
    return slot && slot(remote, id, type, spec);
}

// base may be null here, as for gRemoteUploadDrawing; only the tree is required.
bool gRemoteUploadTree(gRemote *remote, const gOid *tree, const gOid *base)
{
    auto slot = slotOf(remote, &gRemoteClass::uploadTree, tree);
    return slot && slot(remote, tree, base);
}

// The spec is not checked, so a null one reaches the slot; the same holds for gRemoteListTags and
// gRemoteFetchBranches.
gRemoteHeadList *gRemoteListHeads(gRemote *remote, gPathSpec *spec)
{
    auto slot = slotOf(remote, &gRemoteClass::listHeads);
    return slot ? slot(remote, spec) : nullptr;
}

gTagList *gRemoteListTags(gRemote *remote, gPathSpec *spec)
{
    auto slot = slotOf(remote, &gRemoteClass::listTags);
    return slot ? slot(remote, spec) : nullptr;
}

gTag *gRemoteGetTag(gRemote *remote, const wchar_t *name)
{
    auto slot = slotOf(remote, &gRemoteClass::getTag, name);
    return slot ? slot(remote, name) : nullptr;
}

// Answers like gRemoteObjectExists, with -1 for a failure.
int gRemoteTagExists(gRemote *remote, const wchar_t *name)
{
    auto slot = slotOf(remote, &gRemoteClass::tagExists, name);
    return slot ? slot(remote, name) : -1;
}

gTag *gRemoteCreateTag(gRemote *remote, const wchar_t *name, const gOid *target, const wchar_t *tagger,
                       const wchar_t *message, const gTime *time, bool force)
{
    auto slot = slotOf(remote, &gRemoteClass::createTag, name && target && message);
    // The rights are asked only once the slot and the arguments are known to be there, and the
    // slot runs only when they are granted. A refusal gives null, like any other failure. tagger
    // and time are not checked.
    if (!slot || !xRemoteMayProcessRefs(remote))
        return nullptr;
    return slot(remote, name, target, tagger, message, time, force);
}

bool gRemoteDeleteTag(gRemote *remote, const wchar_t *name)
{
    auto slot = slotOf(remote, &gRemoteClass::deleteTag, name);
    // The order within the && matters: moving the rights check behind the slot call would ask only
    // after the tag is gone.
    return slot && xRemoteMayProcessRefs(remote) && slot(remote, name);
}

bool gRemoteFetchBranches(gRemote *remote, gPathSpec *spec, bool prune, bool force)
{
    auto slot = slotOf(remote, &gRemoteClass::fetchBranches);
    return slot && slot(remote, spec, prune, force);
}

int gRemoteBranchExists(gRemote *remote, const wchar_t *name)
{
    // An empty name is refused like a null one and gives -1, not 0, so it cannot be taken for a
    // branch that does not exist.
    auto slot = slotOf(remote, &gRemoteClass::branchExists, name && name[0]);
    return slot ? slot(remote, name) : -1;
}

// force is only handed on to the slot; it does not bypass the rights check.
bool gRemoteCreateBranch(gRemote *remote, const wchar_t *name, const gOid *target, bool force)
{
    auto slot = slotOf(remote, &gRemoteClass::createBranch, name && target);
    return slot && xRemoteMayProcessRefs(remote) && slot(remote, name, target, force);
}

bool gRemoteDeleteBranch(gRemote *remote, const wchar_t *name)
{
    auto slot = slotOf(remote, &gRemoteClass::deleteBranch, name);
    // Same order as gRemoteDeleteTag: arguments, rights, then the deletion.
    return slot && xRemoteMayProcessRefs(remote) && slot(remote, name);
}
