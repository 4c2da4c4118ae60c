// Annotated tags: names, creation, the reference that leads to a tag,
// deletion with the folders it leaves, lookups and the tag's parts.
#include "objects/writers.h"
#include "objects/tag.h"

#include <cerrno>
#include <git2.h>

#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/message.h"
#include "objects/narrow.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/pathspec.h"
#include "zor/reference.h"
#include "zor/strings.h"

// Creates, finds, lists and deletes annotated tags through libgit2, and converts between its UTF-8
// strings and the wide strings used here. A tag is held as a general object record whose git
// pointer is cast back to git_tag for reading. Lookups by name, id or prefix end in wrap, which
// ties the libgit2 object to its repository. Creating, restoring and deleting take an xWriterHold
// before touching the repository and call xWriteSettled with the full reference name afterwards.
// Listing goes through visitTag, which shares a ForeachContext with gTagForeach.
const wchar_t kTagSource[] = L"objects/tag";

namespace {

const wchar_t kTagsPrefix[] = L"refs/tags/";
// A name's UTF-8 form must be shorter than this.
const size_t kNameBytesMax = 255;

git_tag *gitTag(gTag *tag)
{
    // Holds only for a record whose object really is a tag, since the record itself is the same
    // type for every kind of object.
    return reinterpret_cast<git_tag *>(tag->git);
}

const git_oid *gitId(const gOid *id)
{
    // Relies on gOid and git_oid having the same layout; nothing is copied, so the result lives as
    // long as the id passed in.
    return reinterpret_cast<const git_oid *>(id);
}

const gOid *ourId(const git_oid *id)
{
    return reinterpret_cast<const gOid *>(id);
}

// Takes ownership of the libgit2 object in every case: it goes into the new record, or is freed if
// the record cannot be made.
gTag *wrap(git_object *git, gRepository *repository)
{
    gTag *tag = gObjectNew(git, repository);
    if (!tag)
        git_object_free(git);
    return tag;
}

// The tagger signature: now for an open time, else the time's seconds at
// UTC; its nanoseconds cannot be signed.
// The reference of a tag name; empty when the name cannot be converted.
std::string tagRefname(const char *narrow)
{
    return narrow ? std::string("refs/tags/") + narrow : std::string();
}

// The one tagger text serves as both name and email, since libgit2 refuses a signature in which
// either is empty. It also refuses angle brackets, so a tagger text containing them fails. The
// caller frees the signature.
git_signature *taggerOf(const wchar_t *tagger, const gTime *time)
{
    char *narrow = gStrduptoutf8(tagger);
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        return nullptr;
    }
    git_signature *signature = nullptr;
    int rc = (!time || gTimeIsZero(*time))
                 ? git_signature_now(&signature, narrow, narrow)
                 : git_signature_new(&signature, narrow, narrow, (git_time_t)time->seconds, 0);
    gFree(narrow);
    return xGitFailed(rc) ? nullptr : signature;
}

const wchar_t *ringText(const char *narrow)
{
    // libgit2 gives null for a tag without a message, and that reaches the caller as null and not
    // as an empty text.
    return narrow ? gStrfromutf8(narrow) : nullptr;
}

// Removes the folders under "refs/tags" that the name's components made,
// deepest first, and stops at the first one that still holds tags.
void pruneFolders(gRepository *repository, const wchar_t *name)
{
    wchar_t rest[G_PATH_MAX];
    gSnprintfW(rest, G_PATH_MAX, L"%s", name);
    wchar_t *slash;
    // Each round cuts the last component off. For the tag a/b/c it tries refs/tags/a/b and then
    // refs/tags/a; a name without a slash has no folder to remove.
    while ((slash = wcsrchr(rest, L'/')) != nullptr) {
        *slash = 0;
        wchar_t folder[G_PATH_MAX];
        gPathBuild(folder, gRepositoryPath(repository), L"refs", L"tags", rest, nullptr);
        if (!gDirRemove(folder, false, false)) {
            gRaiseStdErr(errno, L"%s", folder);
            xLogFailure(kTagSource, __LINE__, gLogStd);
            return;
        }
    }
}

} // namespace

