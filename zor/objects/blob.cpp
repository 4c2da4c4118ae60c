// Blobs: file contents, their export to files and checkout into the
// working folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/failure.h"
#include "objects/blob.h"
#include "objects/narrow.h"
#include "objects/odb.h"
#include "objects/repository.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Creates, finds and reads blobs over libgit2 and the general object functions, and writes them
// out to disk. Export and checkout meet in streamBlob, which sends the bytes through a FileWriter
// with or without git's filters; only checkout loads filters, replaces links and sets the
// executable bits. A gBlob is the general object handle, so its git pointer is cast back to
// git_blob wherever libgit2 needs one.
const wchar_t kSource[] = L"objects/blob";

git_blob *gitBlob(gBlob *blob)
{
    return reinterpret_cast<git_blob *>(blob->git);
}

// libgit2's write stream into one of our file streams; it owns the file and
// the filter list.
struct FileWriter {
    // Must stay the first member: libgit2 hands the callbacks a git_writestream pointer, and they
    // cast it straight back to the FileWriter around it.
    git_writestream base;
    gStream *file;
    git_filter_list *filters;
};

int writerWrite(git_writestream *stream, const char *buffer, size_t length)
{
    FileWriter *self = reinterpret_cast<FileWriter *>(stream);
    // A short count is a failure too, as on a full disk. streamBlob later finds the EIO raised
    // here and does not put a git error over it.
    if (gStreamWrite(self->file, buffer, length) != length || gStreamError(self->file)) {
        gRaiseStdErr(EIO, nullptr);
        return -1;
    }
    return 0;
}

int writerClose(git_writestream *stream)
{
    FileWriter *self = reinterpret_cast<FileWriter *>(stream);
    // Buffered bytes may fail only now, so the result is taken before the stream is released.
    bool flushed = gStreamFlush(self->file) && !gStreamError(self->file);
    gStreamFree(self->file);
    // Keeps writerFree, which runs after this, from releasing the stream a second time.
    self->file = nullptr;
    return flushed ? 0 : -1;
}

void writerFree(git_writestream *stream)
{
    FileWriter *self = reinterpret_cast<FileWriter *>(stream);
    gStreamFree(self->file);
    git_filter_list_free(self->filters);
    self->file = nullptr;
    self->filters = nullptr;
}

// Sends the blob through the filters (none: the bytes as stored) into the
// opened file; the writer is released either way.
bool streamBlob(gBlob *blob, gStream *file, git_filter_list *filters)
{
    FileWriter writer = {{writerWrite, writerClose, writerFree}, file, filters};
    int rc = 0;
    if (filters) {
        // libgit2 calls writerWrite for the filtered output and then writerClose itself, so only
        // the unfiltered branch has to call writerClose by hand.
        rc = git_filter_list_stream_blob(filters, gitBlob(blob), &writer.base);
    } else {
        rc = writerWrite(&writer.base, (const char *)git_blob_rawcontent(gitBlob(blob)),
                         (size_t)git_blob_rawsize(gitBlob(blob)));
        if (rc == 0)
            rc = writerClose(&writer.base);
    }
    // Also covers a failed write in the unfiltered branch, where writerClose never ran and the
    // file is still open.
    writerFree(&writer.base);
    if (rc < 0 && gErrorClass() != gErrStd)
        gRaiseGitErr(rc, nullptr);
    return rc >= 0;
}

// A symbolic link whose target is the blob's content, as git stores links.
bool writeLink(gBlob *blob, const std::string &full, const wchar_t *target)
{
    // Built from pointer and length, because symlink needs a terminated string and blob content is
    // only measured by its size.
    std::string to((const char *)git_blob_rawcontent(gitBlob(blob)), (size_t)git_blob_rawsize(gitBlob(blob)));
    if (symlink(to.c_str(), full.c_str()) == 0)
        return true;
    gRaiseStdErr(errno, L"%s", target);
    return false;
}

// Executable where readable, as git gives an executable file; otherwise
// no one may execute it.
bool setExecutable(const std::string &full, const wchar_t *target, bool executable)
{
    struct stat status;
    if (stat(full.c_str(), &status) != 0) {
        gRaiseStdErr(errno, L"%s", target);
        return false;
    }
    mode_t mode = status.st_mode & 07777;
    // Each read bit, shifted down by two, becomes the execute bit of the same class: 0644 gives
    // 0755 and 0640 gives 0750. The other way, 0755 goes back to 0644.
    mode = executable ? mode | ((mode & 0444) >> 2) : mode & ~0111;
    if (chmod(full.c_str(), mode) == 0)
        return true;
    gRaiseStdErr(errno, L"%s", target);
    return false;
}

} // namespace

gBlob *gBlobNew(git_blob *git, gRepository *repository)
{
    return gObjectNew(reinterpret_cast<git_object *>(git), repository);
}

