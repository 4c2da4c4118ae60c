// Objects and packs received by the server: checked whole before any of
// them becomes visible in the repository.
#include <git2.h>
#include <git2/sys/odb_backend.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/buffer.h"
#include "common/failure.h"
#include "common/utf8.h"
#include "objects/objectcheck.h"
#include "objects/packframes.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/objectreceive";
const uint64_t kFrameBuffer = 2097152;

// Turns a libgit2 result into a truth value, so that calls can be chained and the first failure
// stops the rest.
bool xGit(int rc)
{
    if (!xGitFailed(rc))
        return true;
    X_LOG_FAILURE(kSource);
    return false;
}

// Releases the database on every return path; git_odb_free accepts the null of a holder that was
// not filled. A copy would free the same reference twice, so hand on the pointer, not the holder.
struct xOdbHolder {
    git_odb *git = nullptr;
    ~xOdbHolder() { git_odb_free(git); }
};

// Lets through only the four types that can be stored. A null name gives the invalid type, which
// is how xObjectImportChecked passes on a header that could not be read.
git_object_t xTypeNamed(const char *name)
{
    git_object_t type = name ? git_object_string2type(name) : GIT_OBJECT_INVALID;
    return type == GIT_OBJECT_COMMIT || type == GIT_OBJECT_TREE || type == GIT_OBJECT_BLOB || type == GIT_OBJECT_TAG
               ? type
               : GIT_OBJECT_INVALID;
}

bool xReadExactly(gStream *stream, std::string &bytes, uint64_t count)
{
    bytes.resize(static_cast<size_t>(count));
    if (count > 0 && (gStreamRead(stream, &bytes[0], count) != count || gStreamError(stream))) {
        gRaiseStdErr(EIO, L"%s", L"a short object");
        return false;
    }
    char more;
    // Probes for one byte more, so the object must end the stream: with a size of 5 and six bytes
    // sent, the sixth is read here and the object is refused.
    if (gStreamRead(stream, &more, 1) != 0) {
        gRaiseInvalidArgs(L"%s", L"bytes after the object");
        return false;
    }
    return true;
}

// The folder "objects" of the repository, with "/" at its end.
std::string xObjectsFolder(gRepository *repository)
{
    // git_repository_path ends in "/", so no separator is added.
    return std::string(git_repository_path(xRepositoryGit(repository))) + "objects/";
}

// A folder of its own below the object store for a pack being received,
// removed with whatever is left in it.
struct xIncoming {
    std::string path;
    explicit xIncoming(const std::string &objects)
    {
        // Lying below the object store keeps the folder on the same file system, which the renames
        // in xPackPublished need. mkdtemp replaces the six X in place, so the pattern then holds
        // the real name.
        std::string pattern = objects + "incoming-XXXXXX";
        if (mkdtemp(&pattern[0]))
            path = pattern;
    }
    // Runs after a success too, when the pack and its index have been moved out already. An empty
    // path means that no folder was made.
    ~xIncoming()
    {
        if (path.empty())
            return;
        const wchar_t *wide = gStrfromutf8(path.c_str());
        if (wide)
            gDirRemove(wide, true, true);
    }
};

bool xPackObjectsChecked(git_odb *received, git_odb *repository)
{
    // git_odb_foreach takes a plain function pointer, so its callback cannot capture; both
    // databases reach it through the payload instead.
    struct Walk {
        git_odb *received;
        git_odb *repository;
    } walk = {received, repository};
    int rc = git_odb_foreach(
        received,
        [](const git_oid *id, void *payload) {
            auto *walk = static_cast<Walk *>(payload);
            git_odb_object *object = nullptr;
            if (git_odb_read(&object, walk->received, id) < 0)
                return -1;
            // The data belongs to the object read above, which may be freed only after the check.
            // The pack is asked before the repository, so objects that arrive together may refer
            // to each other in any order.
            bool checked = xObjectContentChecked(
                git_odb_object_type(object), static_cast<const char *>(git_odb_object_data(object)),
                git_odb_object_size(object), [walk](const git_oid &named) {
                    return git_odb_exists(walk->received, &named) || git_odb_exists(walk->repository, &named);
                });
            git_odb_object_free(object);
            // A value other than 0 stops the walk, so the first refused object decides and its
            // reason stays the one raised.
            return checked ? 0 : -1;
        },
        &walk);
    return rc == 0;
}

