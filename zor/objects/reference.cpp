// References: handles over libgit2 references and the library's rules for
// reference names.
#include "objects/writers.h"
#include "objects/reference.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Wraps libgit2 references in heap handles that borrow their repository, and answers questions
// about reference names held as wide text. Lookups and creations end in wrap and gReferenceNew,
// which take over the libgit2 reference, so a caller frees the one handle it gets with
// gReferenceFree. Creating, deleting, moving HEAD and setting a direct target run under an
// xWriterHold and succeed only once xWriteSettled agrees. The gRefname functions work on text
// alone or on text and a repository, and gRefnameResolve is what the HEAD questions rest on.
const wchar_t kSource[] = L"objects/reference";
// Counted in characters with the terminator. A buffer handed to gRefnameNormalize, gRefnameResolve
// or gRefnameHead must have this much room, since those functions take no size.
const size_t kNameSize = 1024;
// Counts lookups, not links: fifteen symbolic references ending in a direct one still resolve,
// while a sixteenth symbolic one gives ELOOP.
const int kResolveLimit = 16;

// Wraps a libgit2 reference; on failure the reference is released.
gReference *wrap(git_reference *git, gRepository *repository)
{
    // gReferenceNew takes over the libgit2 reference only when it succeeds, so after a failure it
    // is still ours to release, once.
    gReference *reference = gReferenceNew(git, repository);
    if (!reference)
        git_reference_free(git);
    return reference;
}

bool startsWith(const wchar_t *name, const wchar_t *prefix)
{
    // A name equal to the prefix counts as well, and a null name is simply false, with no error
    // raised.
    return name && gStrncmpW(name, prefix, gStrlenW(prefix)) == 0;
}

bool copyName(wchar_t *dst, const wchar_t *name)
{
    // The terminator needs the last place: 1023 characters fit, 1024 raise out of range and leave
    // the destination untouched.
    if (gStrlenW(name) >= kNameSize) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    gStrcpyW(dst, name);
    return true;
}

// The shared path of gReferenceCreate and gReferenceSymlink. The callable only makes the libgit2
// reference; holding the writer, relaxing the object check, settling and wrapping happen here in
// that order.
template <typename Create>
gReference *createLoose(gRepository *repository, const std::string &name, Create create)
{
    git_reference *git = nullptr;
    xWriterHold writer(repository);
    int rc = xCreateUnchecked([&] { return create(&git); });
    if (xGitFailed(rc))
        return nullptr;
    // At this point libgit2 has already made the reference, yet the caller gets null if the write
    // does not settle, so the libgit2 handle must be dropped here.
    if (!xWriteSettled(repository, name.c_str())) {
        git_reference_free(git);
        return nullptr;
    }
    return wrap(git, repository);
}

// Gives the four namespace questions one null check and turns the int answer of libgit2 into a
// bool.
bool inNameSpace(gReference *reference, int (*test)(const git_reference *))
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return test(reference->git);
}

} // namespace

// Runs a creation with libgit2's strict object check off, so that a reference may name an object
// the repository does not hold. The setting belongs to the whole process, hence the one static
// lock: without it, one thread could switch the check back on in the middle of another's creation.
// The callable must not call this function again, as the mutex is not recursive.
int xCreateUnchecked(const std::function<int()> &create)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
    int rc = create();
    // Strictness is switched on whatever it was before, so a caller that had turned it off finds
    // it on afterwards.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 1);
    return rc;
}

const wchar_t *gReftypeName(int type)
{
    switch (type) {
    case gReftypeDirect:
        return L"direct";
    case gReftypeSymbolic:
        return L"symbolic";
    case gReftypeAny:
        return L"any";
    default:
        return L"<unknown>";
    }
}

