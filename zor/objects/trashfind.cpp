// Trash searches: a finder thread walks the trash and posts matching
// entries while the caller steps through them.

#include "common/failure.h"
#include "objects/trash.h"
#include "system/mutex.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/vector.h"

// Runs a search on a thread of its own: gTrashFindFirst starts the finder, which walks either the
// slots or one trashed folder and posts copies of matching entries to results, while
// gTrashFindNext moves a cursor over them and waits when it has caught up. The mutex guards the
// results, the cursor and the flags that both threads use. Stopping joins the finder and empties
// the results, so entries handed out earlier are no longer valid after a stop, a restart or a
// free.
struct gTrashFind {
    gRepository *repository;
    gTrashEntry *folder; // owned copy, or NULL for the whole trash
    gPathSpec *spec;
    bool recursive;
    gThread thread;
    gMutex mutex;
    // Asks the finder to end early. It is cleared only after the join, so the next search starts
    // without it.
    bool stop;
    gTrashEntry *walked; // the parent of the entries being found
    gVector *results;    // owned entries
    // Index in results of the current entry; at or past the end it means there is no current
    // entry.
    uint64_t cursor;
    // Makes the first gTrashFindNext of a search stay at index 0 instead of moving on.
    bool firstStep;
    bool running;  // a finder thread has been started and not yet joined
    bool finished; // the finder thread has ended its walk
};

namespace {

const size_t kResultCapacity = 1024;

void releaseEntry(void *entry)
{
    gTrashEntryFree((gTrashEntry *)entry);
}

bool stopRequested(gTrashFind *find)
{
    gMutexLock(&find->mutex);
    bool stop = find->stop;
    gMutexUnlock(&find->mutex);
    return stop;
}

void postIfMatching(gTrashFind *find, const gTrashEntry *entry)
{
    if (!gTrashEntryIsMatch(entry, find->spec))
        return;
    // The walk frees its entry once it moves on, so the results get a copy, which gTrashFindPost
    // takes over.
    gTrashEntry *copy = gTrashEntryDup(entry);
    if (copy)
        gTrashFindPost(find, copy);
}

// Posts each child before the contents of that child. Links to folders are not entered, because
// gTrashEntryIsDir looks at the status of the link itself.
void walkFolder(gTrashFind *find, gTrashEntry *parent)
{
    gDirent *listing = gDirOpen(xTrashFull(find->repository, parent->path).c_str());
    if (!listing)
        return;
    while (gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(listing))
            continue;
        gTrashEntry *child = gTrashEntryParse(parent, listing);
        if (!child)
            break;
        postIfMatching(find, child);
        if (find->recursive && gTrashEntryIsDir(child)) {
            gTrashEntry *outer = find->walked;
            find->walked = child;
            walkFolder(find, child);
            // The outer folder is put back before the child is freed below, so walked does not
            // point at a freed entry.
            find->walked = outer;
        }
        gTrashEntryFree(child);
        if (stopRequested(find))
            break;
    }
    gDirClose(listing);
}

// Slots lie two levels deep, "xx" and then "yyy...", so two nested listings rebuild the slot
// names.
void walkSlots(gTrashFind *find)
{
    std::wstring trash = xTrashFull(find->repository, L"");
    gDirent *outer = gDirOpen(trash.c_str());
    if (!outer)
        return;
    while (!stopRequested(find) && gDirRead(outer)) {
        if (gDirentIsDotOrDotDot(outer) || !gDirentIsDir(outer))
            continue;
        std::wstring prefix = gDirentName(outer);
        gDirent *inner = gDirOpen(xTrashFull(find->repository, prefix).c_str());
        while (inner && !stopRequested(find) && gDirRead(inner)) {
            if (gDirentIsDotOrDotDot(inner) || !gDirentIsDir(inner))
                continue;
            std::wstring slot = prefix + L'/' + gDirentName(inner);
            // Discovery also filters: a folder that is not named like a slot, or has no complete
            // record, gives null and is passed over.
            gTrashEntry *entry = gTrashEntryDiscover(find->repository, slot.c_str());
            if (!entry)
                continue;
            postIfMatching(find, entry);
            if (find->recursive && gTrashEntryIsDir(entry)) {
                find->walked = entry;
                walkFolder(find, entry);
                find->walked = nullptr;
            }
            gTrashEntryFree(entry);
        }
        gDirClose(inner);
    }
    gDirClose(outer);
}

void finderThread(void *find)
{
    gThreadInit();
    gTrashFindProc((gTrashFind *)find);
    gThreadCleanup();
    gTrashFind *search = (gTrashFind *)find;
    // The end is marked as the last step, when nothing more will be posted. The mutex is still
    // being unlocked after that, which is why gTrashFindStop joins the thread before the search
    // can be freed.
    gMutexLock(&search->mutex);
    search->finished = true;
    gMutexUnlock(&search->mutex);
}

// False also when the thread could not be created, since running is then reset. Without that a
// waiting gTrashFindNext would not return.
bool finderRuns(gTrashFind *find)
{
    gMutexLock(&find->mutex);
    bool runs = find->running && !find->finished;
    gMutexUnlock(&find->mutex);
    return runs;
}

uint64_t resultCount(gTrashFind *find)
{
    gMutexLock(&find->mutex);
    uint64_t count = gVectorSize(find->results);
    gMutexUnlock(&find->mutex);
    return count;
}

} // namespace

