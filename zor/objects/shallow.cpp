// The shallow boundary of a working copy's history.
#include "objects/shallow.h"

#include <sys/stat.h>

#include <string>

#include "common/failure.h"
#include "objects/repository.h"
#include "system/path.h"
#include "system/wholefile.h"
#include "zor/error.h"
#include "zor/path.h"

namespace {

// Finds out whether a stored commit sits on the edge of the fetched history and, if it does, adds
// its id to the repository's "shallow" file. xShallowRecord asks hasMissingParent, which checks
// the commit's parents in turn and has xTreeStoredWhole walk each parent's tree. That walk
// recurses through subtrees and keeps its answers in a map, so a subtree shared by several parents
// is walked once. The file is rewritten only when the id is not listed yet.
const wchar_t kSource[] = L"objects/shallow";

// Whether the object is a commit with a parent that is not stored whole; -1
// (raised) when it cannot be read.
int hasMissingParent(git_repository *git, const git_oid *id)
{
    git_odb *odb = nullptr;
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    if (xGitFailed(git_repository_odb(&odb, git)))
        return -1;
    int missing = xGitFailed(git_odb_read_header(&size, &type, odb, id)) ? -1 : 0;
    git_commit *commit = nullptr;
    if (missing == 0 && type == GIT_OBJECT_COMMIT && xGitFailed(git_commit_lookup(&commit, git, id)))
        missing = -1;
    std::map<std::string, bool> known;
    // Ends at the first parent that falls short. A parent whose commit cannot be looked up gives
    // 1, not -1: only trouble with the commit itself counts as an error.
    for (unsigned i = 0; commit && missing == 0 && i < git_commit_parentcount(commit); ++i) {
        git_commit *parent = nullptr;
        bool whole = git_commit_lookup(&parent, git, git_commit_parent_id(commit, i)) == 0 &&
                     xTreeStoredWhole(git, odb, git_commit_tree_id(parent), known);
        git_commit_free(parent);
        missing = whole ? 0 : 1;
    }
    git_commit_free(commit);
    git_odb_free(odb);
    return missing;
}

} // namespace

bool xTreeStoredWhole(git_repository *git, git_odb *odb, const git_oid *id, std::map<std::string, bool> &known)
{
    // The length is passed because a raw id may contain zero bytes, which would cut a plain C
    // string short.
    std::string key(reinterpret_cast<const char *>(id->id), GIT_OID_RAWSZ);
    auto found = known.find(key);
    if (found != known.end())
        return found->second;
    git_tree *tree = nullptr;
    bool whole = git_odb_exists(odb, id) && git_tree_lookup(&tree, git, id) == 0;
    // Stops at the first entry that is not stored. An entry that is neither tree nor blob, such as
    // a submodule's commit, is passed over, as its object belongs to another repository.
    for (size_t i = 0; whole && i < git_tree_entrycount(tree); ++i) {
        const git_tree_entry *entry = git_tree_entry_byindex(tree, i);
        git_object_t type = git_tree_entry_type(entry);
        if (type == GIT_OBJECT_TREE)
            whole = xTreeStoredWhole(git, odb, git_tree_entry_id(entry), known);
        else if (type == GIT_OBJECT_BLOB)
            whole = git_odb_exists(odb, git_tree_entry_id(entry)) != 0;
    }
    git_tree_free(tree);
    // A false answer is remembered too, so a map must not be reused after more objects have been
    // stored.
    return known[key] = whole;
}

bool xShallowRecord(gRepository *repository, const gOid *commit)
{
    git_repository *git = xRepositoryGit(repository);
    const wchar_t *folder = git ? gRepositoryPath(repository) : nullptr;
    if (!folder || !commit)
        return X_INVALID_ARGS(kSource);
    int missing = hasMissingParent(git, reinterpret_cast<const git_oid *>(commit));
    if (missing < 0) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    if (missing == 0)
        return true;
    wchar_t path[G_PATH_MAX];
    if (!gPathBuild(path, folder, L"shallow", NULL))
        return X_INVALID_ARGS(kSource);
    std::string listed, line = std::string(git_oid_tostr_s(reinterpret_cast<const git_oid *>(commit))) + "\n";
    bool found = false;
    FILE *file = fopen(xPathNarrow(path).c_str(), "rb");
    if (file) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
            listed.append(chunk, n);
        fclose(file);
        // The newline put in front lets the first id match like the others, and only as a whole
        // line: "\nab\n" is found in "\n" + "ab\ncd\n", while "\nb\n" is not.
        found = ("\n" + listed).find("\n" + line) != std::string::npos;
    }
    if (found)
        return true;
    if (xFileReplace(path, listed + line, 0666))
        return true;
    X_LOG_FAILURE(kSource);
    return false;
}
