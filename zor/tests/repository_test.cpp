/*
 * Runs the repository calls on real folders and checks the outcome through the library's own
 * getters, through libgit2 directly, or by looking at the files on disk. Tests get an open handle
 * from Init and must free it; several free it and open the folder again to prove that a result was
 * stored. CommitTree is the shared last step of two commit helpers: CommitFiles builds its tree
 * from blobs alone, so it also works on a bare repository, while CommitWorking goes through the
 * repository's index and the files in the working folder.
 */
#include "objects_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "objects/repository.h"
#include "zor/config.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/reference.h"
#include "zor/repository.h"

namespace {

class RepositoryTest : public ScratchTest {
protected:
    gRepository *Init(const std::string &folder, bool bare = false)
    {
        // The handle belongs to the caller. The check below does not stop the test, and a failed
        // init still returns null, so tests that go on to use the handle assert it again.
        gRepository *repository = gRepositoryInit(Wide(folder).c_str(), bare);
        EXPECT_NE(repository, nullptr) << folder;
        return repository;
    }
    bool Exists(const std::string &relative) const
    {
        // stat succeeds for files and folders alike, so this serves for both.
        struct stat info;
        return stat(Narrow(relative).c_str(), &info) == 0;
    }
};

TEST_F(RepositoryTest, InitStartsMasterAtAnOriginCommit)
{
    // None of the parent folders is made beforehand, so init has to create the whole path.
    gRepository *repository = Init("a/b/work");
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);