// On success the handle owns the libgit2 reference and borrows the repository; on failure the
// libgit2 reference stays with the caller.
gReference *gReferenceNew(git_reference *git, gRepository *repository)
{
    if (!git || !repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The zeroed record matters: null in symbolic and path means "not filled yet" to the functions
    // that fill them on first use.
    gReference *reference = (gReference *)gCalloc(1, sizeof(gReference));
    if (reference)
        reference->name = gStrdupfromutf8(git_reference_name(git));
    if (!reference || !reference->name) {
        gFree(reference);
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    reference->git = git;
    reference->owner = repository;
    return reference;
}

// Only the libgit2 reference and the name are carried over; the copy starts with its lazily filled
// texts empty and shares the borrowed repository.
gReference *gReferenceDup(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_reference *git = nullptr;
    int rc = git_reference_dup(&git, reference->git);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogVcs);
        return nullptr;
    }
    return wrap(git, reference->owner);
}

// Accepts null, which gReferenceForeach relies on when wrapping failed. The name, path and target
// pointers handed out by this handle end with it; the owner is left alone.
void gReferenceFree(gReference *reference)
{
    if (!reference)
        return;
    git_reference_free(reference->git);
    gFree(reference->name);
    gFree(reference->symbolic);
    gFree(reference->path);
    gFree(reference);
}

gRepository *gReferenceOwner(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return reference->owner;
}

gReference *gReferenceCreate(gRepository *repository, const wchar_t *name, const gOid *id, bool force)
{
    if (!repository || !gStrvalidW(name) || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    std::string narrow = gStrtoutf8(name);
    return createLoose(repository, narrow, [&](git_reference **out) {
        return git_reference_create(out, xRepositoryGit(repository), narrow.c_str(), (const git_oid *)id, force, "");
    });
}

gReference *gReferenceSymlink(gRepository *repository, const wchar_t *name, const wchar_t *target, bool force)
{
    if (!repository || !gStrvalidW(name) || !gStrvalidW(target)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Both copies must outlive createLoose, because the callable reads them by reference; they are
    // freed on success and failure alike.
    char *narrowName = gStrduptoutf8(name);
    char *narrowTarget = gStrduptoutf8(target);
    gReference *reference = nullptr;
    if (narrowName && narrowTarget) {
        reference = createLoose(repository, narrowName, [&](git_reference **out) {
            return git_reference_symbolic_create(out, xRepositoryGit(repository), narrowName, narrowTarget, force,
                                                 "");
        });
    } else {
        X_NO_MEMORY(kSource);
    }
    gFree(narrowName);
    gFree(narrowTarget);
    return reference;
}

bool gReferenceDelete(gRepository *repository, const wchar_t *name)
{
    gReference *reference = gReferenceLookup(repository, name);
    if (!reference)
        return false;
    bool deleted;
    {
        xWriterHold writer(repository);
        std::string narrow = git_reference_name(reference->git);
        deleted = !xGitFailed(git_reference_delete(reference->git)) && xWriteSettled(repository, narrow.c_str(), true);
    }
    gReferenceFree(reference);
    return deleted;
}

// The handle is the reference HEAD leads to, named for instance refs/heads/main; only a detached
// HEAD comes back under its own name. A branch without commits is a failure here, whereas
// gRefnameHead still gives its name.
gReference *gReferenceHead(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_reference *git = nullptr;
    if (xGitFailed(git_repository_head(&git, xRepositoryGit(repository))))
        return nullptr;
    return wrap(git, repository);
}

bool gReferenceSetHead(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    xWriterHold writer(repository);
    // What gets written is HEAD, not the named reference, so HEAD is the name to settle.
    return !xGitFailed(git_repository_set_head(xRepositoryGit(repository), gStrtoutf8(name))) &&
           xWriteSettled(repository, "HEAD");
}

// Takes a full name: "main" is not expanded to refs/heads/main, which is the work of
// gReferenceDwim. A symbolic reference is returned as itself, not followed.
gReference *gReferenceLookup(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Out of memory is no "not found": callers take that for a reference
    // that does not exist.
    const char *narrow = X_NARROW(name, kSource);
    git_reference *git = nullptr;
    if (!narrow || xGitFailed(git_reference_lookup(&git, xRepositoryGit(repository), narrow)))
        return nullptr;
    return wrap(git, repository);
}

gReference *gReferenceLookupResolved(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(name, kSource);
    git_reference *git = nullptr;
    if (!narrow || xGitFailed(git_reference_lookup(&git, xRepositoryGit(repository), narrow)))
        return nullptr;
    git_reference *resolved = nullptr;
    int rc = git_reference_resolve(&resolved, git);
    // The first reference has served its purpose whether or not resolving worked, so it is
    // released before the result is checked. The handle returned bears the name at the end of the
    // chain, not the one asked for.
    git_reference_free(git);
    if (xGitFailed(rc))
        return nullptr;
    return wrap(resolved, repository);
}

// Expands a short name by git's own search order, in which tags come before branches: with both a
// tag and a branch "v1", the tag is found.
gReference *gReferenceDwim(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(name, kSource);
    git_reference *git = nullptr;
    if (!narrow || xGitFailed(git_reference_dwim(&git, xRepositoryGit(repository), narrow)))
        return nullptr;
    return wrap(git, repository);
}

bool gReferenceExists(gRepository *repository, const wchar_t *name)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_reference *git = nullptr;
    // A lookup that fails for whatever reason counts as "does not exist", and the libgit2 error is
    // not raised.
    if (git_reference_lookup(&git, xRepositoryGit(repository), gStrtoutf8(name)) < 0)
        return false;
    git_reference_free(git);
    return true;
}

bool xRefnameIsHidden(const char *name)
{
    // Only the last component counts: "refs/heads/.x" and ".x" are hidden, "refs/.a/b" is not.
    const char *last = name ? strrchr(name, '/') : nullptr;
    return name && (last ? last[1] : name[0]) == '.';
}

// The callback borrows each handle for the length of the call and must copy what it wants to keep.
// Its false ends the walk and makes the result false too, so true means that the iterator was run
// to its end.
bool gReferenceForeach(gRepository *repository, gReferenceForeachFn callback, void *user)
{
    if (!repository || !callback) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_reference_iterator *iterator = nullptr;
    if (git_reference_iterator_new(&iterator, xRepositoryGit(repository)) < 0)
        return false;
    git_reference *git = nullptr;
    int rc;
    bool going = true;
    while (going && (rc = git_reference_next(&git, iterator)) == 0) {
        if (xRefnameIsHidden(git_reference_name(git))) {
            git_reference_free(git);
            continue;
        }
        gReference *reference = wrap(git, repository);
        going = reference && callback(reference, user);
        gReferenceFree(reference);
    }
    git_reference_iterator_free(iterator);
    // rc is looked at only while going is true, when the loop can have ended only by a fresh
    // answer of git_reference_next; anything but GIT_ITEROVER is an error.
    return going && rc == GIT_ITEROVER;
}

// Joins the repository path and the name without looking at the disk, so a packed reference gets a
// path with no file behind it. The text belongs to the handle.
const wchar_t *gReferencePath(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!reference->path) {
        wchar_t path[kNameSize];
        if (!gPathBuild(path, gRepositoryPath(reference->owner), reference->name, nullptr))
            return nullptr;
        reference->path = gStrdupW(path);
        if (!reference->path)
            X_NO_MEMORY(kSource);
    }
    return reference->path;
}