const wchar_t *gTagTypeName(int32_t state)
{
    // Indexed directly by state, so the order must follow the enum from gTagPrivate to
    // gTagModified, and a new state needs its key here.
    static const wchar_t *const keys[] = {L"refs.type.sPrivate", L"refs.type.sPublic", L"refs.type.sUnfetched",
                                          L"refs.type.sOutdated", L"refs.type.sModified"};
    if (state < gTagPrivate || state > gTagModified)
        return xMessageText(L"refs.type.sUnknown");
    return xMessageText(keys[state]);
}

bool gTagNameIsValid(const wchar_t *name)
{
    if (!name || !name[0]) {
        gRaiseInvalidArgs(L"%s", xMessageText(L"odb.eTagNameIsEmpty"));
        return false;
    }
    char *narrow = gStrtoutf8(name);
    // The limit counts bytes, not characters: 254 bytes pass and 255 are refused. A name that
    // cannot be converted skips this test and is reported as invalid below.
    if (narrow && gStrlenA(narrow) >= kNameBytesMax) {
        gRaiseStdErr(ENAMETOOLONG, L"%s", xMessageText(L"odb.eTagNameTooLong"));
        return false;
    }
    wchar_t full[G_PATH_MAX];
    // The whole reference name is checked, not the bare tag name, because Git's rules apply to the
    // full path.
    if (!narrow || !gPathBuild(full, L"refs/tags", name, nullptr) || !gRefnameIsValid(full)) {
        gRaiseInvalidArgs(L"%s", xMessageFormat(L"odb.eTagNameInvalid_s", name));
        return false;
    }
    return true;
}

