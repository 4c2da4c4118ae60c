// The staging journal: index entries staged by the facade, appended to a
// file beside the index and synced, until the index is next written.
//
// A record is the entry's length and CRC-32 followed by the entry: its
// stat fields, mode, object id, flags and path. A record cut short by a
// crash fails its check; it and anything after it are dropped (its add
// never reported success) and the next append starts where it began.
#include "objects/index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "common/failure.h"
#include "objects/repository.h"
#include "objects/workdir.h"
#include "system/flock.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/indexjournal";

struct Fields {
    int32_t ctimeSeconds;
    uint32_t ctimeNanoseconds;
    int32_t mtimeSeconds;
    uint32_t mtimeNanoseconds;
    uint32_t dev, ino, mode, uid, gid, fileSize;
    unsigned char id[GIT_OID_RAWSZ];
    uint16_t flags, flagsExtended;
};

struct Header {
    uint32_t length; // of the fields and the path
    uint32_t check;  // CRC-32 of the same bytes
};

std::string narrowPath(gRepository *repository, const wchar_t *name)
{
    wchar_t path[G_PATH_MAX];
    if (!gPathBuild(path, gRepositoryPath(repository), name, nullptr))
        return std::string();
    const char *narrow = gStrtoutf8(path);
    return narrow ? narrow : std::string();
}

std::string journalPath(gRepository *repository)
{
    return narrowPath(repository, L"index.staged");
}

void appendRecord(std::string &out, const git_index_entry &entry)
{
    Fields fields{};
    fields.ctimeSeconds = entry.ctime.seconds;
    fields.ctimeNanoseconds = entry.ctime.nanoseconds;
    fields.mtimeSeconds = entry.mtime.seconds;
    fields.mtimeNanoseconds = entry.mtime.nanoseconds;
    fields.dev = entry.dev;
    fields.ino = entry.ino;
    fields.mode = entry.mode;
    fields.uid = entry.uid;
    fields.gid = entry.gid;
    fields.fileSize = entry.file_size;
    memcpy(fields.id, entry.id.id, sizeof fields.id);
    fields.flags = entry.flags;
    fields.flagsExtended = entry.flags_extended;
    std::string body(reinterpret_cast<const char *>(&fields), sizeof fields);
    body += entry.path;
    Header header{(uint32_t)body.size(), (uint32_t)crc32(0, (const Bytef *)body.data(), (uInt)body.size())};
    out.append(reinterpret_cast<const char *>(&header), sizeof header);
    out += body;
}

// The journal's bytes; found is false when there is none.
bool readJournal(const std::string &path, std::string &bytes, bool &found)
{
    found = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        gRaiseStdErr(errno, L"%hs", path.c_str());
        return false;
    }
    char piece[65536];
    ssize_t n;
    while ((n = read(fd, piece, sizeof piece)) > 0)
        bytes.append(piece, (size_t)n);
    int errnum = errno;
    close(fd);
    if (n < 0) {
        gRaiseStdErr(errnum, L"%hs", path.c_str());
        return false;
    }
    found = true;
    return true;
}

// Adds the journal's whole records to the index; the length of the part
// read as whole records in *valid. False, with the error raised, when the
// journal cannot be read or an entry not added.
bool replay(git_index *index, const std::string &path, size_t *valid)
{
    *valid = 0;
    std::string bytes;
    bool found = false;
    if (!readJournal(path, bytes, found))
        return false;
    size_t at = 0;
    Header header;
    while (bytes.size() - at >= sizeof header) {
        memcpy(&header, bytes.data() + at, sizeof header);
        const char *body = bytes.data() + at + sizeof header;
        if (header.length <= sizeof(Fields) || header.length > bytes.size() - at - sizeof header ||
            header.check != (uint32_t)crc32(0, (const Bytef *)body, header.length))
            break;
        Fields fields;
        memcpy(&fields, body, sizeof fields);
        std::string name(body + sizeof fields, header.length - sizeof fields);
        git_index_entry entry{};
        entry.ctime = {fields.ctimeSeconds, fields.ctimeNanoseconds};
        entry.mtime = {fields.mtimeSeconds, fields.mtimeNanoseconds};
        entry.dev = fields.dev;
        entry.ino = fields.ino;
        entry.mode = fields.mode;
        entry.uid = fields.uid;
        entry.gid = fields.gid;
        entry.file_size = fields.fileSize;
        memcpy(entry.id.id, fields.id, sizeof fields.id);
        entry.flags = fields.flags;
        entry.flags_extended = fields.flagsExtended;
        entry.path = name.c_str();
        if (xGitFailed(git_index_add(index, &entry)))
            return false;
        at += sizeof header + header.length;
    }
    *valid = at;
    return true;
}

