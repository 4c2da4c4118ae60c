// One look at the attribute sources for a whole checkout: libgit2 sets up
// its attribute lookup again for every filter list it loads (the system,
// user and repository files, a realpath of the path, each parent folder's
// ".gitattributes"), three loads per file the checkout stages, writes and
// stages again.
#include "objects/checkoutfilters.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>

#include "objects/repository.h"
#include "zor/strings.h"

namespace {

const char kFolderFile[] = ".gitattributes";

bool absent(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// None of the folders of a search path (':'-separated, as libgit2 keeps
// them) holds the file.
bool absentAlongSearchPath(git_config_level_t level, const char *name)
{
    git_buf folders = GIT_BUF_INIT;
    if (git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, level, &folders) < 0)
        return false;
    std::string list(folders.ptr ? folders.ptr : "");
    git_buf_dispose(&folders);
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        end = end == std::string::npos ? list.size() : end;
        if (end > start && !absent(list.substr(start, end - start) + "/" + name))
            return false;
        start = end + 1;
    }
    return true;
}

// No attribute file of the system, of the user or of the repository
// itself exists.
bool noSharedAttributeFiles(git_repository *git)
{
    git_config *config = nullptr;
    if (git_repository_config_snapshot(&config, git) < 0)
        return false;
    git_config_entry *entry = nullptr;
    int found = git_config_get_entry(&entry, config, "core.attributesfile");
    git_config_entry_free(entry);
    git_config_free(config);
    if (found != GIT_ENOTFOUND)
        return false;
    return absentAlongSearchPath(GIT_CONFIG_LEVEL_SYSTEM, "gitattributes") &&
           absentAlongSearchPath(GIT_CONFIG_LEVEL_XDG, "attributes") &&
           absent(std::string(git_repository_commondir(git)) + "info/attributes");
}

bool namesAttributeFile(const std::string &path)
{
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return strcasecmp(name.c_str(), kFolderFile) == 0;
}

// Adds the folders holding the path and its parents, "" for the root.
void addFolders(std::set<std::string> &folders, const std::string &path)
{
    for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1))
        if (!folders.insert(path.substr(0, slash + 1)).second)
            return;
    folders.insert("");
}

bool noFolderAttributeFiles(git_repository *git, const std::set<std::string> &folders)
{
    git_index *index = nullptr;
    if (git_repository_index(&index, git) < 0)
        return false;
    bool none = true;
    std::string workdir = git_repository_workdir(git);
    for (auto folder = folders.begin(); none && folder != folders.end(); ++folder) {
        std::string path = *folder + kFolderFile;
        none = absent(workdir + path);
        for (int stage = 0; none && stage <= 3; ++stage)
            none = git_index_get_bypath(index, path.c_str(), stage) == nullptr;
    }
    git_index_free(index);
    return none;
}

// Without any attribute, what filters apply depends on the settings alone:
// the answer for one path is the answer for all.
bool settingsGiveNoFilter(git_repository *git, const std::string &path)
{
    for (git_filter_mode_t mode : {GIT_FILTER_TO_WORKTREE, GIT_FILTER_TO_ODB}) {
        git_filter_list *filters = nullptr;
        if (git_filter_list_load(&filters, git, nullptr, path.c_str(), mode, GIT_FILTER_DEFAULT) < 0) {
            git_error_clear();
            return false;
        }
        bool none = filters == nullptr;
        git_filter_list_free(filters);
        if (!none)
            return false;
    }
    return true;
}

} // namespace

bool xCheckoutUnfiltered(gRepository *repository, gDiffList *incoming)
{
    git_repository *git = repository ? xRepositoryGit(repository) : nullptr;
    if (!git || !incoming || git_repository_is_bare(git) || gDiffListIsEmpty(incoming))
        return false;
    std::set<std::string> folders;
    std::string probe;
    for (size_t i = 0; i < gDiffListLength(incoming); ++i) {
        gDiffEntry *change = gDiffListEntry(incoming, i);
        for (const wchar_t *wide : {gDiffEntryOldPath(change), gDiffEntryNewPath(change)}) {
            if (!wide)
                continue;
            const char *narrow = gStrtoutf8(wide);
            if (!narrow)
                return false;
            std::string path = narrow;
            if (namesAttributeFile(path))
                return false;
            addFolders(folders, path);
            probe = path;
        }
    }
    return noSharedAttributeFiles(git) && noFolderAttributeFiles(git, folders) && settingsGiveNoFilter(git, probe);
}
