// Object handles, type numbers and the octet form of single objects.
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "objects/odb.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/object";

struct TypeName {
    gOType type;
    const wchar_t *name;
};

// Searched in both directions, by type in gOTypeName and by name in gOTypeId. "any" and "bad" are
// names here too, so a caller that needs a storable type must rule both out after the lookup, as
// gObjectImport does.
const TypeName kTypeNames[] = {
    {gOTypeCommit, L"commit"}, {gOTypeTree, L"tree"}, {gOTypeBlob, L"blob"},
    {gOTypeTag, L"tag"},       {gOTypeAny, L"any"},   {gOTypeBad, L"bad"},
};

// The cast copies nothing and holds only while gOid keeps its raw id bytes laid out as git_oid
// does.
const git_oid *gitId(const gOid *id)
{
    return reinterpret_cast<const git_oid *>(id);
}

// Rests on libgit2 numbering commit, tree, blob and tag consecutively from 1 to 4; its "any" and
// "invalid" are negative and fall outside.
bool isStoredType(git_object_t type)
{
    return type >= GIT_OBJECT_COMMIT && type <= GIT_OBJECT_TAG;
}

// Wraps a looked-up libgit2 object, or raises its error.
gObject *wrapLookup(int rc, git_object *git, gRepository *repository)
{
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    // gObjectNew takes the libgit2 object over only when it succeeds, so after a null result it is
    // still ours to free.
    gObject *object = gObjectNew(git, repository);
    if (!object)
        git_object_free(git);
    return object;
}

} // namespace

// A type without an entry gives "bad", so the result is not null and gObjectExport can convert it
// without a check.
const wchar_t *gOTypeName(gOType type)
{
    for (const TypeName &entry : kTypeNames)
        if (entry.type == type)
            return entry.name;
    return L"bad";
}

// The comparison is exact, case included. Null is accepted and gives the bad type, which lets
// gObjectImport pass on a failed conversion without testing it.
gOType gOTypeId(const wchar_t *name)
{
    if (!name)
        return gOTypeBad;
    for (const TypeName &entry : kTypeNames)
        if (std::wcscmp(entry.name, name) == 0)
            return entry.type;
    return gOTypeBad;
}

// On success the handle owns git and only borrows the repository, which must therefore outlive it.
// On a null result the caller still owns git.
gObject *gObjectNew(git_object *git, gRepository *repository)
{
    if (!git || !repository || !isStoredType(git_object_type(git))) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gObject *object = (gObject *)gCalloc(1, sizeof(gObject));
    if (!object) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    object->git = git;
    object->repository = repository;
    return object;
}

void gObjectFree(gObject *object)
{
    if (!object)
        return;
    if (!object->git || !isStoredType(git_object_type(object->git))) {
        X_INVALID_ARGS(kSource);
        return;
    }
    git_object_free(object->git);
    gFree(object);
}

// The cast needs gOType to use libgit2's numbers for the four stored types; the lookups below
// depend on the same match in the other direction.
gOType gObjectType(gObject *object)
{
    if (!object || !object->git) {
        X_INVALID_ARGS(kSource);
        return gOTypeBad;
    }
    git_object_t type = git_object_type(object->git);
    return isStoredType(type) ? (gOType)type : gOTypeBad;
}

// Compares for equality, so gOTypeAny is no wildcard here as it is in the lookups.
bool gObjectIsA(gObject *object, gOType type)
{
    if (!object || !object->git) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gObjectType(object) == type;
}

bool gObjectIsBlob(gObject *object)
{
    return gObjectIsA(object, gOTypeBlob);
}

bool gObjectIsTree(gObject *object)
{
    return gObjectIsA(object, gOTypeTree);
}

bool gObjectIsCommit(gObject *object)
{
    return gObjectIsA(object, gOTypeCommit);
}

bool gObjectIsTag(gObject *object)
{
    return gObjectIsA(object, gOTypeTag);
}

// The id lies inside the libgit2 object: it is valid until gObjectFree and must be copied to be
// kept longer.
const gOid *gObjectId(gObject *object)
{
    if (!object || !object->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return reinterpret_cast<const gOid *>(git_object_id(object->git));
}

gRepository *gObjectOwner(gObject *object)
{
    if (!object) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return object->repository;
}

gObject *gObjectByid(gRepository *repository, const gOid *id, gOType type)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // The type acts as a filter: an object of another type fails the lookup just as a missing one
    // does, and wrapLookup raises the error.
    int rc = git_object_lookup(&git, xRepositoryGit(repository), gitId(id), (git_object_t)type);
    return wrapLookup(rc, git, repository);
}

gObject *gObjectByprefix(gRepository *repository, const gOid *id, size_t digits, gOType type)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // The digits are hex digits, not bytes, so 7 of them cover three and a half bytes of the id. A
    // prefix that several objects share fails as ambiguous instead of picking one.
    int rc = git_object_lookup_prefix(&git, xRepositoryGit(repository), gitId(id), digits, (git_object_t)type);
    return wrapLookup(rc, git, repository);
}

