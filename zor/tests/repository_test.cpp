#include "objects_support.h"

#include <sys/stat.h>

#include "zor/config.h"
#include "zor/error.h"
#include "zor/repository.h"

// libgit2 1.5 keeps the PCRE2 match data of a regular-expression search
// that finds nothing (clones search the configuration that way); the leak
// is theirs and fixed in later releases.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions()
{
    return "leak:libpcre2-8.so\n";
}

namespace {

class RepositoryTest : public ScratchTest {
protected:
    gRepository *Init(const std::string &folder, bool bare = false)
    {
        gRepository *repository = gRepositoryInit(Wide(folder).c_str(), bare);
        EXPECT_NE(repository, nullptr) << folder;
        return repository;
    }
    bool Exists(const std::string &relative) const
    {
        struct stat info;
        return stat(Narrow(relative).c_str(), &info) == 0;
    }
};

TEST_F(RepositoryTest, InitStartsMasterAtAnOriginCommit)
{
    gRepository *repository = Init("a/b/work");
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);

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
    EXPECT_STREQ(tree, "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    git_commit_free(commit);
    git_reference_free(head);
    git_repository_free(git);
}

TEST_F(RepositoryTest, InitRefusesAFolderWithContent)
{
    WriteFile("only.dwx", "x");
    gErrorClear();
    EXPECT_EQ(gRepositoryInit(Wide("").c_str(), false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(Exists(".git"));

    EXPECT_EQ(gRepositoryInit(Wide("only.dwx").c_str(), false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(RepositoryTest, PathsAndLabels)
{
    gRepository *work = Init("work");
    gRepository *bare = Init("bare.git", true);
    ASSERT_TRUE(work && bare);

    EXPECT_EQ(std::wstring(gRepositoryPath(work)), Wide("work/.git/"));
    EXPECT_EQ(std::wstring(gRepositoryWorkdir(work)), Wide("work/"));
    EXPECT_EQ(std::wstring(gRepositoryTrash(work)), Wide("work/.git/trash"));
    EXPECT_FALSE(gRepositoryIsBare(work));
    EXPECT_TRUE(gRepositoryIsBare(bare));
    EXPECT_FALSE(gRepositoryIsWorktree(work));

    gErrorClear();
    EXPECT_EQ(gRepositoryWorkdir(bare), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gErrorClear();
    EXPECT_EQ(gRepositoryTrash(bare), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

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
    const gOid *id = gRepositoryId(repository, false);
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(gOidIsZero(id));

    id = gRepositoryId(repository, true);
    ASSERT_NE(id, nullptr);
    ASSERT_FALSE(gOidIsZero(id));
    std::wstring created = gOidToStr(id);
    EXPECT_EQ(gOidToStr(gRepositoryId(repository, true)), created);
    gRepositoryFree(repository);

    repository = gRepositoryOpen(Wide("work").c_str());
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(gOidToStr(gRepositoryId(repository, false)), created);

    gOid other;
    gOidRand(&other);
    ASSERT_TRUE(gRepositorySetId(repository, &other));
    EXPECT_TRUE(gOidIsEqual(gRepositoryId(repository, false), &other));
    gConfig *config = gConfigRepo(repository);
    EXPECT_EQ(std::wstring(gConfigGetString(config, L"zor.id")), gOidToStr(&other));
    gConfigFree(config);
    gRepositoryFree(repository);
}

TEST_F(RepositoryTest, EveryOpenTurnsLineEndingConversionOff)
{
    gRepositoryFree(Init("work"));
    gConfig *file = gConfigRead(Wide("work/.git/config").c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(gConfigSetBool(file, L"core.autocrlf", true));
    gConfigFree(file);

    using Opener = gRepository *(*)(const std::wstring &);
    const Opener openers[] = {
        [](const std::wstring &folder) { return gRepositoryOpen(folder.c_str()); },
        [](const std::wstring &folder) { return gRepositoryDiscover((folder + L"/sub").c_str(), nullptr); },
    };
    mkdir(Narrow("work/sub").c_str(), 0755);
    for (Opener open : openers) {
        gRepository *repository = open(Wide("work"));
        ASSERT_NE(repository, nullptr);
        gRepositoryFree(repository);
        file = gConfigRead(Wide("work/.git/config").c_str());
        EXPECT_FALSE(gConfigGetBool(file, L"core.autocrlf"));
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

    std::wstring ceilings = Wide("elsewhere") + L";" + Wide("work/a");
    EXPECT_EQ(gRepositoryDiscover(Wide("work/a/b").c_str(), ceilings.c_str()), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(RepositoryTest, OpenIsExactWhileBareOpenNeedsARepositoryFolder)
{
    gRepositoryFree(Init("work"));
    mkdir(Narrow("work/sub").c_str(), 0755);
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
    EXPECT_EQ(gRepositoryRemoteUrl(origin), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_FALSE(gRepositoryHasRemote(origin));
    gRepositoryFree(origin);

    std::wstring url = Wide("origin.git");
    gRepository *clone = gRepositoryClone(url.c_str(), Wide("clone").c_str(), false);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::wstring(gRepositoryRemoteUrl(clone)), url);
    EXPECT_TRUE(gRepositoryHasRemote(clone));
    gRepositoryFree(clone);
}

TEST_F(RepositoryTest, DestroyRemovesTheWorkingCopy)
{
    gRepository *repository = Init("work");
    ASSERT_NE(repository, nullptr);
    gRepositoryFree(repository);
    WriteFile("work/plan.dwx", "x");

    ASSERT_TRUE(gRepositoryDestroy(Wide("work").c_str()));
    EXPECT_FALSE(Exists("work"));
    EXPECT_FALSE(gRepositoryDestroy(Wide("work").c_str()));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

} // namespace