// Moves the checked pack into the store: the index last, so that the pack
// is complete whenever it can be found.
bool xPackPublished(const std::string &from, const std::string &objects, const std::string &name)
{
    std::string folder = objects + "pack/";
    std::string stem = "pack-" + name;
    const wchar_t *wide = gStrfromutf8(folder.c_str());
    if (!wide || !gDirMake(wide, true))
        return false;
    for (const char *suffix : {".pack", ".idx"}) {
        std::string source = from + "/" + stem + suffix;
        std::string target = folder + stem + suffix;
        if (rename(source.c_str(), target.c_str()) != 0) {
            gRaiseStdErr(errno, L"%hs", target.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

// The steps are ordered so that the write comes last: the content is read whole, hashed without
// being stored, compared with the claimed id and checked, and a failure at any of these returns
// before git_odb_write.
bool xObjectImportChecked(gOid *out, gRepository *repository, gStream *stream)
{
    if (!repository || !stream)
        return X_INVALID_ARGS(kSource);
    xOdbHolder odb;
    if (!xGit(git_repository_odb(&odb.git, xRepositoryGit(repository))))
        return false;
    git_oid claimed;
    char *name = nullptr;
    uint32_t size = 0;
    bool read = gStreamRead(stream, claimed.id, GIT_OID_RAWSZ) == GIT_OID_RAWSZ && !gStreamError(stream) &&
                gStreamRdStringA(stream, &name) != 0 && !gStreamError(stream) &&
                gStreamRdUInt32(stream, &size) == 4 && !gStreamError(stream);
    // The name is looked at only after a complete header; otherwise null leads to the invalid type
    // and the common refusal below.
    git_object_t type = xTypeNamed(read ? name : nullptr);
    gFree(name);
    std::string content;
    if (!read || type == GIT_OBJECT_INVALID) {
        gRaiseInvalidArgs(L"%s", L"not an object in octets");
        X_LOG_FAILURE(kSource);
        return false;
    }
    if (!xReadExactly(stream, content, size)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    git_oid id;
    if (!xGit(git_odb_hash(&id, content.data(), content.size(), type)))
        return false;
    if (!git_oid_equal(&id, &claimed)) {
        char hashed[GIT_OID_HEXSZ + 1], named[GIT_OID_HEXSZ + 1];
        git_oid_tostr(hashed, sizeof hashed, &id);
        git_oid_tostr(named, sizeof named, &claimed);
        gRaiseInvalidArgs(L"the object is %hs, not %hs", hashed, named);
        X_LOG_FAILURE(kSource);
        return false;
    }
    git_odb *store = odb.git;
    if (!xObjectContentChecked(type, content.data(), content.size(),
                               [store](const git_oid &named) { return git_odb_exists(store, &named) != 0; }))
        return false;
    git_oid written;
    if (!xGit(git_odb_write(&written, store, content.data(), content.size(), type)))
        return false;
    if (out)
        std::memcpy(out, written.id, GIT_OID_RAWSZ);
    return true;
}

bool xPackReceiveChecked(gRepository *repository, gStream *stream)
{
    if (!repository || !stream)
        return X_INVALID_ARGS(kSource);
    xOdbHolder odb;
    if (!xGit(git_repository_odb(&odb.git, xRepositoryGit(repository))))
        return false;
    std::string objects = xObjectsFolder(repository);
    // From here on, every return removes the folder together with what the indexer has put there.
    xIncoming incoming(objects);
    if (incoming.path.empty()) {
        gRaiseStdErr(errno, L"%hs", objects.c_str());
        X_LOG_FAILURE(kSource);
        return false;
    }
    // The indexer's own connectivity check (verify) leaks in libgit2 1.5
    // when it refuses a pack; every object is parsed and its links checked
    // below instead.
    git_indexer_options options = GIT_INDEXER_OPTIONS_INIT;
    git_indexer *indexer = nullptr;
    // The indexer gets the repository's database so that it can fetch the bases of deltas that the
    // pack refers to but does not contain.
    if (!xGit(git_indexer_new(&indexer, incoming.path.c_str(), 0, odb.git, &options)))
        return false;
    gBuffer *buffer = gBufferNew(gBufferBytes, kFrameBuffer);
    git_indexer_progress progress = {};
    // Without a buffer this stays at -1 and nothing is read.
    int appended = buffer ? 0 : -1;
    bool read = buffer && xPackReadFrames(stream, buffer, [&](const void *bytes, size_t count) {
                    // The first failing code is kept and later frames are no longer appended, so
                    // xGit below sees the error that came first.
                    if (appended == 0)
                        appended = git_indexer_append(indexer, bytes, count, &progress);
                });
    gBufferFree(buffer);
    // Evaluated from left to right: the commit, which completes the pack and writes its index,
    // runs only when all frames were read and appended.
    bool indexed = read && xGit(appended) && xGit(git_indexer_commit(indexer, &progress));
    // Copied before the indexer is freed, because the name belongs to it.
    std::string name = indexed ? git_indexer_name(indexer) : "";
    git_indexer_free(indexer);
    if (!indexed)
        return false;
    // Declared after the incoming folder and therefore destroyed before it, so the pack is closed
    // by the time its files are removed.
    xOdbHolder received;
    git_odb_backend *backend = nullptr;
    std::string index = incoming.path + "/pack-" + name + ".idx";
    // A new database with this one pack as its only backend makes the walk visit the received
    // objects and no others. Once added, the backend belongs to the database and is freed with it.
    if (!xGit(git_odb_new(&received.git)) || !xGit(git_odb_backend_one_pack(&backend, index.c_str())) ||
        !xGit(git_odb_add_backend(received.git, backend, 1)))
        return false;
    if (!xPackObjectsChecked(received.git, odb.git))
        return false;
    // Reached only when every object has passed; until then the pack lies outside the folder where
    // the repository looks for packs.
    if (!xPackPublished(incoming.path, objects, name)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}