const wchar_t *gReferenceName(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return reference->name;
}

// Points into the handle's own name, so it must not be freed and ends with the handle.
const wchar_t *gReferenceShorthand(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gRefnameShorthand(reference->name);
}

int gReferenceType(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return gReftypeNone;
    }
    switch (git_reference_type(reference->git)) {
    case GIT_REFERENCE_DIRECT:
        return gReftypeDirect;
    case GIT_REFERENCE_SYMBOLIC:
        return gReftypeSymbolic;
    default:
        return gReftypeNone;
    }
}

bool gReferenceIsSymbolic(gReference *reference)
{
    return gReferenceType(reference) == gReftypeSymbolic;
}

bool gReferenceIsDirect(gReference *reference)
{
    return gReferenceType(reference) == gReftypeDirect;
}

// Wants a direct reference; a symbolic one is an argument error and needs gReferenceResolveTarget.
// The id lies inside the libgit2 reference and is lost when gReferenceSetTarget replaces that.
const gOid *gReferenceTarget(gReference *reference)
{
    if (!reference || git_reference_type(reference->git) != GIT_REFERENCE_DIRECT) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return (const gOid *)git_reference_target(reference->git);
}

const gOid *gReferenceResolveTarget(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_reference *resolved = nullptr;
    if (xGitFailed(git_reference_resolve(&resolved, reference->git)))
        return nullptr;
    // The id lives inside the resolved reference, which is freed next, so it is copied into the
    // handle. Another call overwrites it.
    gMemcpy(&reference->resolved, git_reference_target(resolved), sizeof(gOid));
    git_reference_free(resolved);
    // A zero id becomes null without an error being raised.
    return gOidIsZero(&reference->resolved) ? nullptr : &reference->resolved;
}

