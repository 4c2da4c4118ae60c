// Recovery of the reference logs.
#include "trans/reflogs.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "objects/repository.h"
#include "objects/shallow.h"
#include "system/path.h"
#include "system/wholefile.h"

namespace fs = std::filesystem;

namespace {

// What a log entry may name: objects checked once per recovery.
class Checker {
public:
    Checker(git_odb *odb, git_repository *git) : odb_(odb), git_(git) {}

    // Whether the object named by the hexadecimal id is whole enough for
    // git to keep: stored, and for a commit with every object of its tree
    // and of its ancestors' trees stored. The zero id of a created or
    // deleted reference names nothing.
    bool named(const std::string &hex)
    {
        git_oid id;
        if (git_oid_fromstrn(&id, hex.data(), hex.size()) != 0)
            return false;
        if (git_oid_is_zero(&id))
            return true;
        size_t size = 0;
        git_object_t type = GIT_OBJECT_INVALID;
        if (git_odb_read_header(&size, &type, odb_, &id) != 0)
            return false;
        return type != GIT_OBJECT_COMMIT || commitWhole(&id);
    }

private:
    // A commit, its tree and its ancestors down to the shallow boundary.
    bool commitWhole(const git_oid *id)
    {
        std::string key(reinterpret_cast<const char *>(id->id), GIT_OID_RAWSZ);
        auto known = commits_.find(key);
        if (known != commits_.end())
            return known->second;
        commits_[key] = true; // a history has no cycles; this only ends the walk
        git_commit *commit = nullptr;
        bool whole = git_commit_lookup(&commit, git_, id) == 0 && treeWhole(git_commit_tree_id(commit));
        bool cut = whole && shallowListed(git_oid_tostr_s(id));
        for (unsigned i = 0; whole && !cut && i < git_commit_parentcount(commit); ++i)
            whole = commitWhole(git_commit_parent_id(commit, i));
        git_commit_free(commit);
        return commits_[key] = whole;
    }

    bool shallowListed(const std::string &hex)
    {
        if (!shallowRead_) {
            std::ifstream in(fs::path(git_repository_path(git_)) / "shallow");
            for (std::string line; std::getline(in, line);)
                shallow_.insert(line);
            shallowRead_ = true;
        }
        return shallow_.count(hex) > 0;
    }

    bool treeWhole(const git_oid *id) { return xTreeStoredWhole(git_, odb_, id, trees_); }

    git_odb *odb_;
    git_repository *git_;
    std::map<std::string, bool> trees_, commits_;
    std::set<std::string> shallow_;
    bool shallowRead_ = false;
};

void dropMissing(const fs::path &log, Checker &checker)
{
    std::ifstream in(log, std::ios::binary);
    std::string line, kept;
    bool dropped = false;
    while (std::getline(in, line)) {
        const size_t hex = GIT_OID_HEXSZ;
        bool whole = line.size() > 2 * hex + 1 && checker.named(line.substr(0, hex)) &&
                     checker.named(line.substr(hex + 1, hex));
        if (whole)
            kept += line + "\n";
        dropped = dropped || !whole;
    }
    if (dropped)
        xFileReplace(xPathWide(log.c_str()).c_str(), kept, 0666);
}

} // namespace

void xReflogsDropMissing(gRepository *repository)
{
    git_repository *git = xRepositoryGit(repository);
    git_odb *odb = nullptr;
    if (!git || git_repository_odb(&odb, git) != 0)
        return;
    fs::path logs = fs::path(git_repository_path(git)) / "logs";
    Checker checker(odb, git);
    std::error_code error;
    for (fs::recursive_directory_iterator it(logs, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() != ".lock")
            dropMissing(it->path(), checker);
    git_odb_free(odb);
}
