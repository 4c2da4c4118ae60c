/*
 * Gives each test its own repository in a new folder under /tmp and deletes the folder afterwards.
 * An environment registered at load time starts libgit2 before the first fixture and shuts it down
 * after the last. The file helpers take paths relative to the folder, while staging and committing
 * go through the libgit2 handle behind the repository object. A file has to be written before it
 * is staged, and staged before a commit contains it.
 */
#include "workcopy.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "objects/repository.h"
#include "system/io.h"
#include "zor/global.h"

namespace {

// libgit2 is normally started with the library; the tests link the objects
// without starting the whole library.
class GitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        git_libgit2_init();
        // Durability is measured and walked by its own tests; syncing every
        // write would only slow the others down.
        xIoSetSyncing(false);
    }
    void TearDown() override
    {
        git_libgit2_shutdown();
        gThreadCleanup();
    }
};

// The initialiser runs before main, which is early enough for googletest to see the environment.
// Googletest takes ownership, so nothing here deletes it.
const auto *const registered = ::testing::AddGlobalTestEnvironment(new GitEnvironment);

} // namespace

void WorkCopy::SetUp()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zorwc.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    std::wstring wide(folder.begin(), folder.end());
    repository = gRepositoryInit(wide.c_str(), false);
    ASSERT_NE(repository, nullptr);
}

void WorkCopy::TearDown()
{
    // The repository is closed before its folder is deleted, so nothing is still open on the
    // files.
    gRepositoryFree(repository);
    std::filesystem::remove_all(folder);
}

git_repository *WorkCopy::git()
{
    return xRepositoryGit(repository);
}

std::string WorkCopy::full(const std::string &path) const
{
    return folder + "/" + path;
}

std::wstring WorkCopy::wfull(const std::string &path) const
{
    // Widens byte by byte, which gives the right name only for ASCII paths.
    std::string narrow = full(path);
    return std::wstring(narrow.begin(), narrow.end());
}

void WorkCopy::write(const std::string &path, const std::string &content)
{
    std::filesystem::create_directories(std::filesystem::path(full(path)).parent_path());
    // The temporary stream closes at the end of the statement, so the content can be read or
    // staged on return. Binary mode keeps line ends as given, and an existing file is replaced.
    std::ofstream(full(path), std::ios::binary) << content;
}

std::string WorkCopy::read(const std::string &path) const
{
    // A file that cannot be opened reads as an empty string; use exists to tell it from an empty
    // file.
    std::ifstream in(full(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WorkCopy::exists(const std::string &path) const
{
    return std::filesystem::exists(full(path));
}

void WorkCopy::remove(const std::string &path)
{
    // Takes a folder with its contents as well, and a path that does not exist is no error.
    std::filesystem::remove_all(full(path));
}

void WorkCopy::stage(const std::string &path)
{
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, git()), 0);
    ASSERT_EQ(git_index_add_bypath(index, path.c_str()), 0);
    // Without this write the change would stay in memory and not reach the index file.
    ASSERT_EQ(git_index_write(index), 0);
    git_index_free(index);
}

void WorkCopy::unstageRemove(const std::string &path)
{
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, git()), 0);
    // Only the index entry goes; the file in the working folder stays.
    ASSERT_EQ(git_index_remove_bypath(index, path.c_str()), 0);
    ASSERT_EQ(git_index_write(index), 0);
    git_index_free(index);
}

git_oid WorkCopy::commitStaged(const std::string &message)
{
    git_oid treeId{}, commitId{};
    git_index *index = nullptr;
    git_tree *tree = nullptr;
    git_signature *who = nullptr;
    git_object *parent = nullptr;
    // The function returns a value, so the ASSERT macros, which return nothing, cannot be used
    // here.
    EXPECT_EQ(git_repository_index(&index, git()), 0);
    EXPECT_EQ(git_index_write_tree(&treeId, index), 0);
    EXPECT_EQ(git_tree_lookup(&tree, git(), &treeId), 0);
    EXPECT_EQ(git_signature_now(&who, "tester", "tester"), 0);
    // On a new repository HEAD has no commit yet and this lookup fails. The commit is then made
    // with a parent count of 0, which makes it the root commit.
    int rc = git_revparse_single(&parent, git(), "HEAD^{commit}");
    const git_commit *parents[] = {(const git_commit *)parent};
    EXPECT_EQ(git_commit_create(&commitId, git(), "HEAD", who, who, nullptr, message.c_str(), tree,
                                rc == 0 ? 1 : 0, parents),
              0);
    git_object_free(parent);
    git_signature_free(who);
    git_tree_free(tree);
    git_index_free(index);
    return commitId;
}

git_oid WorkCopy::headId()
{
    // Before the first commit the lookup fails the test and the id stays all zero.
    git_oid id{};
    EXPECT_EQ(git_reference_name_to_id(&id, git(), "HEAD"), 0);
    return id;
}