// Appends the records after the valid part of the journal and syncs them
// (and the folder, for the journal's first records). On a failure the
// journal is cut back to its valid part, so that the failed add is not
// replayed.
bool append(const std::string &path, size_t valid, const std::string &records)
{
    int fd = xIoOpen(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        gRaiseStdErr(errno, L"%hs", path.c_str());
        return false;
    }
    // The first record also makes the journal's name durable: a journal
    // left by a process that died before that is not known to be on disk.
    bool first = valid == 0;
    bool written = xIoTruncate(fd, (off_t)valid) == 0 && lseek(fd, (off_t)valid, SEEK_SET) == (off_t)valid &&
                   xIoWrite(fd, records.data(), records.size()) && xIoSync(fd);
    int errnum = errno;
    if (!written)
        xIoTruncate(fd, (off_t)valid);
    close(fd);
    if (written && first && !xIoSyncParent(path.c_str())) {
        errnum = errno;
        written = false;
    }
    if (!written)
        gRaiseStdErr(errnum, L"%hs", path.c_str());
    return written;
}

// The index file written from the index in memory and settled under the
// lock, then the journal removed; the order keeps every staged entry in
// the journal or in a durable index at every moment.
bool writeAndForget(git_index *index, gFlock *lock, const std::string &journal)
{
    if (xGitFailed(git_index_write(index)) || !xFlockSettle(lock))
        return false;
    if (xIoUnlink(journal.c_str()) != 0 && errno != ENOENT) {
        gRaiseStdErr(errno, L"%hs", journal.c_str());
        return false;
    }
    return true;
}

// Only plain stage-0 entries added or replaced, in an index without
// conflicts, are replayed the same from the journal; anything else (a
// removal, an entry that took others with it) is written whole.
bool journalled(git_index *index, size_t before, bool conflicted, const std::vector<xStagedPath> &staged)
{
    if (conflicted)
        return false;
    size_t added = 0;
    for (const xStagedPath &path : staged) {
        if (path.removed)
            return false;
        added += path.existed ? 0 : 1;
    }
    return git_index_entrycount(index) == before + added;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the index in memory still is the index file with the journal
// replayed onto it, as the last staging left them; the journal's length in
// *valid when it is. Reading the file and replaying the journal again on
// every add would cost the square of the files staged in a session.
bool unchangedSince(const xStagingMark &mark, const std::string &indexFile, const std::string &journal, size_t *valid)
{
    struct stat index, staged;
    if (!mark.valid || stat(indexFile.c_str(), &index) != 0 || !sameFile(mark.index, index) ||
        stat(journal.c_str(), &staged) != 0 || staged.st_ino != mark.journal || (size_t)staged.st_size != mark.applied)
        return false;
    *valid = mark.applied;
    return true;
}

void remember(xStagingMark *mark, const std::string &indexFile, const std::string &journal, size_t applied)
{
    struct stat staged;
    mark->valid = stat(indexFile.c_str(), &mark->index) == 0 && stat(journal.c_str(), &staged) == 0;
    mark->journal = staged.st_ino;
    mark->applied = applied;
}

} // namespace

bool xIndexStage(gRepository *repository, gPathSpec *spec)
{
    if (!repository || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(repository, spec))
        return false;
    std::string journal = journalPath(repository);
    std::string indexFile = narrowPath(repository, L"index");
    if (journal.empty() || indexFile.empty()) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The index file does not change here, so its lock needs no copy.
    gFlock *lock = gFlockOpen(gStrfromutf8(indexFile.c_str()), false);
    gIndex *index = lock ? xIndexOpen(repository) : nullptr;
    xStagingMark *mark = xRepositoryStagingMark(repository);
    size_t valid = 0;
    bool done = index && (unchangedSince(*mark, indexFile, journal, &valid) ||
                          (gIndexRead(index, true) && replay(index->git, journal, &valid)));
    mark->valid = false;
    size_t before = done ? git_index_entrycount(index->git) : 0;
    bool conflicted = done && git_index_has_conflicts(index->git);
    std::vector<xStagedPath> staged;
    done = done && xIndexAddPaths(index, spec, &staged);
    bool whole = done && !journalled(index->git, before, conflicted, staged);
    if (done && !whole && !staged.empty()) {
        std::string records;
        for (const xStagedPath &path : staged)
            appendRecord(records, *git_index_get_bypath(index->git, path.path.c_str(), 0));
        done = append(journal, valid, records);
        valid += done ? records.size() : 0;
    }
    if (done && !whole)
        remember(mark, indexFile, journal, valid);
    gIndexFree(index);
    gFlockClose(lock);
    if (!whole)
        return done;
    // Staged again as gIndexAdd does it, under the lock that keeps a copy:
    // the index is written whole.
    index = gIndexHead(repository, true);
    done = index && gIndexAdd(index, spec) && gIndexWrite(index);
    gIndexFree(index);
    return done;
}

bool xIndexJournalFlush(gRepository *repository)
{
    std::string journal = repository ? journalPath(repository) : std::string();
    struct stat info;
    if (journal.empty() || stat(journal.c_str(), &info) != 0)
        return true;
    std::string indexFile = narrowPath(repository, L"index");
    gFlock *lock = gFlockOpen(gStrfromutf8(indexFile.c_str()), true);
    gIndex *index = lock ? xIndexOpen(repository) : nullptr;
    size_t valid = 0;
    bool done = index && gIndexRead(index, true) && replay(index->git, journal, &valid) &&
                writeAndForget(index->git, lock, journal);
    if (!done)
        X_LOG_FAILURE(kSource);
    gIndexFree(index);
    gFlockClose(lock);
    return done;
}
