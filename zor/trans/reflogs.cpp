// Recovery of the reference logs.
#include "trans/reflogs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "objects/repository.h"
#include "system/path.h"
#include "system/wholefile.h"

namespace fs = std::filesystem;

namespace {

// Whether the object named by the hexadecimal id is whole enough for git
// to keep: stored, and for a commit with its tree stored. The zero id of a
// created or deleted reference names nothing.
bool named(git_odb *odb, git_repository *git, const std::string &hex)
{
    git_oid id;
    if (git_oid_fromstrn(&id, hex.data(), hex.size()) != 0)
        return false;
    if (git_oid_is_zero(&id))
        return true;
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    if (git_odb_read_header(&size, &type, odb, &id) != 0)
        return false;
    if (type != GIT_OBJECT_COMMIT)
        return true;
    git_commit *commit = nullptr;
    if (git_commit_lookup(&commit, git, &id) != 0)
        return false;
    bool whole = git_odb_exists(odb, git_commit_tree_id(commit)) != 0;
    git_commit_free(commit);
    return whole;
}

void dropMissing(const fs::path &log, git_odb *odb, git_repository *git)
{
    std::ifstream in(log, std::ios::binary);
    std::string line, kept;
    bool dropped = false;
    while (std::getline(in, line)) {
        const size_t hex = GIT_OID_HEXSZ;
        bool whole = line.size() > 2 * hex + 1 && named(odb, git, line.substr(0, hex)) &&
                     named(odb, git, line.substr(hex + 1, hex));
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
    std::error_code error;
    for (fs::recursive_directory_iterator it(logs, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() != ".lock")
            dropMissing(it->path(), odb, git);
    git_odb_free(odb);
}
