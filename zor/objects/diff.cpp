// Diffs between trees and between a tree and an index, copied into the
// library's own records.
#include "objects/diff.h"

#include <git2.h>
#include <git2/sys/hashsig.h>
#include <cstdint>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/index.h"
#include "objects/pathspec.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Runs libgit2 comparisons and copies the result into records that outlive libgit2's diff object.
// Each public comparison picks a repository and passes runDiff a small function that calls
// libgit2; runDiff fills the options from the path spec, runs that function, lets finish pair
// renames, then has listFromGit copy the deltas before the git_diff is freed. The cancel test
// reaches the callbacks through a CancelPayload on runDiff's stack. The accessors at the end read
// one entry and fall back to its other file when the wanted side is absent.
const wchar_t kSource[] = L"objects/diff";
// Both signature callbacks must use the same options, or the scores of signatureCompare would mean
// nothing. The small files option matters because libgit2 otherwise refuses to build a signature
// from content that is too short.
const auto kSignatureOptions =
    static_cast<git_hashsig_option_t>(GIT_HASHSIG_SMART_WHITESPACE | GIT_HASHSIG_ALLOW_SMALL_FILES);

// libgit2 hands the cancel test to both callbacks through this payload.
struct CancelPayload {
    // May be null. fillOptions and finish install callbacks only when it is set, so the callbacks
    // call it without a check.
    gDiffCancelFn cancel;
};

// A negative return makes libgit2 abandon the comparison; the error then comes back through
// compare in runDiff, which raises it and returns null.
int progress(const git_diff *sofar, const char *oldPath, const char *newPath, void *payload)
{
    auto *context = static_cast<CancelPayload *>(payload);
    return context->cancel(sofar, oldPath, newPath) ? -1 : 0;
}

// libgit2 keeps the signature as an opaque pointer and gives it back to signatureCompare and
// signatureFree, which cast it to git_hashsig again. These callbacks have to stay a matching set.
int signatureFromFile(void **out, const git_diff_file *file, const char *fullpath, void *)
{
    (void)file;
    return git_hashsig_create_fromfile(reinterpret_cast<git_hashsig **>(out), fullpath,
                                       kSignatureOptions);
}

int signatureFromBuffer(void **out, const git_diff_file *, const char *buffer, size_t length, void *)
{
    return git_hashsig_create(reinterpret_cast<git_hashsig **>(out), buffer, length,
                              kSignatureOptions);
}

void signatureFree(void *signature, void *)
{
    git_hashsig_free(static_cast<git_hashsig *>(signature));
}

// Carries both a result code and a score: the return value is 0 or an error, while the similarity
// goes out through score.
int signatureCompare(int *score, void *a, void *b, void *payload)
{
    auto *context = static_cast<CancelPayload *>(payload);
    // There is no diff or path to show at this point, so a cancel function has to accept three
    // null arguments.
    if (context->cancel(nullptr, nullptr, nullptr))
        return -1;
    int rc = git_hashsig_compare(static_cast<git_hashsig *>(a), static_cast<git_hashsig *>(b));
    // git_hashsig_compare uses one number for two things: 0 to 100 is a similarity, below zero is
    // an error. A result of 85 becomes score 85 with return 0.
    if (rc < 0)
        return rc;
    *score = rc;
    return 0;
}

// Letter cases tell paths apart unless the repository's file system ignores
// them, as core.ignorecase says (git sets it where it does). The one value
// is read from the repository's configuration, which rereads a changed file
// first, without copying every setting into a snapshot.
bool ignoresCase(gRepository *repository)
{
    git_config *config = nullptr;
    int ignore = 0;
    // A missing setting makes git_config_get_bool fail, which counts as case sensitive, as does a
    // repository that is null or whose configuration can't be opened.
    if (repository && git_repository_config(&config, xRepositoryGit(repository)) == 0 &&
        git_config_get_bool(&ignore, config, "core.ignorecase") < 0)
        ignore = 0;
    // git_config_free accepts null, so the path where no configuration was opened needs no branch
    // of its own.
    git_config_free(config);
    return ignore != 0;
}

