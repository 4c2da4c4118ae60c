// The object database: raw reads and writes and streams over its objects.
#include "objects/odb.h"

#include <git2/sys/odb_backend.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/failure.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"

// Owns one reference to libgit2's database and borrows the repository, which must outlive it.
struct gOdb {
    git_odb *git;
    gRepository *repository;
};

namespace {

const wchar_t kSource[] = L"objects/odb";
// git's well-known tree without entries, which libgit2 reads without storing.
const git_oid kEmptyTree = {{0x4b, 0x82, 0x5d, 0xc6, 0x42, 0xcb, 0x6e, 0xb9, 0xa0, 0x60,
                             0xe5, 0x4b, 0xf8, 0xd6, 0x92, 0x88, 0xfb, 0xee, 0x49, 0x04}};
const size_t kCopyChunk = 512;

const git_oid *gitId(const gOid *id)
{
    return reinterpret_cast<const git_oid *>(id);
}

// The slots must stay the first member: callers hold a pointer to them, and odbStream casts it
// back to the whole struct.
struct OdbStream {
    gStream slots;
    git_odb_stream *git;
    bool end;
    bool error;
};

OdbStream *odbStream(gStream *stream)
{
    return reinterpret_cast<OdbStream *>(stream);
}

// Keeps asking until n bytes are there, the end is found or an error occurs, so a short count does
// not tell which; the end and error flags do.
uint64_t streamRead(gStream *stream, void *buffer, uint64_t n)
{
    OdbStream *self = odbStream(stream);
    // libgit2 leaves the function out on a stream opened only for writing.
    if (!self->git->read) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    uint64_t total = 0;
    while (total < n && !self->end) {
        // The count comes back as an int, so one request must not exceed its range: 3000000000
        // bytes are asked for as 2147483647 and then 852516353.
        size_t ask = (size_t)std::min<uint64_t>(n - total, INT32_MAX);
        int rc = git_odb_stream_read(self->git, (char *)buffer + total, ask);
        if (rc == GIT_EEOF || rc == 0) {
            // The end is noticed only by a read that delivers nothing, so after exactly the last
            // byte has been read streamEof still says false.
            self->end = true;
        } else if (rc < 0) {
            self->error = true;
            gRaiseGitErr(rc, nullptr);
            xLogFailure(kSource, __LINE__, gLogVcs);
            // What was read before the error is still counted in the result.
            break;
        } else {
            total += (uint64_t)rc;
        }
    }
    return total;
}

// Reports all n bytes or 0, not a partial count, and a write that succeeds clears the flag set by
// an earlier failure.
uint64_t streamWrite(gStream *stream, const void *bytes, uint64_t n)
{
    OdbStream *self = odbStream(stream);
    if (!self->git->write) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    int rc = git_odb_stream_write(self->git, (const char *)bytes, (size_t)n);
    if (rc < 0) {
        self->error = true;
        gRaiseGitErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogVcs);
        return 0;
    }
    self->error = false;
    return n;
}

// The stream owns the libgit2 stream, so its holder must not free that one separately.
void streamFree(gStream *stream)
{
    OdbStream *self = odbStream(stream);
    git_odb_stream_free(self->git);
    gFree(self);
}

bool streamEof(gStream *stream)
{
    return odbStream(stream)->end;
}

bool streamError(gStream *stream)
{
    return odbStream(stream)->error;
}

// Shared by tell, seek, rewind and size: a libgit2 object stream only runs forward and has no
// position to return to.
void notSupported()
{
    gRaiseStdErr(ENOTSUP, nullptr);
    xLogFailure(kSource, __LINE__, gLogStd);
}

int64_t streamTell(gStream *)
{
    notSupported();
    return -1;
}

bool streamSeek(gStream *, int64_t, int)
{
    notSupported();
    return false;
}

bool streamRewind(gStream *)
{
    notSupported();
    return false;
}

int64_t streamSize(gStream *)
{
    notSupported();
    return 0;
}

} // namespace

