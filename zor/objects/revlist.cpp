// Revision lists: the revisions a history walk met, newest first.
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/vector.h"

namespace {


// Keeps revisions in a pointer vector that owns them: releaseRevision is handed over as its
// release function, so freeing the list frees its revisions too.
void releaseRevision(void *revision)
{
    gRevisionFree(static_cast<gRevision *>(revision));
}

} // namespace

gRevList *gRevListNew(void)
{
    gRevList *list = gVectorNewPtr(0, nullptr, releaseRevision);
    if (!list)
        X_LOG_FAILURE(kRevisionSource);
    return list;
}

// The list takes the revision over only on success; after false the caller still has to free it.
bool gRevListPush(gRevList *list, gRevision *revision)
{
    if (!list) {
        X_INVALID_ARGS(kRevisionSource);
        return false;
    }
    if (!gVectorPush(list, revision)) {
        X_LOG_FAILURE(kRevisionSource);
        return false;
    }
    return true;
}

uint64_t gRevListLength(const gRevList *list)
{
    if (!list) {
        X_INVALID_ARGS(kRevisionSource);
        return 0;
    }
    return list->count;
}

bool gRevListIsEmpty(const gRevList *list)
{
    if (!list) {
        X_INVALID_ARGS(kRevisionSource);
        return true;
    }
    return list->count == 0;
}

// An index the vector refuses gives NULL. The revision returned still belongs to the list and must
// not be freed separately.
gRevision *gRevListEntry(const gRevList *list, uint64_t index)
{
    gRevision *revision = nullptr;
    return gVectorAt(list, index, &revision) ? revision : nullptr;
}

void gRevListFree(gRevList *list)
{
    gVectorFree(list);
}