// The filled options borrow from spec and payload, so both must stay alive until the comparison
// has run.
bool fillOptions(git_diff_options *options, gRepository *repository, gPathSpec *spec, CancelPayload *payload)
{
    if (git_diff_options_init(options, GIT_DIFF_OPTIONS_VERSION) < 0)
        return false;
    options->flags = xDiffOptions(spec);
    if (ignoresCase(repository))
        options->flags |= GIT_DIFF_IGNORE_CASE;
    options->ignore_submodules = GIT_SUBMODULE_IGNORE_UNSPECIFIED;
    options->context_lines = 3;
    options->interhunk_lines = 0;
    if (spec) {
        const git_strarray *strings = xPathSpecStrings(spec);
        // Copies only the pointer and the count. The strings still belong to the spec and must not
        // be freed through the options.
        if (strings)
            options->pathspec = *strings;
    }
    if (payload->cancel) {
        options->progress_cb = progress;
        options->payload = payload;
    }
    return true;
}

// Pairs files of identical content only: a moved and edited file stays a
// deletion and an addition.
bool finish(git_diff *diff, gPathSpec *spec, CancelPayload *payload)
{
    // With renames excluded no pairing is done, so a moved file stays a deletion plus an addition.
    // xDiffListFilter splits stored renames to give the same shape.
    if (gPathSpecIsOn(spec, gPathSpecExcludeRenamed))
        return true;
    git_diff_find_options find = GIT_DIFF_FIND_OPTIONS_INIT;
    // The flags ask for exact renames alone, so the copy and rewrite thresholds below play no
    // part. The limit of SIZE_MAX keeps a large number of moved files from cutting the search
    // short.
    find.flags = GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_EXACT_MATCH_ONLY;
    find.rename_threshold = 100;
    find.rename_from_rewrite_threshold = 0;
    find.copy_threshold = 0;
    find.break_rewrite_threshold = 0;
    find.rename_limit = SIZE_MAX;
    // Declared outside the branch because find.metric points to it until git_diff_find_similar
    // returns. Without a cancel test it stays unfilled and find.metric stays null, which selects
    // libgit2's own metric.
    git_diff_similarity_metric metric;
    if (payload->cancel) {
        metric.file_signature = signatureFromFile;
        metric.buffer_signature = signatureFromBuffer;
        metric.free_signature = signatureFree;
        metric.similarity = signatureCompare;
        metric.payload = payload;
        find.metric = &metric;
    }
    int rc = git_diff_find_similar(diff, &find);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

gDiffFile *fileFromGit(const git_diff_file &git)
{
    auto *file = static_cast<gDiffFile *>(gCalloc(1, sizeof(gDiffFile)));
    if (!file)
        return nullptr;
    // The cast relies on gOid having the same layout as libgit2's git_oid.
    gOidCopy(&file->id, reinterpret_cast<const gOid *>(&git.id));
    // A missing path becomes an empty string, so a finished record has a non-null path.
    file->path = gStrdupfromutf8(git.path ? git.path : "");
    if (!file->path) {
        gFree(file);
        return nullptr;
    }
    file->size = static_cast<int64_t>(git.size);
    file->flags = git.flags;
    file->mode = git.mode;
    file->idabbr = git.id_abbrev;
    return file;
}

// Lists the statuses for which only the new side is copied. Unmodified is among them because its
// two sides would say the same; oldSide then answers from the new file.
bool hasNewOnly(int status)
{
    return status == GIT_DELTA_UNMODIFIED || status == GIT_DELTA_ADDED || status == GIT_DELTA_IGNORED ||
           status == GIT_DELTA_UNTRACKED;
}

gDiffEntry *entryFromGit(const git_diff_delta *delta)
{
    // Zeroed memory leaves both file pointers null, so xDiffEntryFree can release an entry that
    // was only half built.
    auto *entry = static_cast<gDiffEntry *>(gCalloc(1, sizeof(gDiffEntry)));
    if (!entry)
        return nullptr;
    entry->status = delta->status;
    entry->flags = delta->flags;
    entry->similarity = delta->similarity;
    entry->fileCount = delta->nfiles;
    bool ok = true;
    // A deletion gets only oldFile, an addition only newFile, and a modification or rename gets
    // both.
    if (delta->status != GIT_DELTA_DELETED)
        ok = (entry->newFile = fileFromGit(delta->new_file)) != nullptr;
    if (ok && !hasNewOnly(delta->status))
        ok = (entry->oldFile = fileFromGit(delta->old_file)) != nullptr;
    if (!ok) {
        xDiffEntryFree(entry);
        return nullptr;
    }
    return entry;
}

gDiffList *listFromGit(git_diff *diff)
{
    size_t count = git_diff_num_deltas(diff);
    gDiffList *list = xDiffListNew(count);
    for (size_t i = 0; list && i < count; ++i) {
        gDiffEntry *entry = entryFromGit(git_diff_get_delta(diff, i));
        // A failed push leaves the entry with the caller, so it is freed here apart from the list.
        // Setting list to null ends the loop and leads to the single out of memory report below.
        if (!entry || !xDiffListPush(list, entry)) {
            xDiffEntryFree(entry);
            gDiffListFree(list);
            list = nullptr;
        }
    }
    if (!list) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
    }
    return list;
}

