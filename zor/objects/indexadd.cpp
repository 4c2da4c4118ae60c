// Staging the working files a path spec selects, with progress, and the
// copy check that gives a copied drawing a table of its own.
#include "objects/index.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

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

// Whether a component of the path could be a repository's own folder (or
// a name libgit2 takes for one), or is empty, "." or "..".
bool unusualComponent(const std::string &component)
{
    std::string lower;
    for (char c : component)
        lower += (char)tolower((unsigned char)c);
    return lower.empty() || lower == "." || lower == ".." || lower.find(".git") != std::string::npos ||
           lower.find("git~") != std::string::npos;
}

// For a single path naming an existing regular file whose folders hold no
// repository of their own, whether the diff below would report it, decided
// from the file and its index entry alone (untracked and not ignored, or
// of another content or mode): the diff lists the file's whole folder to
// find it. False when the path is anything else (a pattern, a folder, a
// link, a conflict, an entry marked unchanged): the diff decides.
bool decideAlone(git_index *index, const char *path, bool *changed)
{
    const unsigned unusualCaps =
        GIT_INDEX_CAPABILITY_IGNORE_CASE | GIT_INDEX_CAPABILITY_NO_FILEMODE | GIT_INDEX_CAPABILITY_NO_SYMLINKS;
    git_repository *repository = git_index_owner(index);
    const char *workdir = repository ? git_repository_workdir(repository) : nullptr;
    if (!workdir || strpbrk(path, "*?[\\") || git_index_has_conflicts(index) || (git_index_caps(index) & unusualCaps))
        return false;
    std::string full = workdir;
    std::string relative = path;
    struct stat info;
    for (size_t start = 0;;) {
        size_t slash = relative.find('/', start);
        std::string component = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (unusualComponent(component))
            return false;
        full += component;
        if (slash == std::string::npos)
            break;
        if (lstat((full + "/.git").c_str(), &info) == 0)
            return false;
        full += "/";
        start = slash + 1;
    }
    size_t below;
    if (lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        git_index_find_prefix(&below, index, (relative + "/").c_str()) == 0)
        return false;
    const git_index_entry *entry = git_index_get_bypath(index, path, 0);
    if (!entry) {
        int ignored = 0;
        if (git_ignore_path_is_ignored(&ignored, repository, path) < 0)
            return false;
        *changed = !ignored;
        return true;
    }
    if ((entry->flags & GIT_INDEX_ENTRY_VALID) || (entry->flags_extended & GIT_INDEX_ENTRY_SKIP_WORKTREE) ||
        (entry->mode != GIT_FILEMODE_BLOB && entry->mode != GIT_FILEMODE_BLOB_EXECUTABLE))
        return false;
    git_oid id;
    if (git_repository_hashfile(&id, repository, path, GIT_OBJECT_BLOB, nullptr) < 0)
        return false;
    unsigned mode = info.st_mode & S_IXUSR ? GIT_FILEMODE_BLOB_EXECUTABLE : GIT_FILEMODE_BLOB;
    *changed = !git_oid_equal(&id, &entry->id) || mode != entry->mode;
    return true;
}

// Stages what differs between the index and the working files the
// patterns select, as git_index_add_all does, except that the comparison
// looks only below the patterns' common prefix: libgit2's own walks the
// whole working folder for every call, so staging a folder file by file
// cost the square of its size.
int addChanged(git_index *index, const git_strarray *patterns, AddContext *context, std::vector<xStagedPath> *staged)
{
    bool changed = false;
    if (patterns->count == 1 && decideAlone(index, patterns->strings[0], &changed)) {
        const char *path = patterns->strings[0];
        int chosen = changed ? addOne(path, nullptr, context) : 1;
        if (chosen < 0) {
            git_error_set_str(GIT_ERROR_CALLBACK, "the staging of a path was refused");
            return chosen;
        }
        if (chosen > 0)
            return 0;
        bool existed = git_index_get_bypath(index, path, 0) != nullptr;
        int rc = git_index_add_bypath(index, path);
        if (staged)
            staged->push_back({path, existed, false});
        return rc;
    }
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
