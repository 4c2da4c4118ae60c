// Packs: the builder, the writer and their octet form on streams.
#include "zor/pack.h"

#include <git2.h>
#include <git2/sys/odb_backend.h>
#include <algorithm>
#include <functional>
#include <cerrno>
#include <vector>

#include "common/buffer.h"
#include "common/failure.h"
#include "common/utf8.h"
#include "objects/packframes.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/strings.h"

// Builds packs from object ids and takes pack data into a repository's object database. A builder
// collects objects, then either writes pack files to a folder or passes the bytes to a callback.
// gPackWriteOctet uses the callback to store counted frames in a temporary stream; gPackReadOctet
// reads such frames, gathers them in the writer's buffer, appends them in runs and commits at the
// end. Builders and writers only borrow their repository, and freeing them does not release it.
struct gPackBuilder {
    gRepository *repository;
    git_packbuilder *git;
    wchar_t *idx;
    wchar_t *pack;
};

// Allocated zeroed, so gPackWriterFree can clean up a writer whose construction stopped halfway.
struct gPackWriter {
    gRepository *repository;
    // Created on the first call of gPackWriterBuffer and owned by the writer.
    gBuffer *buffer;
    git_odb_writepack *git;
    git_odb *odb;
    // libgit2's indexer keeps its running counts here between calls, so the same zero-initialized
    // record must go to each append and to the commit.
    git_indexer_progress progress;
};

namespace {

const wchar_t kSource[] = L"objects/pack";
// Twice kGathered, so a run just short of the 1 MiB limit can still take a frame of 1 MiB within
// this capacity.
const uint64_t kBufferCapacity = 2097152;
// A chunk's claimed length reserves nothing: it grows by what arrives.
const uint64_t kReadPiece = 64 * 1024;
// Frames are handed on in runs of at least this many bytes: a pack sent
// object by object comes in thousands of small frames, and libgit2's
// indexer unmaps its whole view of the pack on every append.
const uint64_t kGathered = 1024 * 1024;

bool gitResult(int rc)
{
    if (!xGitFailed(rc))
        return true;
    xLogFailure(kSource, __LINE__, gLogVcs);
    return false;
}

// Nothing is copied: the cast relies on gOid having the layout of git_oid.
const git_oid *gitId(const gOid *id)
{
    return reinterpret_cast<const git_oid *>(id);
}

// The pointers are reset because the getters return them directly and a later call would otherwise
// free them again.
void clearPaths(gPackBuilder *builder)
{
    gFree(builder->idx);
    gFree(builder->pack);
    builder->idx = nullptr;
    builder->pack = nullptr;
}

// Shared body of the insert functions; they differ only in the libgit2 call they pass in.
bool insertWith(gPackBuilder *builder, const gOid *id, int (*insert)(git_packbuilder *, const git_oid *))
{
    if (!builder || !id)
        return X_INVALID_ARGS(kSource);
    return gitResult(insert(builder->git, gitId(id)));
}

// Drops the optional name argument so the call fits the signature insertWith expects.
int insertAlone(git_packbuilder *git, const git_oid *id)
{
    return git_packbuilder_insert(git, id, nullptr);
}

// Writes one frame: the count in 4 bytes, then the data, so 5 bytes of pack take 9 on the stream.
// A nonzero return makes libgit2 stop the iteration.
int writeChunk(void *bytes, size_t count, void *user)
{
    gStream *stream = (gStream *)user;
    // A larger count would be cut off in the 4-byte prefix and the reader would lose its place.
    if (count > UINT32_MAX)
        return -2;
    gStreamWrUInt32(stream, (uint32_t)count);
    gStreamWrite(stream, bytes, count);
    // One check covers both writes, relying on the stream to remember an earlier error.
    return gStreamError(stream) ? -2 : 0;
}

// Fills the buffer with exactly count bytes of the stream.
// Appends the next count bytes of the stream to the buffer.
bool readChunk(gStream *stream, gBuffer *buffer, uint64_t count)
{
    // A count of 0 makes an empty piece and skips the loop, so an empty frame is valid. A count of
    // 150000 is read as 65536, 65536 and 18928 bytes.
    std::vector<uint8_t> piece(std::min(count, kReadPiece));
    for (uint64_t left = count; left > 0;) {
        uint64_t part = std::min<uint64_t>(left, piece.size());
        // A short read means the stream ended inside a frame whose prefix promised more.
        if (gStreamRead(stream, piece.data(), part) != part || gStreamError(stream)) {
            gRaiseStdErr(EIO, nullptr);
            return false;
        }
        if (gBufferWrite(buffer, piece.data(), part) != part)
            return X_NO_MEMORY(kSource);
        left -= part;
    }
    return true;
}

// An empty buffer is not passed on. The reset follows the call, so take must finish with the
// pointer before it returns.
void handOver(gBuffer *buffer, const std::function<void(const void *, size_t)> &take)
{
    if (gBufferSize(buffer) > 0)
        take(gBufferData(buffer), (size_t)gBufferSize(buffer));
    gBufferReset(buffer);
}

} // namespace