gObject *gReferencePeelTarget(gReference *reference, gOType type)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_object *git = nullptr;
    if (xGitFailed(git_reference_peel(&git, reference->git, (git_object_t)type)))
        return nullptr;
    // As with references, the new object owns the libgit2 one only on success, so a failure
    // releases it here.
    gObject *object = gObjectNew(git, reference->owner);
    if (!object) {
        git_object_free(git);
        X_LOG_FAILURE(kSource);
    }
    return object;
}

// Gives the immediate target only; when that is symbolic too, the chain is not followed.
const wchar_t *gReferenceSymbolic(gReference *reference)
{
    if (!reference || git_reference_type(reference->git) != GIT_REFERENCE_SYMBOLIC) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!reference->symbolic) {
        reference->symbolic = gStrdupfromutf8(git_reference_symbolic_target(reference->git));
        if (!reference->symbolic)
            X_NO_MEMORY(kSource);
    }
    return reference->symbolic;
}

bool gReferenceIsHead(gReference *reference)
{
    if (!reference) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gRefnameIsHead(reference->owner, reference->name);
}

bool gReferenceIsBranch(gReference *reference)
{
    return inNameSpace(reference, git_reference_is_branch);
}

bool gReferenceIsTag(gReference *reference)
{
    return inNameSpace(reference, git_reference_is_tag);
}

bool gReferenceIsNote(gReference *reference)
{
    return inNameSpace(reference, git_reference_is_note);
}

bool gReferenceIsRemote(gReference *reference)
{
    return inNameSpace(reference, git_reference_is_remote);
}