// Runs the comparison the caller set up, then detects renames and converts.
template <typename Compare>
gDiffList *runDiff(gRepository *repository, gPathSpec *spec, gDiffCancelFn cancel, Compare compare)
{
    // Lives on this stack frame, which is long enough because compare and finish both end before
    // runDiff returns.
    CancelPayload payload{cancel};
    git_diff_options options;
    if (!fillOptions(&options, repository, spec, &payload)) {
        gRaiseGitErr(-1, nullptr);
        return nullptr;
    }
    git_diff *diff = nullptr;
    int rc = compare(&diff, &options);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    if (!finish(diff, spec, &payload)) {
        git_diff_free(diff);
        return nullptr;
    }
    // An empty result under gPathSpecMustMatch returns null without raising an error here, so null
    // alone doesn't mean that the comparison failed.
    if (git_diff_num_deltas(diff) == 0 && gPathSpecIsOn(spec, gPathSpecMustMatch)) {
        git_diff_free(diff);
        return nullptr;
    }
    // The deltas belong to the git_diff, so everything is copied before it is freed. A null list
    // from a failed copy is passed on after the same cleanup.
    gDiffList *list = listFromGit(diff);
    git_diff_free(diff);
    return list;
}

// libgit2 takes a null tree as an empty one, so comparing against a null gTree shows every file as
// added or deleted.
git_tree *gitTree(gTree *tree)
{
    return tree ? reinterpret_cast<git_tree *>(tree->git) : nullptr;
}

// For a deletion this is the old file, so its new path and its old path are the same. The result
// is null only when the entry has neither file, which the accessors reject.
const gDiffFile *newSide(const gDiffEntry *entry)
{
    return entry->newFile ? entry->newFile : entry->oldFile;
}

const gDiffFile *oldSide(const gDiffEntry *entry)
{
    return entry->oldFile ? entry->oldFile : entry->newFile;
}

} // namespace