    // From here the folder is read with libgit2 alone, which shows what init left on disk rather
    // than what the freed handle held.
    git_repository *git = nullptr;
    ASSERT_EQ(git_repository_open(&git, Narrow("a/b/work").c_str()), 0);
    git_reference *head = nullptr;
    ASSERT_EQ(git_repository_head(&head, git), 0);
    EXPECT_STREQ(git_reference_name(head), "refs/heads/master");
    git_commit *commit = nullptr;
    ASSERT_EQ(git_commit_lookup(&commit, git, git_reference_target(head)), 0);
    EXPECT_EQ(git_commit_parentcount(commit), 0u);
    EXPECT_STREQ(git_commit_author(commit)->name, "rerir");
    EXPECT_STREQ(git_commit_message(commit), "Initialized empty branch");
    char tree[GIT_OID_HEXSZ + 1];
    git_oid_tostr(tree, sizeof tree, git_commit_tree_id(commit));
    // This is git's well-known id of the empty tree: the origin commit holds no files at all.
    EXPECT_STREQ(tree, "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    git_commit_free(commit);
    git_reference_free(head);
    git_repository_free(git);
}

TEST_F(RepositoryTest, InitRefusesAFolderWithContent)
{
    // A single file is enough to make the folder count as having content. The refusal must come
    // before anything is written, hence the check that no .git folder appeared.
    WriteFile("only.dwx", "x");
    gErrorClear();
    EXPECT_EQ(gRepositoryInit(Wide("").c_str(), false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(Exists(".git"));

    // Here the path names a file instead of a folder, which is refused with the same error class.
    EXPECT_EQ(gRepositoryInit(Wide("only.dwx").c_str(), false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(RepositoryTest, PathsAndLabels)
{
    gRepository *work = Init("work");
    gRepository *bare = Init("bare.git", true);
    ASSERT_TRUE(work && bare);

    // The repository path and the working folder end in a slash, the trash path does not. Code
    // that joins names to these must allow for the difference.
    EXPECT_EQ(std::wstring(gRepositoryPath(work)), Wide("work/.git/"));
    EXPECT_EQ(std::wstring(gRepositoryWorkdir(work)), Wide("work/"));
    EXPECT_EQ(std::wstring(gRepositoryTrash(work)), Wide("work/.git/trash"));
    EXPECT_FALSE(gRepositoryIsBare(work));
    EXPECT_TRUE(gRepositoryIsBare(bare));
    EXPECT_FALSE(gRepositoryIsWorktree(work));

    // A bare repository has neither a working folder nor a trash. The record is cleared before
    // each call so that the second check cannot pass on the error left by the first.
    gErrorClear();
    EXPECT_EQ(gRepositoryWorkdir(bare), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gErrorClear();
    EXPECT_EQ(gRepositoryTrash(bare), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

    // Labels that were never set read as empty strings, not as null.
    EXPECT_STREQ(gRepositoryOwner(work), L"");
    EXPECT_STREQ(gRepositoryName(work), L"");
    EXPECT_STREQ(gRepositoryUrl(work), L"");
    ASSERT_TRUE(gRepositorySetOwner(work, L"alice"));
    ASSERT_TRUE(gRepositorySetName(work, L"plant"));
    ASSERT_TRUE(gRepositorySetUrl(work, L"https://host/repos/alice/plant"));
    EXPECT_STREQ(gRepositoryOwner(work), L"alice");
    EXPECT_STREQ(gRepositoryName(work), L"plant");
    EXPECT_STREQ(gRepositoryUrl(work), L"https://host/repos/alice/plant");
    EXPECT_FALSE(gRepositorySetOwner(work, nullptr));

    gRepositoryFree(bare);
    gRepositoryFree(work);
}

TEST_F(RepositoryTest, IdIsCreatedOnRequestAndKept)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    // With false as the second argument a missing id is not created. The call still returns a
    // pointer, to an all-zero id, so callers have to test for zero and not for null.
    const gOid *id = gRepositoryId(repository, false);
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(gOidIsZero(id));

    id = gRepositoryId(repository, true);
    ASSERT_NE(id, nullptr);
    ASSERT_FALSE(gOidIsZero(id));
    // The text is kept in a string of its own so that it can be compared after the handle is freed
    // and the folder opened again.
    std::wstring created = gOidToStr(id);
    EXPECT_EQ(gOidToStr(gRepositoryId(repository, true)), created);
    gRepositoryFree(repository);

    // A fresh handle asked with false cannot make up an id, so equality here means the first one
    // was stored with the repository.
    repository = gRepositoryOpen(Wide("work").c_str());
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(gOidToStr(gRepositoryId(repository, false)), created);

    gOid other;
    gOidRand(&other);
    ASSERT_TRUE(gRepositorySetId(repository, &other));
    EXPECT_TRUE(gOidIsEqual(gRepositoryId(repository, false), &other));
    // The id is an ordinary config value under zor.id, written as the same text that gOidToStr
    // gives.
    gConfig *config = gConfigRepo(repository);
    EXPECT_EQ(std::wstring(gConfigGetString(config, L"zor.id")), gOidToStr(&other));
    gConfigFree(config);
    gRepositoryFree(repository);
}

TEST_F(RepositoryTest, EveryOpenTurnsLineEndingConversionOff)
{
    gRepositoryFree(Init("work"));
    // The setting is switched on in the config file itself, behind the library's back, so that the
    // next open has something to undo.
    gConfig *file = gConfigRead(Wide("work/.git/config").c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(gConfigSetBool(file, L"core.autocrlf", true));
    gConfigFree(file);

    using Opener = gRepository *(*)(const std::wstring &);
    // Both ways into an existing repository are covered. Discover is started one level down, in
    // work/sub, so that it has to climb to find the repository.
    const Opener openers[] = {
        [](const std::wstring &folder) { return gRepositoryOpen(folder.c_str()); },
        [](const std::wstring &folder) { return gRepositoryDiscover((folder + L"/sub").c_str(), nullptr); },
    };
    mkdir(Narrow("work/sub").c_str(), 0755);
    for (Opener open : openers) {
        gRepository *repository = open(Wide("work"));
        ASSERT_NE(repository, nullptr);
        gRepositoryFree(repository);
        // The file is read again after the handle is freed, so the setting must have been changed
        // on disk and not just in the open repository.
        file = gConfigRead(Wide("work/.git/config").c_str());
        EXPECT_FALSE(gConfigGetBool(file, L"core.autocrlf"));
        // Switched on again for the next opener, which would otherwise find the value already off
        // and prove nothing.
        gConfigSetBool(file, L"core.autocrlf", true);
        gConfigFree(file);
    }
}

TEST_F(RepositoryTest, DiscoverStopsAtACeiling)
{
    gRepositoryFree(Init("work"));
    mkdir(Narrow("work/a").c_str(), 0755);
    mkdir(Narrow("work/a/b").c_str(), 0755);

    gRepository *found = gRepositoryDiscover(Wide("work/a/b").c_str(), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::wstring(gRepositoryWorkdir(found)), Wide("work/"));
    gRepositoryFree(found);

    // Ceilings are separated by semicolons. The search starts in work/a/b and may not climb past
    // work/a, so it ends before it reaches work, where the repository is. The unrelated first
    // entry shows that later entries of the list count too.
    std::wstring ceilings = Wide("elsewhere") + L";" + Wide("work/a");
    EXPECT_EQ(gRepositoryDiscover(Wide("work/a/b").c_str(), ceilings.c_str()), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(RepositoryTest, OpenIsExactWhileBareOpenNeedsARepositoryFolder)
{
    gRepositoryFree(Init("work"));
    mkdir(Narrow("work/sub").c_str(), 0755);
    // Open does not search upwards: a subfolder of a working copy is not found, although discover
    // would accept it.
    EXPECT_EQ(gRepositoryOpen(Wide("work/sub").c_str()), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    gRepositoryFree(Init("bare.git", true));
    gRepository *bare = gRepositoryOpenBare(Wide("bare.git").c_str());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(gRepositoryIsBare(bare));
    gRepositoryFree(bare);
}

TEST_F(RepositoryTest, CloneAndRemoteUrl)
{
    gRepository *origin = Init("origin.git", true);
    ASSERT_NE(origin, nullptr);
    gErrorClear();
    // A repository made by init has no remote, and asking for its address is an error of the class
    // gErrNotFound, not an empty string.
    EXPECT_EQ(gRepositoryRemoteUrl(origin), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_FALSE(gRepositoryHasRemote(origin));
    gRepositoryFree(origin);

    std::wstring url = Wide("origin.git");
    gRepository *clone = gRepositoryClone(url.c_str(), Wide("clone").c_str(), false);
    ASSERT_NE(clone, nullptr);
    // The address comes back exactly as it was passed to clone, here a plain folder path.
    EXPECT_EQ(std::wstring(gRepositoryRemoteUrl(clone)), url);
    EXPECT_TRUE(gRepositoryHasRemote(clone));
    gRepositoryFree(clone);
}

TEST_F(RepositoryTest, DestroyRemovesTheWorkingCopy)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);
    // The file was never committed, so destroying must also remove content that git does not know.
    WriteFile("work/plan.dwx", "x");

    ASSERT_TRUE(gRepositoryDestroy(Wide("work").c_str()));
    EXPECT_FALSE(Exists("work"));
    // The second call finds nothing to remove and reports that as a failure, so destroy cannot be
    // repeated blindly.
    EXPECT_FALSE(gRepositoryDestroy(Wide("work").c_str()));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

// Commits the tree on HEAD, after HEAD's commit.
void CommitTree(git_repository *git, const git_oid *treeId)
{
    git_tree *tree = nullptr;
    git_signature *who = nullptr;
    git_object *parent = nullptr;
    git_oid commitId;
    git_tree_lookup(&tree, git, treeId);
    git_signature_now(&who, "t", "t");
    // HEAD must already have a commit, because it becomes the one parent below. A repository
    // straight from git_repository_init has none, while one from Init has its origin commit.
    git_revparse_single(&parent, git, "HEAD");
    const git_commit *parents[] = {(const git_commit *)parent};
    // Passing "HEAD" as the reference moves the current branch to the new commit. libgit2 demands
    // that the first parent is the branch's present tip, which the lookup above ensures.
    EXPECT_EQ(git_commit_create(&commitId, git, "HEAD", who, who, nullptr, "m", tree, 1, parents), 0);
    git_object_free(parent);
    git_signature_free(who);
    git_tree_free(tree);
}

// Commits blobs at the given paths on HEAD of a libgit2 repository.
void CommitFiles(git_repository *git, std::initializer_list<const char *> paths)
{
    // This index lives in memory and starts empty. The new tree therefore holds just the given
    // paths, whatever HEAD had before, and the repository's own index stays as it was.
    git_index *index = nullptr;
    ASSERT_EQ(git_index_new(&index), 0);
    for (const char *path : paths) {
        git_index_entry entry = {};
        // The path doubles as the content, so different paths give different blobs.
        ASSERT_EQ(git_blob_create_from_buffer(&entry.id, git, path, strlen(path)), 0);
        entry.mode = GIT_FILEMODE_BLOB;
        entry.path = path;
        ASSERT_EQ(git_index_add(index, &entry), 0);
    }
    git_oid treeId;
    // An index made with git_index_new belongs to no repository, so the one that receives the tree
    // has to be named.
    ASSERT_EQ(git_index_write_tree_to(&treeId, index, git), 0);
    CommitTree(git, &treeId);
    git_index_free(index);
}

TEST_F(RepositoryTest, HeadUnbornUntilTheFirstRealCommit)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    // The origin commit written by init does not count: HEAD is reported as unborn until another
    // commit follows it.
    EXPECT_TRUE(gRepositoryHeadUnborn(repository));
    CommitFiles(xRepositoryGit(repository), {"plan.dwx"});
    EXPECT_FALSE(gRepositoryHeadUnborn(repository));
    gRepositoryFree(repository);

    // A repository made by libgit2 alone has no origin commit, so here HEAD is unborn in git's own
    // sense, and the answer must be the same.
    git_repository *bare = nullptr;
    ASSERT_EQ(git_repository_init(&bare, Narrow("plain.git").c_str(), 1), 0);
    git_repository_free(bare);
    repository = gRepositoryOpenBare(Wide("plain.git").c_str());
    ASSERT_NE(repository, nullptr);
    EXPECT_TRUE(gRepositoryHeadUnborn(repository));
    gRepositoryFree(repository);
}

TEST_F(RepositoryTest, InitFromTakesTheSkeletonAndRights)
{
    gRepository *source = Init("template.git", true);
    ASSERT_NE(source, nullptr);
    // The mix matters: a/b.dwg stands for real content that must be left behind, and the .gitkeep
    // files at three depths stand for the folder skeleton that must be taken over.
    CommitFiles(xRepositoryGit(source), {"a/.gitkeep", "a/b.dwg", ".gitkeep", "c/d/.gitkeep"});
    WriteFile("template.git/AUTHZ", "{\"settings\":{}}");
    gRepository *fresh = Init("fresh.git", true);
    ASSERT_NE(fresh, nullptr);

    ASSERT_TRUE(gRepositoryInitFrom(fresh, source));
    EXPECT_EQ(ReadFile("fresh.git/AUTHZ"), "{\"settings\":{}}");
    git_repository *git = xRepositoryGit(fresh);
    git_object *tree = nullptr;
    // The suffix peels the commit that HEAD points to down to its tree, which the walk needs.
    ASSERT_EQ(git_revparse_single(&tree, git, "HEAD^{tree}"), 0);
    std::vector<std::string> paths;
    // The walk passes the folder part with its trailing slash, and an empty string at the top, so
    // joining it to the entry name gives "c/d/.gitkeep" or ".gitkeep". Folders are passed as
    // entries too and are skipped; returning 0 keeps the walk going.
    git_tree_walk((git_tree *)tree, GIT_TREEWALK_PRE, [](const char *root, const git_tree_entry *entry, void *user) {
        if (git_tree_entry_type(entry) == GIT_OBJECT_BLOB)
            static_cast<std::vector<std::string> *>(user)->push_back(std::string(root) + git_tree_entry_name(entry));
        return 0;
    }, &paths);
    git_object_free(tree);
    EXPECT_EQ(paths, (std::vector<std::string>{".gitkeep", "a/.gitkeep", "c/d/.gitkeep"}));
    EXPECT_FALSE(gRepositoryInitFrom(fresh, nullptr));
    gRepositoryFree(fresh);
    gRepositoryFree(source);
}

TEST_F(RepositoryTest, HeadAndIndexHandles)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    gReference *head = gRepositoryHead(repository);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(gReferenceIsBranch(head));
    git_reference *master = nullptr;
    ASSERT_EQ(git_reference_lookup(&master, xRepositoryGit(repository), "refs/heads/master"), 0);
    // The cast relies on gOid and git_oid having the same layout. The target points into the
    // reference, so master is freed only after the comparison.
    EXPECT_TRUE(gOidIsEqual(gReferenceTarget(head), (const gOid *)git_reference_target(master)));
    git_reference_free(master);
    gReferenceFree(head);

    gIndex *locked = gRepositoryIndex(repository, true);
    ASSERT_NE(locked, nullptr);
    // No entries, in keeping with the empty tree of the origin commit.
    EXPECT_EQ(gIndexEntryCount(locked), 0u);
    gIndexFree(locked);
    gRepositoryFree(repository);

    git_repository *bare = nullptr;
    ASSERT_EQ(git_repository_init(&bare, Narrow("plain.git").c_str(), 1), 0);
    git_repository_free(bare);
    repository = gRepositoryOpenBare(Wide("plain.git").c_str());
    // Without any commit there is no branch to return, so the result is null with gErrNotFound.
    EXPECT_EQ(gRepositoryHead(repository), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gRepositoryFree(repository);
}

// Stages the working files at the paths and commits the index on HEAD.
void CommitWorking(git_repository *git, std::initializer_list<const char *> paths)
{
    // Unlike CommitFiles this uses the repository's own index and writes it back, so that HEAD,
    // index and working folder agree for these paths afterwards.
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, git), 0);
    for (const char *path : paths)
        ASSERT_EQ(git_index_add_bypath(index, path), 0);
    ASSERT_EQ(git_index_write(index), 0);
    git_oid treeId;
    ASSERT_EQ(git_index_write_tree(&treeId, index), 0);
    CommitTree(git, &treeId);
    git_index_free(index);
}

TEST_F(RepositoryTest, ScanChangesReportsStagedAndWorkingChanges)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    git_repository *git = xRepositoryGit(repository);
    // Each file holds its own path as content. This keeps the blobs distinct, which matters for
    // pairing the renamed file, and gives a known text for the restore check at the end.
    for (const char *name : {"work/gone.dwx", "work/edited.dwx", "work/staged-del.dwx", "work/moved.dwx"})
        WriteFile(name, name);
    CommitWorking(git, {"gone.dwx", "edited.dwx", "staged-del.dwx", "moved.dwx"});

    // This file vanishes from the working folder without the index being told, unlike
    // staged-del.dwx, which is removed from the index below.
    remove(Narrow("work/gone.dwx").c_str());
    WriteFile("work/edited.dwx", "changed");
    WriteFile("work/added.dwx", "new");
    WriteFile("work/untracked.dwx", "loose");
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, git), 0);
    ASSERT_EQ(git_index_add_bypath(index, "added.dwx"), 0);
    ASSERT_EQ(git_index_remove_bypath(index, "staged-del.dwx"), 0);
    // The content stays the same and both halves are staged, so the scan can recognise one rename
    // instead of a deletion and an addition.
    rename(Narrow("work/moved.dwx").c_str(), Narrow("work/renamed.dwx").c_str());
    ASSERT_EQ(git_index_remove_bypath(index, "moved.dwx"), 0);
    ASSERT_EQ(git_index_add_bypath(index, "renamed.dwx"), 0);
    ASSERT_EQ(git_index_write(index), 0);
    git_index_free(index);

    std::vector<std::wstring> calls;
    // Each call becomes one line: the kind, the old path if there is one, and the path, as in "8
    // moved.dwx renamed.dwx". The lambda captures nothing so that it can be passed as a plain
    // callback, and reaches the vector through the user pointer.
    auto record = [](int kind, const wchar_t *oldPath, const wchar_t *path, void *user) {
        static_cast<std::vector<std::wstring> *>(user)->push_back(std::to_wstring(kind) + L" " +
                                                                  (oldPath ? std::wstring(oldPath) + L" " : L"") + path);
    };
    ASSERT_EQ(gRepositoryScanChanges(repository, record, &calls), 0);
    // Sorting keeps the test independent of the order in which changes are reported.
    std::sort(calls.begin(), calls.end());
    // Five paths were touched besides the rename, but untracked.dwx and gone.dwx are not reported.
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"1 added.dwx", L"2 edited.dwx", L"4 staged-del.dwx",
                                                L"8 moved.dwx renamed.dwx"}));
    // A tracked file that is merely missing from the working folder is put back by the scan, with
    // its committed content.
    EXPECT_EQ(ReadFile("work/gone.dwx"), "work/gone.dwx");
    gRepositoryFree(repository);
}

} // namespace
