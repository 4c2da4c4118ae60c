/*
 * Checks how libgit2 status bits become one gStatus per path, and how lists of these are built,
 * filtered and walked. The StatusCode tests feed the folding functions directly, while the Status
 * tests bring a working copy into a known state and compare what the list or the callback reports.
 * Path specs carry both the pattern and the exclusion flags. The fixture shares one gIndex, bound
 * to the repository of the current test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "objects/index.h"
#include "objects/status.h"
#include "workcopy.h"
#include "zor/error.h"

namespace {

class Status : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        // Done after the base SetUp, which has to run first for the repository to be there.
        index.repository = repository;
    }

    // Path to code of the list for the given options.
    std::map<std::wstring, gStatus> codes(uint32_t options, const wchar_t *pattern = nullptr)
    {
        gPathSpec *spec = gPathSpecNew(pattern, options);
        gStatusList *list = gStatusListBuild(&index, spec);
        std::map<std::wstring, gStatus> result;
        // A failed build gives a null list and so an empty map, the same as a list without
        // entries; tests that must tell the two apart call gStatusListBuild themselves.
        for (size_t i = 0; list && i < gStatusListLength(list); ++i) {
            gStatusEntry *entry = gStatusListEntry(list, i);
            result[gStatusEntryPath(entry)] = gStatusEntryStatus(entry);
        }
        gStatusListFree(list);
        gPathSpecFree(spec);
        return result;
    }

    // Zeroed except for the repository, which is what gStatusListBuild needs here; an index
    // without one is refused further down.
    gIndex index{};
};

} // namespace

// Several bits can be set at once and one status has to win. Deletion in the working folder
// depends on the index: with INDEX_DELETED it folds to deleted, with INDEX_NEW to missing. A type
// change in the index beats new, new beats a later edit in the folder, and renamed beats modified.
// A type change or an unreadable file in the folder alone has no status of its own and gives
// unknown.
TEST(StatusCode, FoldsLibgit2BitsInOrder)
{
    struct Case {
        uint32_t bits;
        gStatus status;
    } cases[] = {
        {GIT_STATUS_CURRENT, gStatusUnchanged},
        {GIT_STATUS_IGNORED | GIT_STATUS_WT_NEW, gStatusIgnored},
        {GIT_STATUS_CONFLICTED | GIT_STATUS_INDEX_MODIFIED, gStatusConflicted},
        {GIT_STATUS_WT_DELETED | GIT_STATUS_INDEX_DELETED, gStatusDeleted},
        {GIT_STATUS_WT_DELETED | GIT_STATUS_INDEX_NEW, gStatusMissing},
        {GIT_STATUS_INDEX_TYPECHANGE | GIT_STATUS_INDEX_NEW, gStatusTypeChanged},
        {GIT_STATUS_INDEX_NEW | GIT_STATUS_WT_MODIFIED, gStatusAdded},
        {GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_NEW, gStatusDeleted},
        {GIT_STATUS_INDEX_RENAMED | GIT_STATUS_INDEX_MODIFIED, gStatusRenamed},
        {GIT_STATUS_INDEX_MODIFIED, gStatusModified},
        {GIT_STATUS_WT_NEW, gStatusUntracked},
        {GIT_STATUS_WT_MODIFIED, gStatusModified},
        {GIT_STATUS_WT_TYPECHANGE, gStatusUnknown},
        {GIT_STATUS_WT_UNREADABLE, gStatusUnknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xStatusFromGit(c.bits), c.status) << std::hex << c.bits;
}

TEST(StatusCode, ExclusionsAndNames)
{
    EXPECT_FALSE(xStatusIsWanted(gPathSpecExcludeMissing, gStatusMissing));
    EXPECT_TRUE(xStatusIsWanted(gPathSpecExcludeMissing, gStatusConflicted));
    // Unknown and the code 12 have no exclusion that hides them: they stay wanted even with all 32
    // option bits set.
    EXPECT_TRUE(xStatusIsWanted(0xFFFFFFFF, gStatusUnknown));
    EXPECT_TRUE(xStatusIsWanted(0xFFFFFFFF, 12));
    EXPECT_STREQ(gStatusName(gStatusMissing), L"status.sMissing");
    EXPECT_STREQ(gStatusName(-1), gStatusName(12));
    EXPECT_STREQ(gStatusName(12), L"status.sUnkonwn");
}

TEST_F(Status, ListsEveryKindOfChange)
{
    write("same.txt", "same");
    write("edited.txt", "v1");
    write("gone.txt", "gone");
    write("dropped.txt", "dropped");
    write("again.txt", "again");
    for (const char *path : {"same.txt", "edited.txt", "gone.txt", "dropped.txt", "again.txt"})
        stage(path);
    commitStaged("base");

    // From here each path takes its own route away from the base commit; same.txt alone is left as
    // it was.
    write("edited.txt", "v2");
    remove("gone.txt");
    remove("dropped.txt");
    unstageRemove("dropped.txt");
    // again.txt goes from the index without a remove() on disk. It still counts as deleted, as
    // INDEX_DELETED with WT_NEW does in the table above.
    unstageRemove("again.txt");
    // The expected key is the full path of the file, so an untracked folder has to be opened up
    // and not reported as new/.
    write("new/deep/file.txt", "untracked");
    write("staged.txt", "staged");
    stage("staged.txt");
    // Staged but no longer on disk, which is INDEX_NEW with WT_DELETED and so missing, not added.
    remove("staged.txt");
    write("added.txt", "added");
    stage("added.txt");

    std::map<std::wstring, gStatus> expected = {
        {L"same.txt", gStatusUnchanged},     {L"edited.txt", gStatusModified},
        {L"gone.txt", gStatusMissing},       {L"dropped.txt", gStatusDeleted},
        {L"again.txt", gStatusDeleted},      {L"new/deep/file.txt", gStatusUntracked},
        {L"staged.txt", gStatusMissing},     {L"added.txt", gStatusAdded},
    };
    EXPECT_EQ(codes(0), expected);

    // The same map is reused, so the two exclusions must drop exactly these two entries and leave
    // the other six as they were.
    expected.erase(L"same.txt");
    expected.erase(L"new/deep/file.txt");
    EXPECT_EQ(codes(gPathSpecExcludeUnchanged | gPathSpecExcludeUntracked), expected);
    EXPECT_EQ(gStatusFile(repository, L"gone.txt"), gStatusMissing);
}

TEST_F(Status, StagedRenameIsOneEntryWithItsSource)
{
    // Renames are found by comparing contents, so the text is made long enough for a similarity to
    // be measured.
    write("old.txt", "renamed content that is long enough to be similar");
    stage("old.txt");
    write("other.txt", "other");
    stage("other.txt");
    commitStaged("base");
    std::rename(full("old.txt").c_str(), full("new.txt").c_str());
    // The move on disk is repeated in the index. Without these two steps there would be a missing
    // old.txt and an untracked new.txt instead of a staged rename.
    unstageRemove("old.txt");
    stage("new.txt");

    gStatusList *list = gStatusListBuild(&index, nullptr);
    ASSERT_NE(list, nullptr);
    gStatusEntry *renamed = gStatusListLookup(list, L"new.txt");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(gStatusEntryStatus(renamed), gStatusRenamed);
    EXPECT_STREQ(gStatusEntryFrom(renamed), L"old.txt");
    EXPECT_FALSE(gOidIsZero(gStatusEntryOldId(renamed)));
    EXPECT_EQ(gStatusEntryIndexStatus(renamed), gStatusRenamed);
    EXPECT_EQ(gStatusEntryWorkdirStatus(renamed), gStatusUntracked);
    gStatusEntry *other = gStatusListLookup(list, L"other.txt");
    // An entry that was not renamed names its own path as its source.
    EXPECT_STREQ(gStatusEntryFrom(other), L"other.txt");
    // The old path is folded into the entry of new.txt and cannot be looked up by itself.
    EXPECT_EQ(gStatusListLookup(list, L"old.txt"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gStatusListFree(list);

    // Excluding renames does not hide the entry. It undoes the pairing, so both halves come back
    // as a deletion and an addition.
    std::map<std::wstring, gStatus> withoutRenames = {
        {L"old.txt", gStatusDeleted}, {L"new.txt", gStatusAdded}, {L"other.txt", gStatusUnchanged}};
    EXPECT_EQ(codes(gPathSpecExcludeRenamed), withoutRenames);
}

TEST_F(Status, ConflictedPathsAreReported)
{
    write("c.txt", "base");
    stage("c.txt");
    commitStaged("base");
    git_index *gitIndex = nullptr;
    ASSERT_EQ(git_repository_index(&gitIndex, git()), 0);
    const git_index_entry *staged = git_index_get_bypath(gitIndex, "c.txt", 0);
    // These are copies of the struct, because adding the conflict replaces the stage 0 entry that
    // the pointer refers to with entries for stages 1 to 3.
    git_index_entry ancestor = *staged, ours = *staged, theirs = *staged;
    ASSERT_EQ(git_index_conflict_add(gitIndex, &ancestor, &ours, &theirs), 0);
    // The change so far lives in memory; writing puts the conflict into the index file before the
    // handle is released.
    ASSERT_EQ(git_index_write(gitIndex), 0);
    git_index_free(gitIndex);
    EXPECT_EQ(codes(0), (std::map<std::wstring, gStatus>{{L"c.txt", gStatusConflicted}}));
}

TEST_F(Status, MustMatchTurnsAnEmptySelectionIntoNotFound)
{
    write("a.txt", "a");
    EXPECT_TRUE(codes(0, L"nothing*").empty());
    // Same pattern as above, but with the flag the empty selection becomes a null list with an
    // error.
    gPathSpec *spec = gPathSpecNew(L"nothing*", gPathSpecMustMatch);
    EXPECT_EQ(gStatusListBuild(&index, spec), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    gPathSpecFree(spec);
    gIndex bare{};
    EXPECT_EQ(gStatusListBuild(&bare, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(Status, ForeachSkipsExclusionsAndStopsOnTheCallback)
{
    write("a.txt", "a");
    write("b.txt", "b");
    write("c.dwx", "c");
    struct Seen {
        std::map<std::wstring, gStatus> paths;
        // Number of distinct paths after which the callback asks to stop; 100 is more than the
        // three files here, so that run goes to its end.
        size_t stopAfter;
    } seen{{}, 100};
    // Captures nothing, so it converts to a plain function pointer; its state travels through the
    // user argument instead. A return of -1 ends the walk and 0 continues it.
    auto callback = [](const wchar_t *path, gStatus status, void *user) {
        Seen *s = (Seen *)user;
        s->paths[path] = status;
        return s->paths.size() >= s->stopAfter ? -1 : 0;
    };
    gPathSpec *spec = gPathSpecNew(L"*.txt", 0);
    EXPECT_TRUE(gStatusForeach(&index, spec, callback, &seen));
    EXPECT_EQ(seen.paths, (std::map<std::wstring, gStatus>{{L"a.txt", gStatusUntracked}, {L"b.txt", gStatusUntracked}}));
    // With a limit of 1 the first path already stops the walk. Three files would match without a
    // spec, so a count of 1 proves the stop, and the call still returns true.
    seen = {{}, 1};
    EXPECT_TRUE(gStatusForeach(&index, nullptr, callback, &seen));
    EXPECT_EQ(seen.paths.size(), 1u);
    // Both .txt files are untracked, so with this flag added to the existing spec the callback is
    // not reached at all.
    gPathSpecSetOn(spec, gPathSpecExcludeUntracked);
    seen = {{}, 100};
    EXPECT_TRUE(gStatusForeach(&index, spec, callback, &seen));
    EXPECT_TRUE(seen.paths.empty());
    gPathSpecFree(spec);
}
