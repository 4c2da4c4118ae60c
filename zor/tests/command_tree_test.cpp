// The command facade's connections and status tree on a local working copy:
// the cache by exact text, the marks of each path as the listings show them,
// the placeholder hidden, and the change list's selection and order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/cache.h"
#include "command_entries.h"
#include "commands/connection.h"
#include "workcopy.h"
#include "zor/command.h"
#include "zor/conflict.h"

namespace {

class CommandTree : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        workdir = std::wstring(folder.begin(), folder.end());
    }
    void TearDown() override
    {
        xCommandCacheFree();
        WorkCopy::TearDown();
    }

    void commitFiles(const std::vector<std::string> &paths)
    {
        for (const std::string &path : paths) {
            write(path, "content of " + path);
            stage(path);
        }
        commitStaged("files");
    }
    // A staged move that git takes for a rename (same content).
    void move(const std::string &from, const std::string &to)
    {
        std::string content = read(from);
        remove(from);
        unstageRemove(from);
        write(to, content);
        stage(to);
    }
    // A conflict of the path in the index, with our side in the folder.
    void conflict(const std::string &path)
    {
        git_index *index = nullptr;
        ASSERT_EQ(git_repository_index(&index, git()), 0);
        git_index_entry sides[3] = {};
        const char *contents[3] = {"base", "ours", "theirs"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(git_blob_create_from_buffer(&sides[i].id, git(), contents[i], strlen(contents[i])), 0);
            sides[i].mode = GIT_FILEMODE_BLOB;
            sides[i].path = path.c_str();
        }
        ASSERT_EQ(git_index_conflict_add(index, &sides[0], &sides[1], &sides[2]), 0);
        ASSERT_EQ(git_index_write(index), 0);
        git_index_free(index);
        write(path, "ours");
    }

    Entries list(const wchar_t *path, bool expected = true)
    {
        Entries seen;
        EXPECT_EQ(gCommandList(workdir.c_str(), path, record, &seen), expected);
        return seen;
    }
    Entries changes(const std::vector<const wchar_t *> &paths)
    {
        Entries seen;
        EXPECT_TRUE(gCommandChangelist(workdir.c_str(), paths.size(), paths.data(), record, &seen));
        return seen;
    }

    std::wstring workdir;
};

TEST_F(CommandTree, ConnectionsAreCachedByTheExactText)
{
    commitFiles({"a.txt"});
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));
    write("b.txt", "new");
    stage("b.txt");
    // Connecting again keeps the tree it has; another spelling of the same
    // folder is a connection of its own, read now.
    EXPECT_TRUE(gCommandConnect(workdir.c_str()));
    EXPECT_EQ(list(nullptr), (Entries{{0, L"", L"a.txt"}}));
    std::wstring slashed = workdir + L"/";
    ASSERT_TRUE(gCommandConnect(slashed.c_str()));
    Entries seen;
    EXPECT_TRUE(gCommandList(slashed.c_str(), L"", record, &seen));
    EXPECT_EQ(seen, (Entries{{0, L"", L"a.txt"}, {1, L"", L"b.txt"}}));

    EXPECT_TRUE(gCommandReload(workdir.c_str(), nullptr, 0));
    EXPECT_EQ(list(L""), seen);
    // A path the tree does not know leaves the tree as it was.
    write("c.txt", "new");
    stage("c.txt");
    EXPECT_FALSE(gCommandReload(workdir.c_str(), L"c.txt", 0));
    EXPECT_EQ(list(L""), seen);
    EXPECT_TRUE(gCommandReload(workdir.c_str(), L"B.TXT", 0));
    EXPECT_EQ(list(L"").size(), 3u);

    gCommandDisconnect(workdir.c_str());
    list(L"", false);
    EXPECT_FALSE(gCommandReload(workdir.c_str(), nullptr, 0));
    EXPECT_FALSE(gCommandChangelist(workdir.c_str(), 0, nullptr, record, nullptr));
    EXPECT_TRUE(xCommandLookup(slashed.c_str()));
    xCommandCacheFree();
    EXPECT_FALSE(xCommandLookup(slashed.c_str()));
    EXPECT_FALSE(gCommandConnect((workdir + L"/missing").c_str()));
}

