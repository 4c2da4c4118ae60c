// Trees and tree entries: lookups, matching, walking and the audit of a
// downloaded tree.
#include <git2.h>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/pathspec.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/recycle.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

const wchar_t kSource[] = L"objects/tree";

// git's well-known id of the tree without entries.
const gOid kEmptyTreeId = {{0x4b, 0x82, 0x5d, 0xc6, 0x42, 0xcb, 0x6e, 0xb9, 0xa0, 0x60,
                            0xe5, 0x4b, 0xf8, 0xd6, 0x92, 0x88, 0xfb, 0xee, 0x49, 0x04}};

// Callers check both tree and tree->git first; nothing is checked here.
git_tree *gitTree(gTree *tree)
{
    return reinterpret_cast<git_tree *>(tree->git);
}

uint32_t modeOf(git_filemode_t mode)
{
    switch (mode) {
    case GIT_FILEMODE_TREE:
    case GIT_FILEMODE_BLOB:
    case GIT_FILEMODE_BLOB_EXECUTABLE:
    case GIT_FILEMODE_LINK:
    case GIT_FILEMODE_COMMIT:
        return mode;
    // A mode outside git's own set is reported as 0, so callers can rely on getting a known mode
    // or none.
    default:
        return 0;
    }
}

// Turns the result of a libgit2 lookup into an entry of our own. The looked-up entry belongs to
// the tree, so it is copied and not freed, and null becomes a not-found error.
gTreeEntry *entryOf(const git_tree_entry *git)
{
    if (!git) {
        gRaiseNotFound(nullptr);
        return nullptr;
    }
    return gTreeEntryNew(git);
}

// Takes over the object and frees it whether or not peeling works, so lookups can pass their
// result straight in, null included.
gTree *treeOf(gObject *object)
{
    if (!object)
        return nullptr;
    gTree *tree = gObjectPeel(object, gOTypeTree);
    gObjectFree(object);
    return tree;
}

// Compiles the path spec's patterns; no patterns select every path.
git_pathspec *compile(gPathSpec *spec)
{
    const git_strarray *strings = xPathSpecStrings(spec);
    git_strarray none = {nullptr, 0};
    git_pathspec *matcher = nullptr;
    int rc = git_pathspec_new(&matcher, strings ? strings : &none);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    return matcher;
}

// Case is ignored in every match. With the exact path option, wildcards lose their meaning, so
// "*.c" matches only a file of that very name.
uint32_t matchFlags(gPathSpec *spec)
{
    uint32_t flags = GIT_PATHSPEC_IGNORE_CASE;
    if (gPathSpecIsOn(spec, gPathSpecExactPath))
        flags |= GIT_PATHSPEC_NO_GLOB;
    return flags;
}

struct WalkContext {
    gTreeWalkFn callback;
    void *user;
};

// Passes one step of the libgit2 walk to the caller's callback. The root is the folder's path with
// a trailing slash, or empty at the top. The callback's result goes back unchanged: negative ends
// the walk and positive skips the entry's subtree.
int walkOne(const char *root, const git_tree_entry *git, void *payload)
{
    auto *context = static_cast<WalkContext *>(payload);
    gTreeEntry *entry = gTreeEntryNew(git);
    const wchar_t *wideRoot = gStrfromutf8(root);
    if (!entry || !wideRoot) {
        gTreeEntryFree(entry);
        // A negative result ends the walk, so a failed conversion makes gTreeWalk fail instead of
        // leaving an entry out silently.
        return -2;
    }
    int result = context->callback(wideRoot, entry, context->user);
    // The entry lasts only for the callback; a callback that wants to keep anything has to copy
    // it.
    gTreeEntryFree(entry);
    return result;
}

struct AuditContext {
    gRepository *repository;
    gOType type;
    gPathSpec *spec;
    bool failed;
};

int auditOne(const wchar_t *root, const gTreeEntry *entry, void *user)
{
    auto *context = static_cast<AuditContext *>(user);
    // Returning 0 leaves the entry unchecked but still lets the walk go into it. An audit of blobs
    // alone therefore passes over the folders and reaches the files in them.
    if (context->type != gOTypeAny && entry->type != context->type)
        return 0;
    if (context->spec && entry->type == gOTypeBlob) {
        wchar_t path[G_PATH_MAX];
        gSnprintfW(path, G_PATH_MAX, L"%s%s", root, entry->name);
        if (!gPathSpecMatched(context->spec, path))
            return 0;
    }
    if (gObjectExists(context->repository, &entry->id))
        return 0;
    context->failed = true;
    // One missing object settles the result, so the walk ends here.
    return -1;
}

} // namespace

