/*
 * Checks reading, matching, walking, auditing and building git trees, and the calls that change
 * files in a working folder. The tests on the Trees fixture share a committed tree of three files,
 * top.txt, folder/name.txt and folder/deep/leaf.txt, made anew for each test, and their expected
 * counts and order follow from it. The Workdir tests write their own files. Failures are told
 * apart by the error class and code, which some tests clear first so that an earlier failure is
 * not mistaken for a new one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "workcopy.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/tree.h"

namespace {

class Trees : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        for (const char *path : {"top.txt", "folder/name.txt", "folder/deep/leaf.txt"}) {
            write(path, path);
            stage(path);
        }
        git_oid id = commitStaged("files");
        // The cast relies on gOid having the same layout as libgit2's git_oid.
        tree = gTreeByid(repository, (const gOid *)&id);
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override
    {
        gTreeFree(tree);
        WorkCopy::TearDown();
    }

    gTree *tree = nullptr;
};

TEST_F(Trees, EmptyTreeAndEntryLookups)
{
    gTree *empty = gTreeHardcoded(repository);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(gTreeIsEmpty(empty));
    EXPECT_EQ(gTreeEntryCount(empty), 0u);
    // Git's well-known id of the tree without entries, the same in SHA-1 repositories everywhere.
    EXPECT_STREQ(gOidToStr(gTreeHardcodedId()), L"4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    gTreeFree(empty);

    EXPECT_FALSE(gTreeIsEmpty(tree));
    // Only immediate children count: folder and top.txt. Lookup by name or id is just as shallow,
    // while lookup by path goes down through the folders.
    EXPECT_EQ(gTreeEntryCount(tree), 2u);
    gErrorClear();
    EXPECT_EQ(gTreeEntryByname(tree, L"name.txt"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gTreeEntry *entry = gTreeEntryBypath(tree, L"folder/name.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(gTreeEntryName(entry), L"name.txt");
    EXPECT_EQ(gTreeEntryType(entry), gOTypeBlob);
    EXPECT_EQ(gTreeEntryMode(entry), 0100644u);
    gTreeEntry *byId = gTreeEntryByid(tree, gTreeEntryId(entry));
    EXPECT_EQ(byId, nullptr); // not an immediate child
    gTreeEntry *folder = gTreeEntryByname(tree, L"folder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(gTreeEntryMode(folder), 0040000u);
    gTreeEntry *first = gTreeEntryByindex(tree, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(gTreeEntryName(first), L"folder");
    // Git keeps folder at 0 and top.txt at 1, so 2 is the first index past the end.
    EXPECT_EQ(gTreeEntryByindex(tree, 2), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    gTree *sub = gTreeBypath(tree, L"folder");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(gTreeEntryCount(sub), 2u);
    gTree *head = gTreeHead(repository);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTreeId(head), gTreeId(tree)));
    for (gTree *t : {sub, head})
        gTreeFree(t);
    for (gTreeEntry *e : {entry, folder, first})
        gTreeEntryFree(e);
}

TEST_F(Trees, MatchAndExistsWithAndWithoutMustMatch)
{
    struct Case {
        const wchar_t *pattern;
        uint32_t options;
        int matched; // -1: NULL
        bool exists;
    } cases[] = {
        {L"folder/*", 0, 2, true},
        {L"FOLDER/NAME.TXT", 0, 1, true},
        {L"nothing/*", 0, 0, false},
        {L"nothing/*", gPathSpecMustMatch, -1, false},
    };
    for (const Case &c : cases) {
        gPathSpec *spec = gPathSpecNew(c.pattern, c.options);
        gPathList *list = gTreeMatch(tree, spec);
        EXPECT_EQ(list ? (int)gPathListLength(list) : -1, c.matched);
        if (!list) {
            EXPECT_EQ(gErrorClass(), gErrNotFound);
        }
        EXPECT_EQ(gTreeExists(tree, spec), c.exists);
        gPathListFree(list);
        gPathSpecFree(spec);
    }
}

struct Walk {
    std::set<std::wstring> seen;
    int answer; // for the folder "deep"
};

// Below the top level root ends with a slash, so joining it to the name gives folder/deep. The
// answer steers the walk: 0 goes on, 1 skips what lies below the entry, -1 stops the whole walk.
int walkStep(const wchar_t *root, const gTreeEntry *entry, void *user)
{
    auto *walk = static_cast<Walk *>(user);
    walk->seen.insert(std::wstring(root) + entry->name);
    return std::wstring(entry->name) == L"deep" ? walk->answer : 0;
}

TEST_F(Trees, WalkSkipsOrStopsOnTheCallbacksAnswer)
{
    Walk skip{{}, 1};
    EXPECT_TRUE(gTreeWalk(tree, walkStep, &skip));
    // The callback sees a folder before its contents, so deep is recorded though nothing below it
    // is.
    EXPECT_TRUE(skip.seen.count(L"folder/deep"));
    EXPECT_FALSE(skip.seen.count(L"folder/deep/leaf.txt"));
    EXPECT_TRUE(skip.seen.count(L"top.txt"));

    Walk stop{{}, -1};
    EXPECT_FALSE(gTreeWalk(tree, walkStep, &stop));
    // folder sorts before top.txt, so the stop comes before the walk gets that far.
    EXPECT_FALSE(stop.seen.count(L"top.txt"));
}

TEST_F(Trees, AuditFindsMissingBlobsOnlyWhereAsked)
{
    EXPECT_TRUE(gTreeAudit(tree, gOTypeAny, nullptr));
    // A tree naming a blob whose object is then taken away.
    gTreeBuilder *builder = gTreeBuilderNew(repository, tree);
    gBlob *blob = gBlobCreate(repository, "lost", 4);
    ASSERT_NE(blob, nullptr);
    ASSERT_TRUE(gTreeBuilderInsert(builder, L"absent/file.txt", gBlobId(blob)));
    // The tree is written while the blob still exists; the object is deleted only afterwards,
    // which leaves a tree naming a missing blob.
    gTree *broken = gTreeBuilderWrite(builder, repository);
    ASSERT_NE(broken, nullptr);
    std::wstring wide = gOidToStr(gBlobId(blob));
    std::string hex(wide.begin(), wide.end());
    gBlobFree(blob);
    // A newly written object is a loose file: the first two hex digits name its folder, the
    // remaining 38 the file.
    std::filesystem::remove(full(".git/objects/" + hex.substr(0, 2) + "/" + hex.substr(2)));
    gPathSpec *elsewhere = gPathSpecNew(L"folder/*", 0);
    gPathSpec *there = gPathSpecNew(L"absent/*", 0);
    EXPECT_FALSE(gTreeAudit(broken, gOTypeAny, nullptr));
    EXPECT_FALSE(gTreeAudit(broken, gOTypeBlob, there));
    EXPECT_TRUE(gTreeAudit(broken, gOTypeBlob, elsewhere));
    EXPECT_TRUE(gTreeAudit(broken, gOTypeTree, nullptr));
    gPathSpecFree(elsewhere);
    gPathSpecFree(there);
    gTreeFree(broken);
    gTreeBuilderFree(builder);
}

TEST_F(Trees, BuilderReplacesRemovesAndFiltersByRights)
{
    gTreeBuilder *builder = gTreeBuilderNew(repository, tree);
    ASSERT_NE(builder, nullptr);
    // The builder counts files by full path, 3 here, where gTreeEntryCount gives the 2 entries of
    // the top level.
    EXPECT_EQ(gTreeBuilderEntryCount(builder), 3u);
    gTreeEntry *leaf = gTreeEntryBypath(tree, L"folder/deep/leaf.txt");
    gTreeEntry *top = gTreeEntryBypath(tree, L"top.txt");
    ASSERT_TRUE(gTreeBuilderInsert(builder, L"new.txt", gTreeEntryId(leaf)));
    // A second insert at the same path replaces the first, so the count goes from 3 to 4 and not
    // 5, and the last id wins.
    ASSERT_TRUE(gTreeBuilderInsert(builder, L"new.txt", gTreeEntryId(top)));
    EXPECT_EQ(gTreeBuilderEntryCount(builder), 4u);
    EXPECT_TRUE(gTreeBuilderRemove(builder, L"not/there.txt"));
    EXPECT_TRUE(gTreeBuilderRmdir(builder, L"folder"));
    EXPECT_FALSE(gTreeBuilderExists(builder, L"folder/name.txt"));
    gTree *written = gTreeBuilderWrite(builder, repository);
    ASSERT_NE(written, nullptr);
    gTreeEntry *added = gTreeEntryByname(written, L"new.txt");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTreeEntryId(added), gTreeEntryId(top)));
    EXPECT_EQ(gTreeEntryCount(written), 2u);

    write(".git/AUTHZ", R"({"settings":{"default":112,"entries":[{"setting":{"path":"top.txt","privilege":0}}]}})");
    gAuthdb *rights = gAuthdbOpen(repository);
    ASSERT_NE(rights, nullptr);
    // Works on the same builder after its write. The privilege 0 given to top.txt outweighs the
    // default and drops it, while new.txt has no setting of its own and stays.
    EXPECT_TRUE(gTreeBuilderFilter(builder, rights, nullptr));
    EXPECT_FALSE(gTreeBuilderExists(builder, L"top.txt"));
    EXPECT_TRUE(gTreeBuilderExists(builder, L"new.txt"));
    gAuthdbFree(rights);
    for (gTreeEntry *e : {leaf, top, added})
        gTreeEntryFree(e);
    gTreeFree(written);
    gTreeBuilderFree(builder);
}

TEST(TreeArguments, MissingHandlesAreInvalid)
{
    gErrorClear();
    // Null counts as empty, so only the error class tells a missing tree from an empty one.
    EXPECT_TRUE(gTreeIsEmpty(nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gTreeEntryCount(nullptr), 0u);
    EXPECT_FALSE(gTreeWalk(nullptr, walkStep, nullptr));
    EXPECT_EQ(gTreeBuilderNew(nullptr, nullptr), nullptr);
    EXPECT_EQ(gTreeEntryType(nullptr), gOTypeBad);
}

class Workdir : public WorkCopy {};

TEST_F(Workdir, RemoveUnlinkAndEmptiedParents)
{
    EXPECT_TRUE(gWorkdirRemove(repository, L"not/there"));
    write("a/b/one.txt", "1");
    write("a/b/c/two.txt", "2");
    write("a/keep.txt", "k");
    EXPECT_TRUE(gWorkdirRemove(repository, L"a/b"));
    EXPECT_FALSE(exists("a/b"));
    EXPECT_TRUE(exists("a/keep.txt"));

    write("x/y/only.txt", "o");
    // Removing the last file also removes the folders it leaves empty, y and then x. Repeating it
    // on the missing path succeeds.
    EXPECT_TRUE(gWorkdirUnlink(repository, L"x/y/only.txt"));
    EXPECT_FALSE(exists("x"));
    EXPECT_TRUE(gWorkdirUnlink(repository, L"x/y/only.txt"));

    EXPECT_TRUE(gWorkdirFileExists(repository, L"a/keep.txt"));
    EXPECT_TRUE(gWorkdirDirExists(repository, L"a"));
    EXPECT_FALSE(gWorkdirFileExists(repository, L"a"));
    struct stat info;
    EXPECT_TRUE(gWorkdirStat(&info, repository, L"a/keep.txt"));
    EXPECT_EQ(info.st_size, 1);
    EXPECT_FALSE(gWorkdirStat(&info, repository, L"a/none"));
    EXPECT_EQ(gErrorCode(), ENOENT);
}

TEST_F(Workdir, ChreadGoesThroughFolders)
{
    write("ro/one.txt", "1");
    write("ro/sub/two.txt", "2");
    EXPECT_TRUE(gWorkdirChread(repository, L"ro", true));
    struct stat info;
    stat(full("ro/sub/two.txt").c_str(), &info);
    EXPECT_FALSE(info.st_mode & S_IWUSR);
    EXPECT_TRUE(gWorkdirChread(repository, L"ro", false));
    stat(full("ro/sub/two.txt").c_str(), &info);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
    EXPECT_TRUE(gWorkdirChread(repository, L"nothing/here", true));
}

TEST_F(Workdir, RenameRefusesExistingTargetsWithoutOverwrite)
{
    std::wstring base = wfull("");
    write("from.txt", "from");
    write("to.txt", "to");
    EXPECT_FALSE(gWorkdirRename(base.c_str(), L"from.txt", L"to.txt", false));
    EXPECT_EQ(gErrorClass(), gErrStd);
    EXPECT_EQ(gErrorCode(), EEXIST);
    EXPECT_EQ(read("from.txt"), "from");
    EXPECT_EQ(read("to.txt"), "to");

    gErrorClear();
    // Renaming a file to itself returns false without setting an error, so a caller needs the
    // error class to tell it from a failure.
    EXPECT_FALSE(gWorkdirRename(base.c_str(), L"from.txt", L"from.txt", true));
    EXPECT_EQ(gErrorClass(), gErrNone);

    EXPECT_TRUE(gWorkdirRename(base.c_str(), L"from.txt", L"to.txt", true));
    EXPECT_EQ(read("to.txt"), "from");
    EXPECT_TRUE(gWorkdirRename(base.c_str(), L"to.txt", L"deep/er/moved.txt", false));
    EXPECT_EQ(read("deep/er/moved.txt"), "from");
    std::filesystem::create_directories(full("emptydir/sub"));
    // A target made of nothing but empty folders is no obstacle: the file replaces it even without
    // overwrite.
    EXPECT_TRUE(gWorkdirRename(base.c_str(), L"deep/er/moved.txt", L"emptydir", false));
    EXPECT_EQ(read("emptydir"), "from");
    EXPECT_FALSE(gWorkdirRename(base.c_str(), L"missing.txt", L"x.txt", false));
    EXPECT_EQ(gErrorCode(), ENOENT);
}

TEST_F(Workdir, RemoveObstacleClearsAFileWhereAFolderMustGo)
{
    write("a", "a file");
    // a is a file where a/b/c needs a folder, so it goes. In the next call keep is already a
    // folder, so nothing is deleted.
    EXPECT_TRUE(gWorkdirRemoveObstacle(repository, L"a/b/c", false));
    EXPECT_FALSE(exists("a"));
    write("keep/me.txt", "k");
    EXPECT_TRUE(gWorkdirRemoveObstacle(repository, L"keep/x/y", false));
    EXPECT_TRUE(exists("keep/me.txt"));
    // A file at the path itself is an obstacle too, and its emptied folder goes with it.
    EXPECT_TRUE(gWorkdirRemoveObstacle(repository, L"keep/me.txt", false));
    EXPECT_FALSE(exists("keep"));
}

TEST(WorkdirArguments, BareRepositoriesAreInvalid)
{
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/zorbare.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    std::wstring wide(folder.begin(), folder.end());
    gRepository *bare = gRepositoryInit(wide.c_str(), true);
    ASSERT_NE(bare, nullptr);
    gErrorClear();
    EXPECT_FALSE(gWorkdirRemove(bare, L"x"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(gWorkdirPathExists(nullptr, L"x"));
    gRepositoryFree(bare);
    std::filesystem::remove_all(folder);
}

} // namespace