// Stores the bytes in the repository and then looks the new id up, so the result is an ordinary
// handle like that of gBlobByid. An empty blob still needs a non-null pointer, with length 0.
gBlob *gBlobCreate(gRepository *repository, const void *bytes, size_t length)
{
    if (!repository || !bytes) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_oid id;
    int rc = git_blob_create_from_buffer(&id, xRepositoryGit(repository), bytes, length);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogVcs);
        return nullptr;
    }
    return gBlobByid(repository, reinterpret_cast<const gOid *>(&id));
}

gBlob *gBlobByid(gRepository *repository, const gOid *id)
{
    return gObjectByid(repository, id, gOTypeBlob);
}

gBlob *gBlobByprefix(gRepository *repository, const gOid *id, size_t digits)
{
    return gObjectByprefix(repository, id, digits, gOTypeBlob);
}

gBlob *gBlobBypath(gObject *treeish, const wchar_t *path)
{
    return gObjectBypath(treeish, path, gOTypeBlob);
}

void gBlobFree(gBlob *blob)
{
    gObjectFree(blob);
}

const gOid *gBlobId(gBlob *blob)
{
    return gObjectId(blob);
}

gRepository *gBlobOwner(gBlob *blob)
{
    return gObjectOwner(blob);
}

// Zero stands for an empty blob as well as for a missing argument; only the raised error tells
// them apart.
uint64_t gBlobSize(gBlob *blob)
{
    if (!blob || !blob->git) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return (uint64_t)git_blob_rawsize(gitBlob(blob));
}

// The bytes belong to the libgit2 blob: they must not be freed and must not be used after the blob
// is released. Their length comes from gBlobSize.
const void *gBlobData(gBlob *blob)
{
    if (!blob || !blob->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return git_blob_rawcontent(gitBlob(blob));
}

// Writes the bytes as stored, with no filter. The path is used as given, not relative to the
// working folder, and parent folders are not created.
bool gBlobExport(gBlob *blob, const wchar_t *path, const wchar_t *mode)
{
    if (!blob || !blob->git || !path || !mode) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gStream *file = gFileStream(path, mode);
    return file && streamBlob(blob, file, nullptr);
}

// With mode 0 the permissions are left alone, and the blob of a symbolic link is written as a
// plain file holding the target text.
bool gBlobCheckout(gBlob *blob, const wchar_t *path)
{
    return xBlobCheckoutAs(blob, path, 0);
}

// The order matters: the parent folder, then whatever is in the way, then the contents, and the
// permissions last, once the stream is closed.
bool xBlobCheckoutAs(gBlob *blob, const wchar_t *path, uint32_t mode)
{
    const wchar_t *workdir = (blob && path) ? gRepositoryWorkdir(blob->repository) : nullptr;
    if (!workdir) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    wchar_t target[G_PATH_MAX], parent[G_PATH_MAX];
    if (!gPathBuild(target, workdir, path, nullptr) || !gPathRemoveName(parent, target))
        return false;
    if (!gDirMake(parent, true)) {
        if (gErrorClass() != gErrStd)
            gRaiseStdErr(errno, nullptr);
        return false;
    }
    // The relative path is what libgit2 matches against the repository's attributes to choose the
    // filters.
    const char *narrow = X_NARROW(path, kSource);
    std::string full = gStrsafeA(gStrtoutf8(target));
    if (!narrow || full.empty())
        return false;
    // A link in the way is replaced, never written through: the bytes would
    // land in whatever it points to.
    struct stat existing;
    // For a link, a plain file in the way is removed too, since symlink refuses an existing name.
    // In other cases lstat looks at the link itself, where stat would follow it. ENOENT is no
    // failure: the place is already free.
    if ((mode == GIT_FILEMODE_LINK || (lstat(full.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))) &&
        xIoUnlink(full.c_str()) != 0 && errno != ENOENT) {
        gRaiseStdErr(errno, L"%s", target);
        return false;
    }
    if (mode == GIT_FILEMODE_LINK)
        return writeLink(blob, full, target);
    gStream *file = gFileStream(target, L"wb+");
    if (!file)
        return false;
    git_filter_list *filters = nullptr;
    int rc = git_filter_list_load(&filters, xRepositoryGit(blob->repository), gitBlob(blob), narrow,
                                  GIT_FILTER_TO_WORKTREE, GIT_FILTER_DEFAULT);
    // streamBlob has not taken over the file yet, so it is released here. When no filter applies,
    // the load succeeds with a null list and the bytes go out as stored.
    if (rc < 0) {
        gStreamFree(file);
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return streamBlob(blob, file, filters) && (mode == 0 || setExecutable(full, target, mode == GIT_FILEMODE_BLOB_EXECUTABLE));
}

// Reads through the object database by id and not from the content already loaded. The database
// handle is released before returning, whether or not the stream opened.
gStream *gBlobLoad(gBlob *blob)
{
    if (!blob || !blob->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gOdb *odb = gOdbOpen(blob->repository);
    if (!odb)
        return nullptr;
    gStream *stream = xOdbOpenStream(odb, gBlobId(blob));
    gOdbFree(odb);
    return stream;
}
