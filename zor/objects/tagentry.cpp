// Tag-list entries: the server's and the local form of one tag, and the
// state that the pair has when the entry is made.
#include "objects/tag.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/strings.h"

namespace {

// An entry pairs duplicates of a server tag and a local tag; one of them may be NULL, but not
// both. gTagEntryNew checks the pair and stores what stateOf finds, and the type and public or
// private queries read that stored state, so changing a side means making a new entry. Name and
// target come from the local tag if there is one, otherwise from the server's. Order and equality
// depend on names alone.
int32_t stateOf(gTag *theirs, gTag *ours)
{
    if (!ours)
        return gTagUnfetched;
    if (!theirs)
        return gTagPrivate;
    // Ids and times can be compared only now that both sides are known to exist.
    if (gOidIsEqual(gTagId(theirs), gTagId(ours)))
        return gTagPublic;
    // For different ids the time decides. Equal times give a difference of 0, which is not above
    // 0, and so gTagOutdated.
    return gTimeDiff(gTagTime(ours), gTagTime(theirs)) > 0 ? gTagModified : gTagOutdated;
}

// The side that names the entry and says what it tags.
gTag *leadOf(const gTagEntry *entry)
{
    return entry->ours ? entry->ours : entry->theirs;
}

// The lead side of an entry that must have one; NULL after raising.
gTag *checkedLead(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    if (!leadOf(entry)) {
        gRaiseAssertionFailed(nullptr);
        X_LOG_FAILURE(kTagSource);
    }
    // Still NULL when neither side is set, after the error has been raised above.
    return leadOf(entry);
}

} // namespace

gTagEntry *gTagEntryNew(gTag *theirs, gTag *ours)
{
    // Two tags under different names are no pair; a single tag needs no name check.
    if ((!theirs && !ours) || (theirs && ours && !gStrcasesameW(gTagName(theirs), gTagName(ours)))) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    auto *entry = static_cast<gTagEntry *>(gCalloc(1, sizeof(gTagEntry)));
    if (!entry) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    // The entry keeps its own duplicates, so the caller goes on owning the tags it passed in.
    entry->theirs = theirs ? gTagDup(theirs) : nullptr;
    entry->ours = ours ? gTagDup(ours) : nullptr;
    // A side may be NULL because none was given; only a missing duplicate of a given tag is a
    // failure. gTagEntryFree releases the side that did succeed.
    if ((theirs && !entry->theirs) || (ours && !entry->ours)) {
        gTagEntryFree(entry);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    entry->state = stateOf(entry->theirs, entry->ours);
    return entry;
}

gTagEntry *gTagEntryDup(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // Goes through the constructor, so the copy has duplicates of its own and its state is worked
    // out afresh.
    return gTagEntryNew(entry->theirs, entry->ours);
}

void gTagEntryFree(gTagEntry *entry)
{
    if (!entry)
        return;
    gTagFree(entry->theirs);
    gTagFree(entry->ours);
    gFree(entry);
}

const wchar_t *gTagEntryName(const gTagEntry *entry)
{
    if (!entry || !leadOf(entry)) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return gTagName(leadOf(entry));
}

const gOid *gTagEntryTargetId(const gTagEntry *entry)
{
    gTag *lead = checkedLead(entry);
    return lead ? gTagTargetId(lead) : nullptr;
}

gObject *gTagEntryTarget(const gTagEntry *entry)
{
    gTag *lead = checkedLead(entry);
    return lead ? gTagTarget(lead) : nullptr;
}

gTag *gTagEntryTheris(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return entry->theirs;
}

gTag *gTagEntryOurs(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return entry->ours;
}

int32_t gTagEntryType(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        // Tells a missing entry apart from the states.
        return -1;
    }
    return entry->state;
}

bool gTagEntryIsPrivate(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    return entry->state == gTagPrivate;
}

bool gTagEntryIsPublic(const gTagEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // Covers every state with a server side, so an unfetched, modified or outdated tag is public
    // here too, not just one in state gTagPublic.
    return entry->state != gTagPrivate;
}

// NULL entries sort first, so that the order stays consistent.
int gTagEntryCompare(const gTagEntry *a, const gTagEntry *b)
{
    // For a NULL and b set this is 0 - 1 = -1; two NULLs give 0.
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    int order = gStrcasecmpW(gTagEntryName(a), gTagEntryName(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Entries of one name are equal whatever their ids and states are, which is what lets
// gTagListUpsert find the entry to replace.
bool gTagEntryIsEqual(const gTagEntry *a, const gTagEntry *b)
{
    return gTagEntryCompare(a, b) == 0;
}

bool gTagEntryIsNamed(const gTagEntry *entry, const wchar_t *name)
{
    if (!entry || !name) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    return gStrcasesameW(gTagEntryName(entry), name);
}