gTrashFind *gTrashFindNew(gRepository *repository, const gTrashEntry *folder, const wchar_t *text, bool recursive)
{
    if (!repository) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    gTrashFind *find = (gTrashFind *)gCalloc(1, sizeof(gTrashFind));
    if (!find) {
        gRaiseNoMemory(nullptr);
        return nullptr;
    }
    find->repository = repository;
    find->recursive = recursive;
    // No text makes an empty spec, which every path matches.
    find->spec = text && *text ? gPathSpecNew(text, 0) : gPathSpecNewMulti(0, nullptr, 0);
    find->results = gVectorNewPtr(kResultCapacity, nullptr, releaseEntry);
    // The mutex comes last in this chain, so the cleanup has no mutex to destroy. The structure
    // was zeroed, so members not reached yet are null.
    if ((folder && !(find->folder = gTrashEntryDup(folder))) || !find->spec || !find->results ||
        !gMutexInit(&find->mutex)) {
        gTrashEntryFree(find->folder);
        gPathSpecFree(find->spec);
        gVectorFree(find->results);
        gFree(find);
        return nullptr;
    }
    return find;
}

void gTrashFindFree(gTrashFind *find)
{
    if (!find)
        return;
    // The finder uses the folder, the patterns, the results and the mutex, so it must have ended
    // before they are released.
    gTrashFindStop(find);
    gTrashEntryFree(find->folder);
    gPathSpecFree(find->spec);
    gVectorFree(find->results);
    gMutexDestroy(&find->mutex);
    gFree(find);
}

bool gTrashFindFirst(gTrashFind *find)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    gTrashFindStop(find);
    // The lock is held while the thread is created, so the finder cannot mark its end before the
    // thread handle and the step fields are set.
    gMutexLock(&find->mutex);
    find->finished = false;
    find->running = true;
    find->thread = gThreadCreate(finderThread, find);
    if (find->thread == (gThread)-1)
        find->running = false;
    find->firstStep = true;
    find->cursor = 0;
    gMutexUnlock(&find->mutex);
    return gTrashFindNext(find);
}

bool gTrashFindNext(gTrashFind *find)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    gMutexLock(&find->mutex);
    // With two results, gTrashFindFirst lands on 0, the next call on 1, and the one after it on 2,
    // which is past the end and returns false.
    if (find->firstStep)
        find->firstStep = false;
    else
        ++find->cursor;
    uint64_t cursor = find->cursor;
    gMutexUnlock(&find->mutex);
    while (cursor >= resultCount(find) && finderRuns(find))
        gMilliSleep(0);
    // The count is read again because the finder may have posted its last entry between the two
    // tests of the loop. Once it has ended, the count is final.
    return cursor < resultCount(find);
}

// Tells only whether the cursor has an entry now and does not wait for the finder, so the answer
// is meant for after a step. Before the first search it is true.
bool gTrashFindDone(gTrashFind *find)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        return true;
    }
    gMutexLock(&find->mutex);
    bool done = find->cursor >= gVectorSize(find->results);
    gMutexUnlock(&find->mutex);
    return done;
}

// The entry still belongs to the search; a caller that needs it longer must duplicate it.
const gTrashEntry *gTrashFindEntry(gTrashFind *find)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        return nullptr;
    }
    gTrashEntry *entry = nullptr;
    gMutexLock(&find->mutex);
    if (find->cursor < gVectorSize(find->results))
        gVectorAt(find->results, find->cursor, &entry);
    gMutexUnlock(&find->mutex);
    return entry;
}

void gTrashFindStop(gTrashFind *find)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        return;
    }
    gMutexLock(&find->mutex);
    bool running = find->running;
    // Set only when there is a thread to stop. The finder checks the flag between entries, so it
    // ends after the one it is working on.
    find->stop = running;
    gMutexUnlock(&find->mutex);
    if (running) {
        while (finderRuns(find))
            ;
        // The thread has marked its end; joining releases its handle.
        gThreadJoin(find->thread);
    }
    // The results are emptied only after the join, when no finder can post to them any more.
    gMutexLock(&find->mutex);
    find->running = false;
    find->stop = false;
    find->walked = nullptr;
    gVectorRemoveAll(find->results);
    find->cursor = 0;
    gMutexUnlock(&find->mutex);
}

// Takes over the entry in every case: it is kept in the results or freed here, so the caller must
// not use it afterwards.
void gTrashFindPost(gTrashFind *find, gTrashEntry *entry)
{
    if (!find) {
        X_INVALID_ARGS(kTrashSource);
        gTrashEntryFree(entry);
        return;
    }
    gMutexLock(&find->mutex);
    bool kept = entry && gVectorPush(find->results, entry);
    gMutexUnlock(&find->mutex);
    if (!kept)
        gTrashEntryFree(entry);
}

void gTrashFindProc(gTrashFind *find)
{
    if (!find)
        return;
    if (!find->folder) {
        walkSlots(find);
        return;
    }
    // Only a folder has anything to list. A search given a trashed file ends without results.
    if (!gTrashEntryIsDir(find->folder)) {
        X_INVALID_ARGS(kTrashSource);
        return;
    }
    find->walked = find->folder;
    walkFolder(find, find->folder);
    find->walked = nullptr;
}
