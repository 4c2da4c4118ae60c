// The scan of a working copy's changes for the command facade.
#include "common/failure.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/pathspec.h"
#include "zor/strings.h"

namespace {

// Walks libgit2's status list and reports staged and working changes to a callback, one call per
// kind of change. Files deleted only in the working folder are not reported as such but handed to
// restoreFromIndex.
const wchar_t kSource[] = L"objects/repository";

// A file gone from the working folder only comes back from the index, so
// that a stray delete is not taken for a change.
void restoreFromIndex(gRepository *repository, const char *path)
{
    gIndex *index = gIndexHead(repository, true);
    gPathSpec *spec = index ? gPathSpecNew(gStrfromutf8(path), gPathSpecExactPath) : nullptr;
    // The index is written only after a successful revert. Failures are not passed on, so the scan
    // continues with the next entry.
    if (spec && gIndexRevert(index, spec))
        gIndexWrite(index);
    gPathSpecFree(spec);
    gIndexFree(index);
}

} // namespace

// Returns 0, or the negative libgit2 code when the list cannot be made, in which case the callback
// never runs. The callback gets 1 for new, 2 for modified, 4 for deleted and 8 for renamed; only a
// rename carries an old path.
int gRepositoryScanChanges(gRepository *repository, xScanChangesFn callback, void *user)
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX |
                    GIT_STATUS_OPT_SORT_CASE_SENSITIVELY;
    git_status_list *list = nullptr;
    int rc = git_status_list_new(&list, xRepositoryGit(repository), &options);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        X_LOG_FAILURE(kSource);
        return rc;
    }
    size_t count = git_status_list_entrycount(list);
    for (size_t i = 0; i < count; ++i) {
        const git_status_entry *entry = git_status_byindex(list, i);
        unsigned int status = entry->status;
        const git_diff_delta *staged = entry->head_to_index;
        const git_diff_delta *working = entry->index_to_workdir;
        if (status & GIT_STATUS_WT_DELETED)
            restoreFromIndex(repository, working->new_file.path);
        if (status & GIT_STATUS_INDEX_NEW)
            callback(1, nullptr, gStrfromutf8(staged->new_file.path), user);
        if (status & GIT_STATUS_INDEX_DELETED)
            callback(4, nullptr, gStrfromutf8(staged->new_file.path), user);
        // A file modified both in the index and in the folder is reported once, by its staged
        // path.
        if (status & GIT_STATUS_INDEX_MODIFIED)
            callback(2, nullptr, gStrfromutf8(staged->new_file.path), user);
        else if (status & GIT_STATUS_WT_MODIFIED)
            callback(2, nullptr, gStrfromutf8(working->new_file.path), user);
        // Not exclusive with the cases above: a file renamed and modified in the index gives 2,
        // then 8.
        if (status & GIT_STATUS_INDEX_RENAMED)
            callback(8, gStrfromutf8(staged->old_file.path), gStrfromutf8(staged->new_file.path), user);
    }
    git_status_list_free(list);
    return 0;
}