bool gReferenceSetTarget(gReference *reference, const gOid *id)
{
    if (!reference || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_reference *moved = nullptr;
    xWriterHold writer(reference->owner);
    if (xGitFailed(git_reference_set_target(&moved, reference->git, (const git_oid *)id, nullptr)))
        return false;
    // libgit2 returns a new reference instead of altering the old one. The swap comes after its
    // success, so a refused move leaves the handle as it was, and before settling, so the handle
    // owns the new reference either way.
    git_reference_free(reference->git);
    reference->git = moved;
    return xWriteSettled(reference->owner, git_reference_name(moved));
}

bool gReferenceSetSymbolic(gReference *reference, const wchar_t *target)
{
    if (!reference || !gStrvalidW(target)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_reference *moved = nullptr;
    if (xGitFailed(git_reference_symbolic_set_target(&moved, reference->git, gStrtoutf8(target), nullptr)))
        return false;
    git_reference_free(reference->git);
    reference->git = moved;
    return true;
}

bool gRefnameNormalize(wchar_t *dst, const wchar_t *name)
{
    if (!dst || !name) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // libgit2 refuses a name with a leading slash, so "/refs/heads/main" passes only because the
    // slash is dropped first.
    while (*name == L'/')
        ++name;
    char normalized[kNameSize];
    int rc = git_reference_normalize_name(normalized, sizeof(normalized), gStrtoutf8(name),
                                          GIT_REFERENCE_FORMAT_ALLOW_ONELEVEL |
                                              GIT_REFERENCE_FORMAT_REFSPEC_SHORTHAND);
    if (xGitFailed(rc))
        return false;
    const wchar_t *wide = gStrfromutf8(normalized);
    return wide && copyName(dst, wide);
}

const wchar_t *gRefnameShorthand(const wchar_t *name)
{
    if (!name) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // "refs/" has to come last, or it would match first and turn refs/heads/main into
    // "heads/main". As ordered, the results are "main", "origin/main" for
    // refs/remotes/origin/main, and "notes/commits" for refs/notes/commits.
    for (const wchar_t *prefix : {L"refs/heads/", L"refs/remotes/", L"refs/tags/", L"refs/"}) {
        if (startsWith(name, prefix))
            return name + gStrlenW(prefix);
    }
    return name;
}

// Stricter than git, which allows "#" and "%". A one-part name must be in capitals, so "HEAD"
// passes and "main" does not. A bad name raises nothing here; callers do that.
bool gRefnameIsValid(const wchar_t *name)
{
    if (!gStrvalidW(name) || gStrpbrkW(name, L"#%"))
        return false;
    int valid = 0;
    const char *narrow = gStrtoutf8(name);
    return narrow && git_reference_name_is_valid(&valid, narrow) == 0 && valid;
}

// Follows symbolic references by name and writes the destination only on success. With HEAD on
// main, the first lookup yields refs/heads/main, the second finds it direct and copies that name
// out.
bool gRefnameResolve(wchar_t *dst, gRepository *repository, const wchar_t *name)
{
    if (!dst || !repository || !gRefnameIsValid(name)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    wchar_t current[kNameSize];
    if (!copyName(current, name))
        return false;
    for (int step = 0; step < kResolveLimit; ++step) {
        git_reference *git = nullptr;
        int rc = git_reference_lookup(&git, xRepositoryGit(repository), gStrtoutf8(current));
        if (rc < 0) {
            // Raising comes first because gErrorClass reads the class from the raised error. A
            // missing HEAD still fails, as it lacks the "refs/" prefix.
            gRaiseGitErr(rc, nullptr);
            // A branch without commits has a name but no file yet.
            if (gErrorClass() == gErrNotFound && startsWith(current, L"refs/"))
                return copyName(dst, current);
            X_LOG_FAILURE(kSource);
            return false;
        }
        if (git_reference_type(git) != GIT_REFERENCE_SYMBOLIC) {
            git_reference_free(git);
            return copyName(dst, current);
        }
        // The target text belongs to the libgit2 reference, so it is converted before that is
        // freed.
        const wchar_t *target = gStrfromutf8(git_reference_symbolic_target(git));
        git_reference_free(git);
        if (!gRefnameIsValid(target)) {
            X_INVALID_ARGS(kSource);
            return false;
        }
        if (!copyName(current, target))
            return false;
    }
    gRaiseStdErr(ELOOP, nullptr);
    xLogFailure(kSource, __LINE__, gLogStd);
    return false;
}

// Follows symbolic references but does not peel: an annotated tag gives the id of the tag object,
// not of its commit.
bool gRefnameToId(gOid *dst, gRepository *repository, const wchar_t *name)
{
    if (!dst || !repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    int rc = git_reference_name_to_id((git_oid *)dst, xRepositoryGit(repository), gStrtoutf8(name));
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        // An unborn branch is raised like other errors but kept out of the log.
        if (rc != GIT_EUNBORNBRANCH)
            xLogFailure(kSource, __LINE__, gLogVcs);
        return false;
    }
    return true;
}

bool gRefnameHead(wchar_t *dst, gRepository *repository)
{
    return gRefnameResolve(dst, repository, L"HEAD");
}

// Compares with the name HEAD resolves to, so "HEAD" itself is false while it points to a branch
// and true when detached.
bool gRefnameIsHead(gRepository *repository, const wchar_t *name)
{
    if (!repository || !name) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    wchar_t head[kNameSize];
    if (!gRefnameHead(head, repository)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return gStrcmpW(head, name) == 0;
}

// This and the three tests below look at the text only: the reference need not exist, and null is
// false.
bool gRefnameIsBranch(const wchar_t *name)
{
    return startsWith(name, L"refs/heads/");
}

bool gRefnameIsRemote(const wchar_t *name)
{
    return startsWith(name, L"refs/remotes/");
}

bool gRefnameIsTag(const wchar_t *name)
{
    return startsWith(name, L"refs/tags/");
}

bool gRefnameIsNote(const wchar_t *name)
{
    return startsWith(name, L"refs/notes/");
}