uint32_t xDiffOptions(const gPathSpec *spec)
{
    uint32_t options = spec ? gPathSpecOptions(spec) : 0;
    // No options at all means the default of leaving out unchanged files. A spec that sets any
    // option is taken as written and must ask for gPathSpecExcludeUnchanged itself.
    if (!options)
        options = gPathSpecExcludeUnchanged;
    uint32_t flags = 0;
    if (options & gPathSpecExactPath)
        flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    if (!(options & gPathSpecExcludeUnchanged))
        flags |= GIT_DIFF_INCLUDE_UNMODIFIED;
    // The options exclude while libgit2's flags include, so each test is inverted. With a null
    // spec, ignored, untracked, unreadable and type-changed files are all requested and only
    // unmodified ones are left out.
    if (!(options & gPathSpecExcludeIgnored))
        flags |= GIT_DIFF_INCLUDE_IGNORED | GIT_DIFF_RECURSE_IGNORED_DIRS;
    if (!(options & gPathSpecExcludeUntracked))
        flags |= GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS;
    if (!(options & gPathSpecExcludeUnreadable))
        flags |= GIT_DIFF_INCLUDE_UNREADABLE;
    if (!(options & gPathSpecExcludeTypeChanged))
        flags |= GIT_DIFF_INCLUDE_TYPECHANGE | GIT_DIFF_INCLUDE_TYPECHANGE_TREES;
    return flags;
}

gDiffList *gDiffTreeToTree(gTree *oldTree, gTree *newTree, gPathSpec *spec, gDiffCancelFn cancel)
{
    if (!oldTree && !newTree) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // One tree may be null but not both, so when newTree is missing oldTree is there to supply the
    // repository.
    gRepository *repository = newTree ? newTree->repository : oldTree->repository;
    return runDiff(repository, spec, cancel, [&](git_diff **diff, git_diff_options *options) {
        return git_diff_tree_to_tree(diff, xRepositoryGit(repository), gitTree(oldTree), gitTree(newTree), options);
    });
}

gDiffList *gDiffTreeToIndex(gRepository *repository, gTree *tree, gIndex *index, gPathSpec *spec,
                            gDiffCancelFn cancel)
{
    if (!repository && !tree && !index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gRepository *owner = repository ? repository : tree ? tree->repository : index->repository;
    return runDiff(owner, spec, cancel, [&](git_diff **diff, git_diff_options *options) {
        return git_diff_tree_to_index(diff, xRepositoryGit(repository), gitTree(tree), index ? index->git : nullptr, options);
    });
}

// Diff lists are released by the status list's function, so a new owned field in gDiffList has to
// be released there.
void gDiffListFree(gDiffList *list)
{
    gStatusListFree(list);
}

int gDiffEntryStatus(const gDiffEntry *entry)
{
    if (!entry) {
        X_INVALID_ARGS(kSource);
        // Delta statuses start at 0, which stands for unmodified, so -1 can't be mistaken for a
        // real one.
        return -1;
    }
    return entry->status;
}

const wchar_t *gDiffEntryNewPath(const gDiffEntry *entry)
{
    if (!entry || !newSide(entry)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The string belongs to the entry and is valid only as long as the entry is.
    return newSide(entry)->path;
}

const wchar_t *gDiffEntryOldPath(const gDiffEntry *entry)
{
    if (!entry || !oldSide(entry)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return oldSide(entry)->path;
}

const gOid *gDiffEntryNewId(const gDiffEntry *entry)
{
    if (!entry || !newSide(entry)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &newSide(entry)->id;
}

const gOid *gDiffEntryOldId(const gDiffEntry *entry)
{
    if (!entry || !oldSide(entry)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return &oldSide(entry)->id;
}

int64_t gDiffEntryNewSize(const gDiffEntry *entry)
{
    if (!entry || !newSide(entry)) {
        X_INVALID_ARGS(kSource);
        // An empty file also has size 0, so the return value alone doesn't show that the entry was
        // rejected.
        return 0;
    }
    return newSide(entry)->size;
}

int64_t gDiffEntryOldSize(const gDiffEntry *entry)
{
    if (!entry || !oldSide(entry)) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return oldSide(entry)->size;
}

uint16_t gDiffEntryNewMode(const gDiffEntry *entry)
{
    if (!entry || !newSide(entry)) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return newSide(entry)->mode;
}

uint16_t gDiffEntryOldMode(const gDiffEntry *entry)
{
    if (!entry || !oldSide(entry)) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return oldSide(entry)->mode;
}