// Writes a tag object and the reference to it, then returns the tag freshly read from the
// repository. Without force, an existing tag of the same name makes it fail. The name is checked
// before anything is written.
gTag *gTagCreate(gRepository *repository, const wchar_t *name, gObject *target, const wchar_t *tagger,
                 const wchar_t *message, const gTime *time, bool force)
{
    if (!repository || !name || !target || !target->git || !tagger || !message) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    if (!gTagNameIsValid(name)) {
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    git_signature *signature = taggerOf(tagger, time);
    if (!signature) {
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    git_oid id;
    // Held until the function returns, so the creation, the settling and the final lookup all
    // happen under it.
    xWriterHold writer(repository);
    int rc = git_tag_create(&id, xRepositoryGit(repository), gStrtoutf8(name), target->git, signature,
                            gStrtoutf8(message), force ? 1 : 0);
    // Freed before the result is examined, so that the failure path needs no cleanup of its own.
    git_signature_free(signature);
    if (xGitFailed(rc) || !xWriteSettled(repository, tagRefname(gStrtoutf8(name)).c_str())) {
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    // libgit2 hands back only the id of the new tag, so the object has to be looked up to give the
    // caller a record.
    return gTagByid(repository, ourId(&id));
}

bool gTagReborn(gRepository *repository, gTag *tag, bool force)
{
    if (!repository || !tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    git_oid id;
    xWriterHold writer(repository);
    // A lightweight tag is just a reference, and here it points at the existing tag object. The
    // annotated tag thus becomes reachable under its own name again with its id, tagger and
    // message unchanged, and no new object is written.
    int rc = git_tag_create_lightweight(&id, xRepositoryGit(repository), git_tag_name(gitTag(tag)), tag->git,
                                        force ? 1 : 0);
    if (xGitFailed(rc) || !xWriteSettled(repository, tagRefname(git_tag_name(gitTag(tag))).c_str())) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    return true;
}

bool gTagDelete(gRepository *repository, const wchar_t *name)
{
    if (!repository || !name || !name[0]) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    const char *narrow = X_NARROW(name, kTagSource);
    if (!narrow)
        return false;
    xWriterHold writer(repository);
    std::string full = tagRefname(narrow);
    // Removes the reference only. The tag object stays in the object database, so a caller that
    // still holds the gTag can bring it back with gTagReborn.
    int rc = git_tag_delete(xRepositoryGit(repository), narrow);
    // Split from the other failures so that callers can recognise a missing tag by its error and
    // get a message naming it.
    if (rc == GIT_ENOTFOUND) {
        gRaiseNotFound(nullptr);
        gSetErrorReason(L"%s", xMessageFormat(L"odb.eTagNotFound_s", name));
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    if (rc < 0) {
        gRaiseGitErr(rc, L"%s", xMessageFormat(L"odb.eFailedToDeleteTag_s", name));
        xLogFailure(kTagSource, __LINE__, gLogVcs);
        return false;
    }
    if (!xWriteSettled(repository, full.c_str(), true)) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    // Runs last, when the deletion itself is complete, and has no influence on the result.
    pruneFolders(repository, name);
    return true;
}

gTag *gTagLookup(gRepository *repository, const wchar_t *name)
{
    if (!repository || !name || !name[0]) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    wchar_t full[G_PATH_MAX];
    gPathBuild(full, L"refs/tags", name, nullptr);
    git_reference *reference = nullptr;
    int rc = git_reference_lookup(&reference, xRepositoryGit(repository), gStrtoutf8(full));
    if (rc == GIT_ENOTFOUND) {
        gRaiseNotFound(nullptr);
        gSetErrorReason(L"%s", xMessageFormat(L"odb.eTagNotFound_s", name));
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    if (xGitFailed(rc)) {
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    git_object *peeled = nullptr;
    // Peeling to a tag object yields the annotated tag itself and not what it points at. A
    // lightweight tag on a commit has no tag object to offer and fails here, although gTagExists
    // reports it as present.
    rc = git_reference_peel(&peeled, reference, GIT_OBJECT_TAG);
    git_reference_free(reference);
    if (xGitFailed(rc)) {
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    return wrap(peeled, repository);
}

bool gTagExists(gRepository *repository, const wchar_t *name)
{
    if (!repository || !name || !name[0]) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    wchar_t full[G_PATH_MAX];
    gPathBuild(full, L"refs/tags", name, nullptr);
    git_reference *reference = nullptr;
    // Any lookup failure counts as absence and raises nothing. Only the reference is examined, so
    // lightweight tags count as well.
    if (git_reference_lookup(&reference, xRepositoryGit(repository), gStrtoutf8(full)) < 0)
        return false;
    git_reference_free(reference);
    return true;
}

gTag *gTagNew(git_tag *git, gRepository *repository)
{
    if (!git || !repository) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // Calls gObjectNew directly and not wrap, so when this fails the libgit2 object still belongs
    // to the caller.
    return gObjectNew(reinterpret_cast<git_object *>(git), repository);
}

gTag *gTagDup(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // libgit2 shares the object and counts the reference, so the copy and the original must each
    // be freed, in either order.
    git_object *copy = nullptr;
    if (xGitFailed(git_object_dup(&copy, tag->git)))
        return nullptr;
    return wrap(copy, tag->repository);
}

gTag *gTagByid(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // The requested type makes the id of a commit or other object fail instead of being wrapped as
    // a tag; visitTag depends on this to notice lightweight tags.
    if (xGitFailed(git_object_lookup(&git, xRepositoryGit(repository), gitId(id), GIT_OBJECT_TAG)))
        return nullptr;
    return wrap(git, repository);
}

gTag *gTagByprefix(gRepository *repository, const gOid *id, size_t digits)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    git_object *git = nullptr;
    // The prefix length is in hex digits, not bytes. libgit2 refuses fewer than four digits, and
    // also a prefix that fits several objects.
    if (xGitFailed(git_object_lookup_prefix(&git, xRepositoryGit(repository), gitId(id), digits, GIT_OBJECT_TAG)))
        return nullptr;
    return wrap(git, repository);
}

void gTagFree(gTag *tag)
{
    gObjectFree(tag);
}

const gOid *gTagId(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // Points into the tag object, so it must not be used after the tag is freed.
    return ourId(git_tag_id(gitTag(tag)));
}

gRepository *gTagOwner(gTag *tag)
{
    if (!tag) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return tag->repository;
}

gOType gTagTargetType(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return gOTypeBad;
    }
    // The cast needs gOType to use libgit2's numbers for object types.
    return (gOType)git_tag_target_type(gitTag(tag));
}

const gOid *gTagTargetId(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return ourId(git_tag_target_id(gitTag(tag)));
}

gObject *gTagTarget(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    git_object *target = nullptr;
    // Follows one step only: the target of a tag that names another tag is that other tag. The
    // caller owns the returned object.
    if (xGitFailed(git_tag_target(&target, gitTag(tag))))
        return nullptr;
    return wrap(target, tag->repository);
}

const wchar_t *gTagName(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return ringText(git_tag_name(gitTag(tag)));
}

const wchar_t *gTagTagger(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // Git allows a tag without a tagger, in which case null is returned and nothing is raised.
    const git_signature *tagger = git_tag_tagger(gitTag(tag));
    return tagger ? ringText(tagger->name) : nullptr;
}

gTime gTagTime(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return gTimeMake(0, 0);
    }
    const git_signature *tagger = git_tag_tagger(gitTag(tag));
    if (!tagger)
        return gTimeMake(0, 0);
    // libgit2 keeps UTC seconds and an offset in minutes, and the sum is the tagger's local clock
    // time. Seconds of 1000 with an offset of 120 give 1000 + 7200 = 8200. Tags made with an
    // explicit time have offset 0 and read back unchanged.
    return gTimeMake((int64_t)tagger->when.time + (int64_t)tagger->when.offset * 60, 0);
}

const wchar_t *gTagMessage(gTag *tag)
{
    if (!tag || !tag->git) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return ringText(git_tag_message(gitTag(tag)));
}

namespace {

// Carries the arguments of gTagForeach through libgit2's untyped payload. It lives on that
// function's stack, and the repository, spec and user pointer are borrowed for the walk.
struct ForeachContext {
    gRepository *repository;
    gPathSpec *spec;
    gTagForeachFn callback;
    void *user;
    // Set only for a tag object that could not be read; gTagForeach then logs the failure instead
    // of raising one from the return code.
    bool failed;
};

// Whether the object is a tag object (a lightweight tag names a commit).
bool isTagObject(gRepository *repository, const git_oid *id)
{
    git_odb *odb = nullptr;
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    // Only the header is read, which gives the type without loading the content.
    bool read = git_repository_odb(&odb, xRepositoryGit(repository)) == 0 &&
                git_odb_read_header(&size, &type, odb, id) == 0;
    git_odb_free(odb);
    // An object whose header cannot be read counts as a tag, so visitTag ends the walk instead of
    // silently passing over it.
    return !read || type == GIT_OBJECT_TAG;
}

// Lightweight tags are passed over; a tag object that cannot be read ends
// the walk as failed, so that a listing never leaves a tag out.
int visitTag(const char *name, git_oid *id, void *payload)
{
    auto *context = static_cast<ForeachContext *>(payload);
    gTag *tag = gTagByid(context->repository, ourId(id));
    if (!tag) {
        if (!isTagObject(context->repository, id))
            return 0;
        context->failed = true;
        return -1;
    }
    // The filter comes after the object has been loaded, so an unreadable tag fails the walk even
    // if the spec would have left it out.
    if (context->spec && !gPathSpecMatched(context->spec, gStrfromutf8(name))) {
        gTagFree(tag);
        return 0;
    }
    bool more = context->callback(tag, context->user);
    // The tag lives only for the duration of the callback, which must use gTagDup to keep it.
    gTagFree(tag);
    return more ? 0 : -1;
}

} // namespace

bool gTagForeach(gRepository *repository, gPathSpec *spec, gTagForeachFn callback, void *user)
{
    if (!repository || !callback) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    ForeachContext context{repository, spec, callback, user, false};
    int rc = git_tag_foreach(xRepositoryGit(repository), visitTag, &context);
    if (rc == 0 || rc == GIT_ITEROVER)
        return true;
    if (context.failed)
        X_LOG_FAILURE(kTagSource);
    else
        gRaiseGitErr(rc, nullptr);
    return false;
}
