// Staging the working files a path spec selects, with progress, and the
// copy check that gives a copied drawing a table of its own.
#include "objects/index.h"

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/message.h"
#include "objects/pathspec.h"
#include "zor/compare.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/index";

struct AddContext {
    gRepository *repository;
    gNotify *notify;
};

// A drawing whose table names another file is a copy and must not share
// that table's records.
void checkFile(const wchar_t *full)
{
    if (gDrawingDetect(nullptr, full))
        gDrawingConfirmTableBackwardRef(full);
}

int addOne(const char *path, const char *, void *payload)
{
    AddContext *context = (AddContext *)payload;
    const wchar_t *wide = gStrfromutf8(path);
    wchar_t full[G_PATH_MAX];
    if (!wide || !gPathBuild(full, gRepositoryWorkdir(context->repository), wide, nullptr))
        return -1;
    if (!gPathExists(full)) {
        gNotifyAction(context->notify, xMessageText(L"action.sSkipped"), L"%s", wide);
        return 1;
    }
    checkFile(full);
    gNotifyAction(context->notify, xMessageText(L"action.sAdded"), L"%s", wide);
    return 0;
}

// Stages what differs between the index and the working files the
// patterns select, as git_index_add_all does, except that the comparison
// looks only below the patterns' common prefix: libgit2's own walks the
// whole working folder for every call, so staging a folder file by file
// cost the square of its size.
int addChanged(git_index *index, const git_strarray *patterns, AddContext *context, std::vector<xStagedPath> *staged)
{
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.flags = GIT_DIFF_INCLUDE_TYPECHANGE | GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS;
    options.pathspec = *patterns;
    git_diff *diff = nullptr;
    int rc = git_diff_index_to_workdir(&diff, git_index_owner(index), index, &options);
    size_t count = rc < 0 ? 0 : git_diff_num_deltas(diff);
    for (size_t i = 0; i < count && rc >= 0; ++i) {
        const git_diff_delta *delta = git_diff_get_delta(diff, i);
        int chosen = addOne(delta->old_file.path, nullptr, context);
        if (chosen < 0) {
            git_error_set_str(GIT_ERROR_CALLBACK, "the staging of a path was refused");
            rc = chosen;
        } else if (chosen == 0 && !(delta->new_file.flags & GIT_DIFF_FLAG_EXISTS)) {
            rc = git_index_remove_bypath(index, delta->old_file.path);
            if (staged)
                staged->push_back({delta->old_file.path, true, true});
        } else if (chosen == 0) {
            bool existed = git_index_get_bypath(index, delta->new_file.path, 0) != nullptr;
            rc = git_index_add_bypath(index, delta->new_file.path);
            if (staged)
                staged->push_back({delta->new_file.path, existed, false});
        }
    }
    git_diff_free(diff);
    return rc;
}

} // namespace

bool gIndexAdd(gIndex *index, gPathSpec *spec)
{
    return xIndexAddPaths(index, spec, nullptr);
}

bool xIndexAddPaths(gIndex *index, gPathSpec *spec, std::vector<xStagedPath> *staged)
{
    if (!index || !index->repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const git_strarray *patterns = xPathSpecStrings(spec);
    if (!patterns || !patterns->count) {
        gRaiseNotFound(nullptr);
        return false;
    }
    AddContext context{index->repository, gPathSpecNotify(spec)};
    gNotifyStart(context.notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sAdd"));
    int rc = addChanged(index->git, patterns, &context, staged);
    if (rc < 0) {
        gRaiseGitErr(rc, L"%s", xMessageText(L"action.sAborted"));
        gNotifyAbort(context.notify, L"%s", gErrorDetail());
        return false;
    }
    gNotifyDone(context.notify, L"%s", xMessageText(L"action.sDone"));
    return true;
}