gTreeEntry *gTreeEntryNew(const git_tree_entry *git)
{
    // The zeroed name matters twice: gTreeEntrySet frees the old name first, and a name that is
    // still null afterwards shows that it failed.
    auto *entry = static_cast<gTreeEntry *>(gCalloc(1, sizeof(gTreeEntry)));
    if (!entry) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    gTreeEntrySet(entry, git);
    if (!entry->name) {
        gFree(entry);
        return nullptr;
    }
    return entry;
}

// Copies everything out of the git entry, so that one may be released afterwards. The entry must
// be zeroed or hold an earlier value, because its old name is freed.
void gTreeEntrySet(gTreeEntry *entry, const git_tree_entry *git)
{
    if (!entry || !git) {
        X_INVALID_ARGS(kSource);
        return;
    }
    gFree(entry->name);
    entry->name = gStrdupfromutf8(git_tree_entry_name(git));
    if (!entry->name) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
    }
    // The cast relies on gOid and git_oid having the same layout, as do the other id casts here.
    gOidCopy(&entry->id, reinterpret_cast<const gOid *>(git_tree_entry_id(git)));
    entry->type = git_tree_entry_type(git);
    entry->mode = modeOf(git_tree_entry_filemode(git));
}

void gTreeEntryFree(gTreeEntry *entry)
{
    if (!entry)
        return;
    gFree(entry->name);
    gFree(entry);
}

// Counts the direct entries only; a subfolder counts as one, whatever it holds.
size_t gTreeEntryCount(gTree *tree)
{
    if (!tree || !tree->git) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return git_tree_entrycount(gitTree(tree));
}