gOdb *gOdbOpen(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_odb *git = nullptr;
    int rc = git_repository_odb(&git, xRepositoryGit(repository));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    gOdb *odb = (gOdb *)gCalloc(1, sizeof(gOdb));
    if (!odb) {
        // The reference was obtained above and has no owner yet, so it must be given back here.
        git_odb_free(git);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    odb->git = git;
    odb->repository = repository;
    return odb;
}

void gOdbFree(gOdb *odb)
{
    if (!odb)
        return;
    git_odb_free(odb->git);
    gFree(odb);
}

gRepository *gOdbOwner(gOdb *odb)
{
    if (!odb) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return odb->repository;
}

bool gOdbExists(gOdb *odb, const gOid *id)
{
    if (!odb || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The empty tree counts as present even where no backend holds it, so a link to it is not
    // reported as missing.
    return git_oid_equal(gitId(id), &kEmptyTree) || git_odb_exists(odb->git, gitId(id)) == 1;
}

// Makes libgit2 look for packs added since the database was opened; the counterpart of
// xOdbExistsKnown, which does not do so itself.
bool xOdbRefresh(gOdb *odb)
{
    if (!odb)
        return X_INVALID_ARGS(kSource);
    return !xGitFailed(git_odb_refresh(odb->git));
}

bool xOdbExistsKnown(gOdb *odb, const gOid *id)
{
    if (!odb || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // A miss does not rescan the packs, which keeps many questions about absent ids cheap. An
    // object that arrived in a new pack may be missed until xOdbRefresh is called.
    return git_oid_equal(gitId(id), &kEmptyTree) || git_odb_exists_ext(odb->git, gitId(id), GIT_ODB_LOOKUP_NO_REFRESH) == 1;
}

// Reads the header rather than asking for the content. A failed read gives the bad type with
// libgit2's error raised.
gOType xOdbObjectType(gOdb *odb, const gOid *id)
{
    if (!odb || !id) {
        X_INVALID_ARGS(kSource);
        return gOTypeBad;
    }
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    int rc = git_odb_read_header(&size, &type, odb->git, gitId(id));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return gOTypeBad;
    }
    return (type >= GIT_OBJECT_COMMIT && type <= GIT_OBJECT_TAG) ? (gOType)type : gOTypeBad;
}

// An empty object and a failed read both give 0, and only the raised error tells them apart;
// gObjectExport therefore tests the type first.
uint64_t gOdbObjectSize(gOdb *odb, const gOid *id)
{
    if (!odb || !id) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    int rc = git_odb_read_header(&size, &type, odb->git, gitId(id));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return 0;
    }
    return size;
}

// Holds the whole object in memory while writing it, and leaves the stream positioned after the
// content, so a caller that wants to read it must rewind.
bool xOdbReadStream(gOdb *odb, const gOid *id, gStream *stream)
{
    if (!odb || !id || !stream) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_odb_object *object = nullptr;
    int rc = git_odb_read(&object, odb->git, gitId(id));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    size_t size = git_odb_object_size(object);
    // The data belongs to the object, so the write has to finish before the object is freed.
    bool written = gStreamWrite(stream, git_odb_object_data(object), size) == size && !gStreamError(stream);
    git_odb_object_free(object);
    if (!written)
        gRaiseStdErr(EIO, nullptr);
    return written;
}

// Reads the stream to its end, not just for size bytes. The size is part of what git hashes and
// must be declared at the start; libgit2 fails the write if more bytes arrive and the finalizing
// if fewer do. With 1000 declared, chunks of 512 and 488 complete the object.
bool gOdbWriteStream(gOid *out, gOdb *odb, gOType type, uint64_t size, gStream *stream)
{
    if (!odb || !stream) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_odb_stream *writer = nullptr;
    int rc = git_odb_open_wstream(&writer, odb->git, size, (git_object_t)type);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    char chunk[kCopyChunk];
    bool ok = true;
    while (ok && !gStreamEOF(stream)) {
        uint64_t got = gStreamRead(stream, chunk, sizeof chunk);
        if (gStreamError(stream)) {
            gRaiseStdErr(EIO, nullptr);
            ok = false;
        } else if (got > 0 && (rc = git_odb_stream_write(writer, chunk, (size_t)got)) < 0) {
            gRaiseGitErr(rc, nullptr);
            ok = false;
        } else if (got == 0 && !gStreamEOF(stream)) {
            // A stream that delivers nothing without reporting its end would
            // never finish; what it gave so far is all there is.
            break;
        }
    }
    git_oid written;
    // Only finalizing yields the id and puts the object into the store, so it is skipped after any
    // failure.
    if (ok && (rc = git_odb_stream_finalize_write(&written, writer)) < 0) {
        gRaiseGitErr(rc, nullptr);
        ok = false;
    }
    // Needed on success and failure alike, as finalizing does not free the writer.
    git_odb_stream_free(writer);
    if (ok && out)
        std::memcpy(out->id, written.id, sizeof out->id);
    return ok;
}

// Takes git over only on success; after a null result the caller must free it, as xOdbOpenStream
// does.
gStream *xOdbStreamNew(git_odb_stream *git)
{
    if (!git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Zeroed memory, so the end and error flags start as false.
    OdbStream *self = (OdbStream *)gCalloc(1, sizeof(OdbStream));
    if (!self) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    // Filled by position, so the functions must follow the order of gStream's members; the fourth
    // is left empty.
    self->slots = {streamRead, streamWrite, streamFree, nullptr, streamEof,
                   streamError, streamTell, streamSeek, streamRewind, streamSize};
    self->git = git;
    return &self->slots;
}

gStream *xOdbOpenStream(gOdb *odb, const gOid *id)
{
    if (!odb || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_odb_stream *git = nullptr;
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    // Not every backend can stream; libgit2's pack backend cannot. Any failure here leads to the
    // copy below, where xOdbReadStream raises the error if the object cannot be read at all.
    if (git_odb_open_rstream(&git, &size, &type, odb->git, gitId(id)) == 0) {
        gStream *stream = xOdbStreamNew(git);
        if (!stream)
            git_odb_stream_free(git);
        return stream;
    }
    gStream *copy = gTempStream();
    if (!copy)
        return nullptr;
    // Rewound so that reading starts at the first byte, as on a direct stream. The copy comes from
    // another maker, so callers should not count on seeking, which the direct stream refuses.
    if (!xOdbReadStream(odb, id, copy) || !gStreamRewind(copy)) {
        gStreamFree(copy);
        return nullptr;
    }
    return copy;
}
