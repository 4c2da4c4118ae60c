// Remote heads: one server reference as the head listing gives it, and the
// list that owns them.
#include "remote/remote.h"

#include "common/failure.h"
#include "zor/memory.h"
#include "zor/reference.h"
#include "zor/strings.h"
#include "zor/vector.h"

namespace {

// Builds, reads and frees server references that hold either an object id or the name of another
// reference, and keeps them in an owning vector. Both constructors check their arguments and meet
// in one builder, which copies what it is given, so a head shares no memory with its caller. The
// kind set there decides which of the two target getters answers. A head passed to the list's push
// belongs to the list side from then on, even when the push fails.
gRemoteHead *make(const wchar_t *name, int32_t kind, const gOid *target, const wchar_t *symbolic)
{
    gRemoteHead *head = static_cast<gRemoteHead *>(gCalloc(1, sizeof(gRemoteHead)));
    if (!head) {
        X_NO_MEMORY(kRemoteSource);
        return nullptr;
    }
    head->kind = kind;
    head->name = gStrdupW(name);
    if (target)
        gOidCopy(&head->target, target);
    if (symbolic)
        head->symbolic = gStrdupW(symbolic);
    // Either copy may have failed. The zeroed allocation leaves the missing one null, so the
    // ordinary free can take a half-built head.
    if (!head->name || (symbolic && !head->symbolic)) {
        gRemoteHeadFree(head);
        X_NO_MEMORY(kRemoteSource);
        return nullptr;
    }
    return head;
}

// Gives the vector an element destructor with an untyped argument, so that the list can free its
// heads.
void release(void *element)
{
    gRemoteHeadFree(static_cast<gRemoteHead *>(element));
}

} // namespace

gRemoteHead *gRemoteHeadNewDirect(const wchar_t *name, const gOid *target)
{
    if (!name || !target) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    return make(name, gRemoteHeadDirect, target, nullptr);
}

gRemoteHead *gRemoteHeadNewSymbolic(const wchar_t *name, const wchar_t *target)
{
    if (!name || !target) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    return make(name, gRemoteHeadSymbolicKind, nullptr, target);
}

void gRemoteHeadFree(gRemoteHead *head)
{
    if (!head)
        return;
    // A direct head arrives here with symbolic still null from gCalloc.
    gFree(head->name);
    gFree(head->symbolic);
    gFree(head);
}

const wchar_t *gRemoteHeadName(const gRemoteHead *head)
{
    if (X_MISSING(head, kRemoteSource))
        return nullptr;
    return head->name;
}

const wchar_t *gRemoteHeadShorthand(const gRemoteHead *head)
{
    if (X_MISSING(head, kRemoteSource))
        return nullptr;
    return gRefnameShorthand(head->name);
}

bool gRemoteHeadIsBranch(const gRemoteHead *head)
{
    return !X_MISSING(head, kRemoteSource) && gRefnameIsBranch(head->name);
}

bool gRemoteHeadIsTag(const gRemoteHead *head)
{
    return !X_MISSING(head, kRemoteSource) && gRefnameIsTag(head->name);
}

bool gRemoteHeadIsDirect(const gRemoteHead *head)
{
    return !X_MISSING(head, kRemoteSource) && head->kind == gRemoteHeadDirect;
}

bool gRemoteHeadIsSymbolic(const gRemoteHead *head)
{
    return !X_MISSING(head, kRemoteSource) && head->kind == gRemoteHeadSymbolicKind;
}

const gOid *gRemoteHeadTarget(const gRemoteHead *head)
{
    // Null means a symbolic head as well as a missing one. Otherwise the pointer leads into the
    // head and lives no longer than it.
    return gRemoteHeadIsDirect(head) ? &head->target : nullptr;
}

const wchar_t *gRemoteHeadSymbolic(const gRemoteHead *head)
{
    return gRemoteHeadIsSymbolic(head) ? head->symbolic : nullptr;
}

gRemoteHeadList *gRemoteHeadListNew(void)
{
    gRemoteHeadList *list = gVectorNewPtr(8, nullptr, release);
    if (!list)
        X_LOG_FAILURE(kRemoteSource);
    return list;
}

void gRemoteHeadListFree(gRemoteHeadList *list)
{
    gVectorFree(list);
}

uint64_t gRemoteHeadListLength(const gRemoteHeadList *list)
{
    return list ? gVectorSize(list) : 0;
}

bool gRemoteHeadListIsEmpty(const gRemoteHeadList *list)
{
    return gRemoteHeadListLength(list) == 0;
}

gRemoteHead *gRemoteHeadListEntry(const gRemoteHeadList *list, uint64_t index)
{
    gRemoteHead *head = nullptr;
    // With 3 heads, indexes 0 to 2 pass and 3 gives null. The head returned still belongs to the
    // list.
    if (!list || index >= gVectorSize(list) || !gVectorAt(list, index, &head))
        return nullptr;
    return head;
}

bool gRemoteHeadListPush(gRemoteHeadList *list, gRemoteHead *head)
{
    if (!list || !head) {
        gRemoteHeadFree(head);
        return X_INVALID_ARGS(kRemoteSource);
    }
    if (!gVectorPush(list, head)) {
        // The vector did not take the head, so it is freed here; a caller must not use or free it
        // after a false.
        gRemoteHeadFree(head);
        return false;
    }
    return true;
}