// An index past the end is reported as not found.
gTreeEntry *gTreeEntryByindex(gTree *tree, size_t index)
{
    if (!tree || !tree->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return entryOf(git_tree_entry_byindex(gitTree(tree), index));
}

gTreeEntry *gTreeEntryByname(gTree *tree, const wchar_t *name)
{
    if (!tree || !tree->git || !name) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    char *narrow = gStrduptoutf8(name);
    const git_tree_entry *git = narrow ? git_tree_entry_byname(gitTree(tree), narrow) : nullptr;
    gFree(narrow);
    return entryOf(git);
}

gTreeEntry *gTreeEntryBypath(gTree *tree, const wchar_t *path)
{
    if (!tree || !tree->git || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    char *narrow = gStrduptoutf8(path);
    git_tree_entry *git = nullptr;
    // A failed conversion is given a git error code, so one branch below handles both failures.
    int rc = narrow ? git_tree_entry_bypath(&git, gitTree(tree), narrow) : GIT_ERROR;
    gFree(narrow);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    gTreeEntry *entry = gTreeEntryNew(git);
    // Unlike the other lookups, the one by path hands over an entry that the caller owns, so it is
    // freed once its values are copied.
    git_tree_entry_free(git);
    return entry;
}

// Names play no part here: when two files have the same content they share an id, and the first of
// them is returned.
gTreeEntry *gTreeEntryByid(gTree *tree, const gOid *id)
{
    if (!tree || !tree->git || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return entryOf(git_tree_entry_byid(gitTree(tree), reinterpret_cast<const git_oid *>(id)));
}

const wchar_t *gTreeEntryName(const gTreeEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return entry->name;
}

const gOid *gTreeEntryId(const gTreeEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &entry->id;
}

gOType gTreeEntryType(const gTreeEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return gOTypeBad;
    }
    return entry->type;
}

uint32_t gTreeEntryMode(const gTreeEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return entry->mode;
}

gObject *gTreeEntryToObject(const gTreeEntry *entry, gRepository *repository)
{
    if (!entry || !repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gObjectByid(repository, &entry->id, gOTypeAny);
}

gTree *gTreeNew(git_tree *git, gRepository *repository)
{
    if (!git || !repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gObjectNew(reinterpret_cast<git_object *>(git), repository);
}

void gTreeFree(gTree *tree)
{
    gObjectFree(tree);
}

// The object is looked up as any type and then peeled, so the id of a commit or of a tag on one
// also leads to its tree.
gTree *gTreeByid(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return treeOf(gObjectByid(repository, id, gOTypeAny));
}

gTree *gTreeByprefix(gRepository *repository, const gOid *id, size_t digits)
{
    return treeOf(gObjectByprefix(repository, id, digits, gOTypeAny));
}

gTree *gTreeBypath(gObject *treeish, const wchar_t *path)
{
    return gObjectBypath(treeish, path, gOTypeTree);
}

gTree *gTreeByref(gRepository *repository, const wchar_t *reference)
{
    if (!repository || !reference) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    char *narrow = gStrduptoutf8(reference);
    git_reference *git = nullptr;
    // The reference may be given in short form, so "main" can find "refs/heads/main".
    int rc = narrow ? git_reference_dwim(&git, xRepositoryGit(repository), narrow) : GIT_ERROR;
    gFree(narrow);
    git_object *peeled = nullptr;
    if (rc >= 0) {
        // Peeling goes through tags and commits down to the tree. The reference is freed whatever
        // the outcome, and rc then carries the result of the peel.
        rc = git_reference_peel(&peeled, git, GIT_OBJECT_TREE);
        git_reference_free(git);
    }
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    gTree *tree = gObjectNew(peeled, repository);
    // When no tree could be made around it, the peeled object is still ours to free.
    if (!tree)
        git_object_free(peeled);
    return tree;
}

gTree *gTreeHead(gRepository *repository)
{
    return gTreeByref(repository, L"HEAD");
}

// The pointer is to a constant of this program, so it stays valid without a repository and must
// not be freed.
const gOid *gTreeHardcodedId(void)
{
    return &kEmptyTreeId;
}

gTree *gTreeHardcoded(gRepository *repository)
{
    return gObjectByid(repository, &kEmptyTreeId, gOTypeTree);
}

gTree *gTreePeeled(gObject *object)
{
    return gObjectPeel(object, gOTypeTree);
}

const gOid *gTreeId(gTree *tree)
{
    if (!tree || !tree->git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return reinterpret_cast<const gOid *>(git_tree_id(gitTree(tree)));
}

gRepository *gTreeOwner(gTree *tree)
{
    if (!tree) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return tree->repository;
}

// Compares ids and does not read the entries, since a tree without entries has one fixed id. A
// null or closed tree also counts as empty, after gTreeId has reported it.
bool gTreeIsEmpty(gTree *tree)
{
    const gOid *id = gTreeId(tree);
    return !id || gOidIsEqual(id, &kEmptyTreeId);
}

gPathList *gTreeMatch(gTree *tree, gPathSpec *spec)
{
    if (!tree || !tree->git || !spec) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_pathspec *matcher = compile(spec);
    if (!matcher)
        return nullptr;
    uint32_t flags = matchFlags(spec);
    // With this flag, patterns that match nothing give an error and a null result. Without it the
    // caller gets an empty list.
    if (gPathSpecIsOn(spec, gPathSpecMustMatch))
        flags |= GIT_PATHSPEC_NO_MATCH_ERROR;
    git_pathspec_match_list *matches = nullptr;
    int rc = git_pathspec_match_tree(&matches, gitTree(tree), flags, matcher);
    git_pathspec_free(matcher);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    gPathList *list = xPathListNew(matches);
    git_pathspec_match_list_free(matches);
    return list;
}

bool gTreeExists(gTree *tree, gPathSpec *spec)
{
    if (!tree || !tree->git || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_pathspec *matcher = compile(spec);
    if (!matcher)
        return false;
    // No match list is asked for, since only the yes or no matters. The flag makes a lack of
    // matches come back as GIT_ENOTFOUND, which would otherwise look like success.
    int rc = git_pathspec_match_tree(nullptr, gitTree(tree), matchFlags(spec) | GIT_PATHSPEC_NO_MATCH_ERROR,
                                     matcher);
    git_pathspec_free(matcher);
    // Finding nothing is an ordinary answer here, so no error is raised for it, unlike the
    // failures below.
    if (rc == GIT_ENOTFOUND)
        return false;
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

// Visits each folder before its contents, which is what lets a callback skip a subtree. A callback
// that ends the walk with a negative value makes this return false with an error raised.
bool gTreeWalk(gTree *tree, gTreeWalkFn callback, void *user)
{
    if (!tree || !tree->git || !callback) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    WalkContext context{callback, user};
    int rc = git_tree_walk(gitTree(tree), GIT_TREEWALK_PRE, walkOne, &context);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

// True when the repository holds every object selected by type and patterns; a null spec selects
// all files. The walk has to read the subtrees to get through them, so a missing subtree makes the
// audit fail even when only blobs are asked for.
bool gTreeAudit(gTree *tree, gOType type, gPathSpec *spec)
{
    if (!tree || !tree->git) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    AuditContext context{tree->repository, type, spec, false};
    return gTreeWalk(tree, auditOne, &context) && !context.failed;
}
