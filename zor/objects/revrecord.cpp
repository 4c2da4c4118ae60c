// The revision cache's value record: big-endian numbers and counted UTF-8
// strings, author first, then the times and the change entries.
#include "objects/diff.h"
#include "objects/revision.h"

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Writes a revision to a stream and reads it back, with each step checked by the byte count it
// returns and the first short one ending the work. Writer and reader go through the same fields in
// the same order, so a change to one needs the same change in the other. The id and the repository
// are not part of the record. A missing side of a change is a single 0, a present one starts with
// 1.
bool writeFile(const gDiffFile *file, gStream *stream)
{
    if (!file)
        return gStreamWrInt32(stream, 0) == 4;
    // Only the low 32 bits of the size have room in the record.
    return gStreamWrInt32(stream, 1) == 4 && gStreamWrite(stream, &file->id, sizeof(gOid)) == sizeof(gOid) &&
           gStreamWrStringW(stream, file->path ? file->path : L"") != 0 &&
           gStreamWrInt32(stream, (int32_t)(uint32_t)file->size) == 4 && gStreamWrUInt32(stream, file->flags) == 4 &&
           gStreamWrUInt16(stream, file->mode) == 2 && gStreamWrUInt16(stream, file->idabbr) == 2;
}

// An entry's own fields take 4 + 4 + 2 = 10 bytes; with both sides absent, two 4-byte markers
// bring it to 18. The file count is not stored, since readEntry can work it out.
bool writeEntry(const gDiffEntry *entry, gStream *stream)
{
    return gStreamWrInt32(stream, entry->status) == 4 && gStreamWrUInt32(stream, entry->flags) == 4 &&
           gStreamWrUInt16(stream, entry->similarity) == 2 && writeFile(entry->oldFile, stream) &&
           writeFile(entry->newFile, stream);
}

// A side cut short counts as absent.
gDiffFile *readFile(gStream *stream)
{
    int32_t present = 0;
    if (gStreamRdInt32(stream, &present) != 4 || present == 0)
        return nullptr;
    auto *file = static_cast<gDiffFile *>(gCalloc(1, sizeof(gDiffFile)));
    if (!file)
        return nullptr;
    // Read as unsigned, so a size of 3000000000, written as the signed number -1294967296, comes
    // back as 3000000000.
    uint32_t size = 0;
    bool whole = gStreamRead(stream, &file->id, sizeof(gOid)) == sizeof(gOid) &&
                 gStreamRdStringW(stream, &file->path) != 0 && gStreamRdUInt32(stream, &size) == 4 &&
                 gStreamRdUInt32(stream, &file->flags) == 4 && gStreamRdUInt16(stream, &file->mode) == 2 &&
                 gStreamRdUInt16(stream, &file->idabbr) == 2;
    if (!whole) {
        xDiffFileFree(file);
        return nullptr;
    }
    file->size = size;
    return file;
}

// Only a failure in the entry's own fields or in its allocation gives NULL; a side that cannot be
// read leaves that pointer NULL and the entry stands.
gDiffEntry *readEntry(gStream *stream)
{
    auto *entry = static_cast<gDiffEntry *>(gCalloc(1, sizeof(gDiffEntry)));
    if (!entry)
        return nullptr;
    if (gStreamRdInt32(stream, &entry->status) != 4 || gStreamRdUInt32(stream, &entry->flags) != 4 ||
        gStreamRdUInt16(stream, &entry->similarity) != 2) {
        xDiffEntryFree(entry);
        return nullptr;
    }
    entry->oldFile = readFile(stream);
    entry->newFile = readFile(stream);
    // An entry with only a new side gets 0 + 1 = 1, one with both sides gets 2.
    entry->fileCount = (uint16_t)((entry->oldFile != nullptr) + (entry->newFile != nullptr));
    return entry;
}

// NULL when the list is cut short before an entry's own fields.
gDiffList *readChanges(gStream *stream)
{
    int64_t count = 0;
    if (gStreamRdInt64(stream, &count) != 8 || count < 0)
        return nullptr;
    gDiffList *changes = xDiffListNew(0);
    for (int64_t i = 0; changes && i < count; i++) {
        gDiffEntry *entry = readEntry(stream);
        // An entry that was not pushed is still owned here and is freed by itself; those pushed
        // earlier go with the list.
        if (!entry || !xDiffListPush(changes, entry)) {
            xDiffEntryFree(entry);
            gDiffListFree(changes);
            return nullptr;
        }
    }
    return changes;
}

} // namespace

bool xRevisionWrite(const gRevision *revision, gStream *stream)
{
    // A list never loaded is written as count 0, just like an empty one, and reads back as empty.
    // Load the changes before storing a revision, as gRevisionNew and gRevisionChanges do.
    size_t count = revision->changes ? gDiffListLength(revision->changes) : 0;
    bool ok = gStreamWrStringW(stream, revision->author ? revision->author : L"") != 0 &&
              gStreamWrStringW(stream, revision->message ? revision->message : L"") != 0 &&
              gStreamWrInt64(stream, revision->time.seconds) == 8 &&
              gStreamWrInt64(stream, revision->time.nanoseconds) == 8 && gStreamWrInt64(stream, (int64_t)count) == 8;
    for (size_t i = 0; ok && i < count; i++)
        ok = writeEntry(gDiffListEntry(revision->changes, i), stream);
    return ok;
}

gRevision *xRevisionRead(gStream *stream)
{
    wchar_t *author = nullptr;
    wchar_t *message = nullptr;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool whole = gStreamRdStringW(stream, &author) != 0 && gStreamRdStringW(stream, &message) != 0 &&
                 gStreamRdInt64(stream, &seconds) == 8 && gStreamRdInt64(stream, &nanoseconds) == 8;
    // The author may have been read before a later field failed, so both texts are released.
    if (!whole) {
        gFree(author);
        gFree(message);
        return nullptr;
    }
    // NULL is no failure here: the revision is made without a list, and gRevisionChanges can work
    // it out later.
    gDiffList *changes = readChanges(stream);
    // The record holds neither repository nor id, so both are left unset; gRevisionChanges and
    // gRevisionEntry refuse the revision until it has a repository.
    gRevision *revision = xRevisionMake(nullptr, nullptr, author, message, gTimeMake(seconds, nanoseconds),
                                        changes);
    if (!revision) {
        gFree(author);
        gFree(message);
        gDiffListFree(changes);
    }
    return revision;
}
