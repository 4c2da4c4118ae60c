/*
 * Checks which entries a comparison of two trees, or of a tree and the index, lists and how those
 * lists are filtered, copied, stored as JSON and cancelled. The fixture turns a set of files into
 * a commit and hands back its tree, so tests compare whole states instead of single edits. A null
 * list can mean either a failure or simply no match, so several tests clear the last error first
 * and read its class afterwards to tell the two apart. Lists, specs and trees belong to the test,
 * which frees each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/diff.h"
#include "workcopy.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

class Diffs : public WorkCopy {
protected:
    // The tree of a commit made from the files given, replacing the index.
    gTree *treeWith(const std::vector<std::pair<std::string, std::string>> &files)
    {
        // The emptied index is written to disk before any staging, so files of an earlier state
        // don't slip into this one. They may still lie in the working folder, but only what is
        // staged reaches the commit.
        git_index *index = nullptr;
        git_repository_index(&index, git());
        git_index_clear(index);
        git_index_write(index);
        git_index_free(index);
        for (const auto &file : files) {
            write(file.first, file.second);
            stage(file.first);
        }
        git_oid id = commitStaged("state");
        // The cast relies on both id types having the same layout.
        return gTreeByid(repository, (const gOid *)&id);
    }

    // Keeps the order of the list, so a test can compare content and order in one step.
    static std::vector<int> statuses(const gDiffList *list)
    {
        std::vector<int> found;
        for (size_t i = 0; i < gDiffListLength(list); ++i)
            found.push_back(gDiffEntryStatus(gDiffListEntry(list, i)));
        return found;
    }
};

TEST_F(Diffs, AnEmptySideListsEveryFileAsAddedOrDeleted)
{
    gTree *tree = treeWith({{"a.txt", "a"}, {"d/b.txt", "b"}});
    ASSERT_NE(tree, nullptr);

    // A null tree stands for an empty side: every file of the other tree is then added, or deleted
    // when the sides are swapped.
    gDiffList *added = gDiffTreeToTree(nullptr, tree, nullptr, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(statuses(added), (std::vector<int>{gStatusAdded, gStatusAdded}));
    EXPECT_EQ(gDiffListEntry(added, 0)->fileCount, 1);
    EXPECT_EQ(gDiffListEntry(added, 0)->oldFile, nullptr);

    gDiffList *deleted = gDiffTreeToTree(tree, nullptr, nullptr, nullptr);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(statuses(deleted), (std::vector<int>{gStatusDeleted, gStatusDeleted}));
    // The second entry is d/b.txt because the list follows path order.
    gDiffEntry *entry = gDiffListEntry(deleted, 1);
    EXPECT_EQ(entry->newFile, nullptr);
    // The missing new side answers with the old one.
    EXPECT_STREQ(gDiffEntryNewPath(entry), L"d/b.txt");
    EXPECT_TRUE(gOidIsEqual(gDiffEntryNewId(entry), gDiffEntryOldId(entry)));

    EXPECT_EQ(gDiffListLookup(deleted, L"d/b.txt"), entry);
    // Cleared so that the class read below can only come from the failed lookup.
    gErrorClear();
    EXPECT_EQ(gDiffListLookup(deleted, L"nothing"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    gDiffListFree(added);
    gDiffListFree(deleted);
    gTreeFree(tree);
}

// A pair counts as a rename only if its content is the same byte for byte. With renames excluded,
// or after a small edit, the same move is reported as one added and one deleted file.
TEST_F(Diffs, OnlyIdenticalContentPairsAsRename)
{
    struct Case {
        const char *name;
        const char *movedContent;
        uint32_t options;
        std::vector<int> expected;
    } cases[] = {
        {"moved as is", "same content\n", 0, {gStatusRenamed}},
        {"moved, renames excluded", "same content\n", gPathSpecExcludeUnchanged | gPathSpecExcludeRenamed,
         {gStatusAdded, gStatusDeleted}},
        {"moved and edited", "same content, edited\n", 0, {gStatusAdded, gStatusDeleted}},
    };
    gTree *before = treeWith({{"old/name.txt", "same content\n"}});
    for (const Case &c : cases) {
        remove("old");
        gTree *after = treeWith({{"new/name.txt", c.movedContent}});
        gPathSpec *spec = gPathSpecNew(nullptr, c.options);
        gDiffList *list = gDiffTreeToTree(before, after, spec, nullptr);
        ASSERT_NE(list, nullptr) << c.name;
        std::vector<int> found = statuses(list);
        // Sorting makes the comparison independent of which path comes first; the expected lists
        // are therefore written in ascending status order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.name;
        if (c.expected[0] == gStatusRenamed) {
            // Identical content is the only way to pair here, so the similarity is the full 100
            // percent.
            EXPECT_EQ(gDiffListEntry(list, 0)->similarity, 100);
            EXPECT_STREQ(gDiffEntryOldPath(gDiffListEntry(list, 0)), L"old/name.txt");
        }
        gDiffListFree(list);
        gPathSpecFree(spec);
        gTreeFree(after);
    }
    gTreeFree(before);
}

// Filters one finished list in several ways without comparing the trees again. It holds two
// entries: the rename from a/moved.txt to b/moved.txt and the modified a/edit.txt.
TEST_F(Diffs, FilterSplitsRenamesAndSelectsByStatusAndPath)
{
    gTree *before = treeWith({{"a/moved.txt", "m\n"}, {"a/edit.txt", "1"}});
    remove("a");
    gTree *after = treeWith({{"b/moved.txt", "m\n"}, {"a/edit.txt", "2"}});
    gDiffList *all = gDiffTreeToTree(before, after, nullptr, nullptr);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(gDiffListLength(all), 2u);

    struct Case {
        const wchar_t *pattern;
        uint32_t options;
        std::vector<int> expected;
    } cases[] = {
        {L"a/moved.txt", gPathSpecExcludeRenamed | gPathSpecExcludeAdded, {gStatusDeleted}},
        {L"*moved.txt", gPathSpecExcludeRenamed, {gStatusAdded, gStatusDeleted}},
        {L"*moved.txt", 0, {gStatusRenamed}},
        {L"a/*", gPathSpecExcludeModified, {}},
    };
    for (const Case &c : cases) {
        gPathSpec *spec = gPathSpecNew(c.pattern, c.options);
        gDiffList *kept = xDiffListFilter(all, spec);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(statuses(kept), c.expected) << (int)c.options;
        for (size_t i = 0; i < gDiffListLength(kept); ++i)
            EXPECT_EQ(gDiffListEntry(kept, i)->fileCount, c.expected[i] == gStatusRenamed ? 2 : 1);
        // The yes-or-no form must agree with the filter on whether anything is left.
        EXPECT_EQ(xDiffListMatches(all, spec), !c.expected.empty());
        gDiffListFree(kept);
        gPathSpecFree(spec);
    }
    // With the must-match option an empty result becomes null, but that is no failure, so the
    // error class stays unset.
    gPathSpec *mustMatch = gPathSpecNew(L"nothing", gPathSpecMustMatch);
    gErrorClear();
    EXPECT_EQ(xDiffListFilter(all, mustMatch), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNone);
    gPathSpecFree(mustMatch);
    gDiffListFree(all);
    gTreeFree(before);
    gTreeFree(after);
}

TEST_F(Diffs, JsonFormRoundTripsAndRejectsMalformedMembers)
{
    gTree *before = treeWith({{"x.txt", "x"}});
    gTree *after = treeWith({{"x.txt", "y"}, {"z.txt", "z"}});
    gDiffList *list = gDiffTreeToTree(before, after, nullptr, nullptr);
    gJson *json = xDiffListToJson(list);
    ASSERT_NE(json, nullptr);
    // Reads the list back from its JSON form; the loop below compares the two entry by entry, by
    // status, file count, new path, old id and new mode.
    gDiffList *back = xDiffListFromJson(json);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(gDiffListLength(back), gDiffListLength(list));
    for (size_t i = 0; i < gDiffListLength(list); ++i) {
        gDiffEntry *a = gDiffListEntry(list, i), *b = gDiffListEntry(back, i);
        EXPECT_EQ(a->status, b->status);
        EXPECT_EQ(a->fileCount, b->fileCount);
        EXPECT_STREQ(gDiffEntryNewPath(a), gDiffEntryNewPath(b));
        EXPECT_TRUE(gOidIsEqual(gDiffEntryOldId(a), gDiffEntryOldId(b)));
        EXPECT_EQ(gDiffEntryNewMode(a), gDiffEntryNewMode(b));
    }
    gJsonFree(json);

    // The members shared by all file objects below, with an id of 40 hexadecimal digits. Path and
    // mode are added per case, as those are what the cases damage.
    const std::string file = R"("id":"0123456789012345678901234567890123456789","size":1,"flags":0,"idabbr":40)";
    // An entry without any file is still readable and counts 0 files. A member of the wrong type,
    // such as the mode "x" or the path 7, or a missing status makes the whole list unreadable. The
    // mode 33188 is octal 100644, a regular file.
    struct Case {
        std::string text;
        bool readable;
        int fileCount;
    } cases[] = {
        {R"([{"status":1,"flags":0,"similarity":0}])", true, 0},
        {R"([{"status":1,"flags":0,"similarity":0,"new_file":{)" + file + R"(,"path":"p","mode":33188}}])", true, 1},
        {R"([{"status":1,"flags":0,"similarity":0,"new_file":{)" + file + R"(,"path":"p","mode":"x"}}])", false, 0},
        {R"([{"status":1,"flags":0,"similarity":0,"old_file":{)" + file + R"(,"path":7,"mode":1}}])", false, 0},
        {R"([{"status":"1","flags":0,"similarity":0}])", false, 0},
        {R"([{"flags":0,"similarity":0}])", false, 0},
    };
    for (const Case &c : cases) {
        std::wstring wide(c.text.begin(), c.text.end());
        gJson *array = gJsonReadTextual(wide.c_str());
        ASSERT_NE(array, nullptr) << c.text;
        // Cleared for each case, so an error left by the previous one can't satisfy the check.
        gErrorClear();
        gDiffList *read = xDiffListFromJson(array);
        EXPECT_EQ(read != nullptr, c.readable) << c.text;
        if (read)
            EXPECT_EQ(gDiffListEntry(read, 0)->fileCount, c.fileCount);
        else
            EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
        gDiffListFree(read);
        gJsonFree(array);
    }
    gDiffListFree(back);
    gDiffListFree(list);
    gTreeFree(before);
    gTreeFree(after);
}

// A global counter, as the callback signature has no user pointer to carry one. The test sets it
// to zero before each comparison.
int cancelCalls = 0;
bool cancelAtOnce(const git_diff *, const char *, const char *)
{
    ++cancelCalls;
    return true;
}
bool neverCancel(const git_diff *, const char *, const char *)
{
    ++cancelCalls;
    return false;
}

// A callback that returns true ends the comparison with a null list and a git error. The second
// run shows that merely being asked does no harm: the callback is called again, returns false, and
// the list is complete.
TEST_F(Diffs, CancelTestStopsTheComparison)
{
    gTree *before = treeWith({{"a.txt", "a"}, {"b.txt", "b"}});
    gTree *after = treeWith({{"a.txt", "A"}, {"c.txt", "b"}});
    cancelCalls = 0;
    EXPECT_EQ(gDiffTreeToTree(before, after, nullptr, cancelAtOnce), nullptr);
    EXPECT_GT(cancelCalls, 0);
    EXPECT_EQ(gErrorClass(), gErrGit);

    cancelCalls = 0;
    gDiffList *list = gDiffTreeToTree(before, after, nullptr, neverCancel);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(cancelCalls, 0);
    gDiffListFree(list);
    gTreeFree(before);
    gTreeFree(after);
}

TEST_F(Diffs, TreeToIndexSeesStagedChangesAndMustMatchGivesNullWhenNothingChanged)
{
    gTree *tree = treeWith({{"a.txt", "a"}});
    write("a.txt", "changed");
    stage("a.txt");
    // Opened after staging, so the handle includes the changed a.txt.
    gIndex *index = gIndexHead(repository, false);
    gDiffList *list = gDiffTreeToIndex(repository, tree, index, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(statuses(list), std::vector<int>{gStatusModified});
    gDiffListFree(list);

    // A tree compared with itself has no changes to list. Under must-match that gives null, again
    // with no error set.
    gPathSpec *spec = gPathSpecNew(nullptr, gPathSpecMustMatch | gPathSpecExcludeUnchanged);
    gErrorClear();
    EXPECT_EQ(gDiffTreeToTree(tree, tree, spec, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNone);
    gPathSpecFree(spec);
    gIndexFree(index);
    gTreeFree(tree);
}

// Needs no repository and so does without the fixture. A null list counts as empty with length 0,
// but both questions also report an invalid argument.
TEST(DiffArguments, MissingListsAndSidesAreInvalid)
{
    gErrorClear();
    EXPECT_TRUE(gDiffListIsEmpty(nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gErrorClear();
    EXPECT_EQ(gDiffListLength(nullptr), 0u);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // One missing tree means an empty side, but with both missing there is nothing to compare.
    EXPECT_EQ(gDiffTreeToTree(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(gDiffTreeToIndex(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(gDiffEntryStatus(nullptr), -1);
}

} // namespace

namespace {

TEST_F(Diffs, PushedEntriesJoinTheLookupMapAndCopiesAreDeep)
{
    gTree *tree = treeWith({{"a.txt", "a"}, {"b.txt", "b"}});
    gDiffList *list = gDiffTreeToTree(nullptr, tree, nullptr, nullptr);
    // Looking something up first means that any lookup map is already built when the new entry is
    // pushed, so the push has to extend it.
    ASSERT_NE(gDiffListLookup(list, L"a.txt"), nullptr);
    // Copied before the push, so it holds just a.txt and b.txt whatever happens to the list later.
    gDiffList *copy = xDiffListDup(list);
    ASSERT_NE(copy, nullptr);
    gDiffEntry *moved = xDiffEntryDup(gDiffListEntry(list, 0));
    // The path is replaced through the library's own allocation functions, because the entry will
    // free it the same way.
    gFree(moved->newFile->path);
    moved->newFile->path = gStrdupW(L"c.txt");
    // A successful push hands the entry over to the list, so the test doesn't free it, and the
    // pointer is dead once the list is freed.
    ASSERT_TRUE(xDiffListPush(list, moved));
    EXPECT_EQ(gDiffListLookup(list, L"c.txt"), moved);
    gDiffListFree(list);
    // The copy outlives the list it came from.
    EXPECT_STREQ(gDiffEntryNewPath(gDiffListEntry(copy, 1)), L"b.txt");
    gDiffListFree(copy);
    gTreeFree(tree);
}

} // namespace