gPackBuilder *gPackBuilderNew(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_packbuilder *git = nullptr;
    if (!gitResult(git_packbuilder_new(&git, xRepositoryGit(repository))))
        return nullptr;
    gPackBuilder *builder = (gPackBuilder *)gCalloc(1, sizeof(gPackBuilder));
    if (!builder) {
        // The builder that would have owned the libgit2 handle does not exist, so the handle is
        // freed here.
        git_packbuilder_free(git);
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // With 0, libgit2 picks the number of threads from the processors it finds.
    git_packbuilder_set_threads(git, 0);
    builder->repository = repository;
    builder->git = git;
    return builder;
}

void gPackBuilderFree(gPackBuilder *builder)
{
    if (!builder)
        return;
    git_packbuilder_free(builder->git);
    clearPaths(builder);
    gFree(builder);
}

bool gPackBuilderInsert(gPackBuilder *builder, const gOid *id)
{
    return insertWith(builder, id, insertAlone);
}

bool gPackBuilderInsertRecur(gPackBuilder *builder, const gOid *id)
{
    // The lambda captures nothing, which lets it convert to the plain function pointer insertWith
    // takes.
    return insertWith(builder, id, [](git_packbuilder *git, const git_oid *oid) {
        return git_packbuilder_insert_recur(git, oid, nullptr);
    });
}

bool gPackBuilderInsertTree(gPackBuilder *builder, const gOid *id)
{
    return insertWith(builder, id, git_packbuilder_insert_tree);
}

// Brings in the commit's tree along with the commit, but not its parents.
bool gPackBuilderInsertCommit(gPackBuilder *builder, const gOid *id)
{
    return insertWith(builder, id, git_packbuilder_insert_commit);
}

// Writes the pack and its index into the folder, then remembers both paths for gPackBuilderIdx and
// gPackBuilderPack.
bool gPackBuilderWrite(gPackBuilder *builder, const wchar_t *folder)
{
    if (!builder || !folder)
        return X_INVALID_ARGS(kSource);
    const char *narrow = gStrtoutf8(folder);
    if (!narrow)
        return X_NO_MEMORY(kSource);
    if (!gitResult(git_packbuilder_write(builder->git, narrow, 0, nullptr, nullptr)))
        return false;
    // The name comes from the pack itself, so it can be asked for only after the write.
    wchar_t *hash = gStrdupfromutf8(git_packbuilder_name(builder->git));
    // With a 40-digit name, "pack-" and ".pack" bring the longer file name to 50 characters plus
    // the terminator.
    wchar_t name[64], path[G_PATH_MAX];
    // Paths from an earlier write go first, so they are neither leaked nor mixed with the new
    // ones.
    clearPaths(builder);
    bool ok = hash != nullptr;
    if (ok) {
        gSnprintfW(name, 64, L"pack-%s.idx", hash);
        ok = gPathBuild(path, folder, name, nullptr) && (builder->idx = gStrdupW(path)) != nullptr;
        gSnprintfW(name, 64, L"pack-%s.pack", hash);
        ok = ok && gPathBuild(path, folder, name, nullptr) && (builder->pack = gStrdupW(path)) != nullptr;
    }
    gFree(hash);
    if (!ok) {
        // Either both paths are kept or neither is.
        clearPaths(builder);
        return X_NO_MEMORY(kSource);
    }
    return true;
}

bool gPackBuilderForeach(gPackBuilder *builder, gPackForeachFn callback, void *user)
{
    if (!builder || !callback)
        return X_INVALID_ARGS(kSource);
    int rc = git_packbuilder_foreach(builder->git, callback, user);
    // A callback's stop comes back as its own result, which may be positive.
    if (!gitResult(rc > 0 ? GIT_EUSER : rc))
        return false;
    // The bytes went to the callback, so paths from an earlier gPackBuilderWrite are forgotten.
    clearPaths(builder);
    return true;
}

uint64_t gPackBuilderCount(gPackBuilder *builder)
{
    if (!builder)
        return X_INVALID_ARGS(kSource);
    return git_packbuilder_object_count(builder->git);
}

// Counts objects already written out, unlike gPackBuilderCount, which counts those inserted.
uint64_t gPackBuilderWritten(gPackBuilder *builder)
{
    if (!builder)
        return X_INVALID_ARGS(kSource);
    return git_packbuilder_written(builder->git);
}

const wchar_t *gPackBuilderIdx(gPackBuilder *builder)
{
    if (!builder) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return builder->idx;
}

const wchar_t *gPackBuilderPack(gPackBuilder *builder)
{
    if (!builder) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return builder->pack;
}

gPackWriter *gPackWriterNew(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gPackWriter *writer = (gPackWriter *)gCalloc(1, sizeof(gPackWriter));
    if (!writer) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    writer->repository = repository;
    // The database must be open before a pack can be started on it; the second call is skipped
    // when the first fails.
    if (!gitResult(git_repository_odb(&writer->odb, xRepositoryGit(repository))) ||
        !gitResult(git_odb_write_pack(&writer->git, writer->odb, nullptr, nullptr))) {
        gPackWriterFree(writer);
        return nullptr;
    }
    return writer;
}

void gPackWriterFree(gPackWriter *writer)
{
    if (!writer)
        return;
    // Null when construction failed before the pack was started. It is freed before the database
    // it was opened on.
    if (writer->git)
        writer->git->free(writer->git);
    git_odb_free(writer->odb);
    gBufferFree(writer->buffer);
    gFree(writer);
}

// The writer keeps ownership, and the same buffer comes back on each call.
gBuffer *gPackWriterBuffer(gPackWriter *writer)
{
    if (!writer) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!writer->buffer) {
        writer->buffer = gBufferNew(gBufferBytes, kBufferCapacity);
        if (!writer->buffer)
            X_NO_MEMORY(kSource);
    }
    return writer->buffer;
}