TEST_F(CommandTree, ListingsShowTheMarksOfEachPath)
{
    commitFiles({"B.txt", "a.txt", "c.txt", "dir/kept.txt", "dir/gone.txt", "dir/sub/.gitkeep", "empty/.gitkeep",
                 "old.txt", "twice.txt", "k.txt"});
    for (const char *path : {"a.txt", "B.txt"}) {
        write(path, "changed");
        stage(path);
    }
    write("dir/new.txt", "new");
    stage("dir/new.txt");
    remove("dir/gone.txt");
    unstageRemove("dir/gone.txt");
    move("old.txt", "moved.txt");
    move("twice.txt", "dir/twice.txt");
    write("dir/twice.txt", "moved and then edited");
    conflict("k.txt");
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));

    // Files sort among files and folders among folders, without case.
    EXPECT_EQ(list(nullptr), (Entries{{3, L"", L"a.txt"},
                                      {3, L"", L"B.txt"},
                                      {0, L"", L"c.txt"},
                                      {3, L"", L"dir/"},
                                      {0, L"", L"empty/"},
                                      {10, L"", L"k.txt"},
                                      {4, L"old.txt", L"moved.txt"}}));
    EXPECT_EQ(list(L"dir/"), (Entries{{0, L"", L"dir/kept.txt"},
                                      {1, L"", L"dir/new.txt"},
                                      {0, L"", L"dir/sub/"},
                                      {1, L"", L"dir/twice.txt"}}));
    EXPECT_EQ(list(L"empty/"), Entries{});
    EXPECT_EQ(list(L"DIR/SUB/"), Entries{});
    list(L"a.txt", false);
    list(L"nowhere/", false);

    // The whole copy, in code-unit order of the paths; a moved and then
    // edited file is an addition, and its old place a deletion.
    EXPECT_EQ(changes({L""}), (Entries{{3, L"", L"B.txt"},
                                       {3, L"", L"a.txt"},
                                       {2, L"", L"dir/gone.txt"},
                                       {1, L"", L"dir/new.txt"},
                                       {1, L"", L"dir/twice.txt"},
                                       {10, L"", L"k.txt"},
                                       {4, L"old.txt", L"moved.txt"},
                                       {2, L"", L"twice.txt"}}));
    EXPECT_EQ(changes({L"dir/", L"a.txt", L"dir/new.txt"}),
              (Entries{{3, L"", L"a.txt"}, {2, L"", L"dir/gone.txt"}, {1, L"", L"dir/new.txt"},
                       {1, L"", L"dir/twice.txt"}}));
    EXPECT_EQ(changes({L"c.txt", L"nowhere.txt", L"empty/"}), Entries{});
}

TEST_F(CommandTree, AConflictMarksItsFolders)
{
    commitFiles({"top/mid/clash.txt", "top/other.txt"});
    conflict("top/mid/clash.txt");
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));
    EXPECT_EQ(list(nullptr), (Entries{{10, L"", L"top/"}}));
    EXPECT_EQ(list(L"top/"), (Entries{{10, L"", L"top/mid/"}, {0, L"", L"top/other.txt"}}));
    EXPECT_EQ(changes({L"top/"}), (Entries{{10, L"", L"top/mid/clash.txt"}}));
}

TEST_F(CommandTree, AFileInANewFolderSelectsTheWholeFolder)
{
    commitFiles({"a.txt"});
    for (const char *path : {"new/.gitkeep", "new/x.txt", "new/y.txt", "plain/z.txt"}) {
        write(path, path);
        stage(path);
    }
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));
    Entries folder{{1, L"", L"new/"}, {1, L"", L"new/x.txt"}, {1, L"", L"new/y.txt"}};
    EXPECT_EQ(changes({L"new/x.txt"}), folder);
    EXPECT_EQ(changes({L"new/"}), folder);
    // Without a placeholder the folder is only a place.
    EXPECT_EQ(changes({L"plain/z.txt"}), (Entries{{1, L"", L"plain/z.txt"}}));
    EXPECT_EQ(list(L"new/"), (Entries{{1, L"", L"new/x.txt"}, {1, L"", L"new/y.txt"}}));
}

} // namespace