gObject *gObjectBypath(gObject *treeish, const wchar_t *path, gOType type)
{
    if (!treeish || !treeish->git || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(path, kSource);
    if (!narrow)
        return nullptr;
    git_object *git = nullptr;
    // libgit2 first peels the object to a tree, so a commit or a tag of one serves as the starting
    // point too. The result belongs to the repository of that starting object.
    int rc = git_object_lookup_bypath(&git, treeish->git, narrow, (git_object_t)type);
    return wrapLookup(rc, git, treeish->repository);
}

bool gObjectExists(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_odb *odb = nullptr;
    int rc = git_repository_odb(&odb, xRepositoryGit(repository));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogVcs);
        return false;
    }
    // Absence is an ordinary answer here and raises nothing; false comes with an error only for
    // bad arguments or when the database cannot be opened.
    bool exists = git_odb_exists(odb, gitId(id)) == 1;
    git_odb_free(odb);
    return exists;
}

gObject *gObjectDup(gObject *object)
{
    if (!object || !object->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // The copy has a handle and a libgit2 reference of its own, so both handles need their own
    // gObjectFree, in either order.
    int rc = git_object_dup(&git, object->git);
    return wrapLookup(rc, git, object->repository);
}

gObject *gObjectPeel(gObject *object, gOType type)
{
    if (!object || !object->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // Follows links until the type is reached, for example from a tag to its commit and on to the
    // commit's tree. The handle passed in stays with the caller.
    int rc = git_object_peel(&git, object->git, (git_object_t)type);
    return wrapLookup(rc, git, object->repository);
}

gStream *gObjectExport(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gOdb *odb = gOdbOpen(repository);
    if (!odb)
        return nullptr;
    // Asked first so that a missing id is raised as not found, before the header reads below could
    // fail on it.
    if (!gOdbExists(odb, id)) {
        gOdbFree(odb);
        gRaiseNotFound(nullptr);
        return nullptr;
    }
    gStream *stream = nullptr;
    gOType type = xOdbObjectType(odb, id);
    uint64_t size = gOdbObjectSize(odb, id);
    if (type == gOTypeBad) {
        // The header could not be read; its error is raised.
    } else if (size > UINT32_MAX) {
        // The octet form keeps the size in 32 bits: 4294967295 bytes still fit, one more is
        // refused rather than cut off.
        gRaiseOutOfRange(nullptr);
    } else if ((stream = gTempStream()) != nullptr) {
        char *name = gStrduptoutf8(gOTypeName(type));
        // The parts go out as id, type name, size and content, the order in which gObjectImport
        // reads them. The chain on ok stops at the first failure, a failed name conversion
        // included, so nothing is written after a broken part.
        bool ok = name && gStreamWrite(stream, id->id, sizeof id->id) == sizeof id->id && !gStreamError(stream);
        ok = ok && gStreamWrStringA(stream, name) != 0 && !gStreamError(stream);
        ok = ok && gStreamWrUInt32(stream, (uint32_t)size) == 4 && !gStreamError(stream);
        // Rewound so that the caller's first read starts at the id.
        ok = ok && xOdbReadStream(odb, id, stream) && gStreamRewind(stream);
        gFree(name);
        if (!ok) {
            gStreamFree(stream);
            stream = nullptr;
        }
    }
    gOdbFree(odb);
    return stream;
}

// Takes in what gObjectExport writes. The id in front is only a claim, compared with the one the
// database computes from the content; out is left untouched unless the two agree.
bool gObjectImport(gOid *out, gRepository *repository, gStream *stream)
{
    if (!repository || !stream) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gOdb *odb = gOdbOpen(repository);
    if (!odb)
        return false;
    gOid claimed;
    // Starts as null because the gFree at the end also runs when the read fails before a name
    // arrives.
    char *name = nullptr;
    uint32_t size = 0;
    bool ok = gStreamRead(stream, claimed.id, sizeof claimed.id) == sizeof claimed.id && !gStreamError(stream);
    ok = ok && gStreamRdStringA(stream, &name) != 0 && !gStreamError(stream);
    ok = ok && gStreamRdUInt32(stream, &size) == 4 && !gStreamError(stream);
    if (!ok) {
        gRaiseStdErr(EIO, nullptr);
    } else {
        wchar_t *wideName = gStrdupfromutf8(name);
        gOType type = gOTypeId(wideName);
        gFree(wideName);
        gOid stored;
        // The type is tested before the write, so an unknown name or "any" does not reach the
        // database. The size read above is passed on as the declared length of the content.
        ok = type != gOTypeBad && type != gOTypeAny && gOdbWriteStream(&stored, odb, type, size, stream);
        if (ok && !gOidIsEqual(&stored, &claimed)) {
            gRaiseInvalidArgs(L"the object is %s, not %s", gOidToStr(&stored), gOidToStr(&claimed));
            ok = false;
        } else if (ok && out) {
            *out = stored;
        } else if (!ok && (type == gOTypeBad || type == gOTypeAny)) {
            // A failed gOdbWriteStream has raised its own error, so only a type name that was
            // refused before the call needs one here.
            gRaiseInvalidArgs(nullptr);
        }
    }
    gFree(name);
    gOdbFree(odb);
    return ok;
}