gRepository *gPackWriterOwner(gPackWriter *writer)
{
    if (!writer) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return writer->repository;
}

bool gPackWriterAppend(gPackWriter *writer, const void *bytes, size_t count)
{
    if (!writer || (!bytes && count))
        return X_INVALID_ARGS(kSource);
    return gitResult(writer->git->append(writer->git, bytes, count, &writer->progress));
}

// Completes the pack, so it must follow the last append.
bool gPackWriterCommit(gPackWriter *writer)
{
    if (!writer)
        return X_INVALID_ARGS(kSource);
    return gitResult(writer->git->commit(writer->git, &writer->progress));
}

gStream *gPackWriteOctet(gRepository *repository, gOidList *ids)
{
    if (!repository || !ids) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gPackBuilder *builder = gPackBuilderNew(repository);
    if (!builder)
        return nullptr;
    bool ok = true;
    uint64_t count = gOidListLength(ids);
    // Stops at the first id that cannot be inserted, and no stream is made then.
    for (uint64_t i = 0; ok && i < count; ++i) {
        const gOid *id = gOidListEntry(ids, i);
        ok = id ? gPackBuilderInsert(builder, id) : X_INVALID_ARGS(kSource);
    }
    gStream *stream = ok ? gTempStream() : nullptr;
    if (stream && !gPackBuilderForeach(builder, writeChunk, stream)) {
        gStreamFree(stream);
        stream = nullptr;
    }
    gPackBuilderFree(builder);
    return stream;
}

bool xPackReadFrames(gStream *stream, gBuffer *buffer, const std::function<void(const void *, size_t)> &take)
{
    for (;;) {
        uint8_t prefix[4];
        uint64_t got = gStreamRead(stream, prefix, sizeof prefix);
        // Only an end of stream exactly between two frames is a proper end. What has gathered
        // below kGathered is handed over now.
        if (got == 0 && gStreamEOF(stream) && !gStreamError(stream)) {
            handOver(buffer, take);
            return true;
        }
        // Bytes 00 01 00 02 give 65538. Each byte is widened before its shift, since a first byte
        // of 0x80 or more would not fit a signed int after moving 24 bits.
        uint64_t length = (uint64_t)prefix[0] << 24 | (uint64_t)prefix[1] << 16 | (uint64_t)prefix[2] << 8 | prefix[3];
        // One to three prefix bytes mean a truncated stream; the length is not used before this
        // test.
        if (got != sizeof prefix || gStreamError(stream)) {
            gRaiseStdErr(EIO, nullptr);
            X_LOG_FAILURE(kSource);
            return false;
        }
        if (!readChunk(stream, buffer, length)) {
            X_LOG_FAILURE(kSource);
            return false;
        }
        // Tested only after a whole frame, so two frames of 600 KiB go on together as one run of
        // 1200 KiB.
        if (gBufferSize(buffer) >= kGathered)
            handOver(buffer, take);
    }
}

bool gPackReadOctet(gRepository *repository, gStream *stream)
{
    if (!repository || !stream)
        return X_INVALID_ARGS(kSource);
    gPackWriter *writer = gPackWriterNew(repository);
    gBuffer *buffer = writer ? gPackWriterBuffer(writer) : nullptr;
    if (!buffer) {
        gPackWriterFree(writer);
        return X_NO_MEMORY(kSource);
    }
    // A bad piece is raised as it is appended and fails the final commit.
    bool ok = xPackReadFrames(stream, buffer, [writer](const void *bytes, size_t count) {
                  gPackWriterAppend(writer, bytes, count);
              }) &&
              gPackWriterCommit(writer);
    gPackWriterFree(writer);
    return ok;
}
