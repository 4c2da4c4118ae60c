/*
 * Checks how reverting the index treats a real working copy: tests arrange files and staged
 * entries, run the code under test, then compare file contents, index entries and the notices
 * gathered in a NoticeLog. The fixture commits three files with the content "head", so a later
 * difference comes from the test's own steps. Its helpers take an index handle per call and free
 * it again, so a revert has to be written out before a later lookup can see it. The last two tests
 * use the same starting state for folder markers and file modes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/conflict.h"
#include "zor/error.h"
#include "zor/index.h"

namespace {

class IndexRevert : public WorkCopy {
protected:
    void SetUp() override
    {
        // The base setup comes first because the writes, stages and commit below work on the
        // repository it prepares.
        WorkCopy::SetUp();
        write("mod.dwg", "head");
        write("del.dwg", "head");
        write("gone.dwg", "head");
        for (const char *path : {"mod.dwg", "del.dwg", "gone.dwg"})
            stage(path);
        commitStaged("base");
    }

    // True means that both the revert and the write succeeded. A failed revert skips the write,
    // and the handle is freed either way.
    bool revert(gPathSpec *spec)
    {
        gIndex *index = gIndexHead(repository, true);
        bool reverted = gIndexRevert(index, spec) && gIndexWrite(index);
        gIndexFree(index);
        return reverted;
    }

    bool staged(const wchar_t *path)
    {
        // The lookup is reduced to a bool before the index is freed, so no entry pointer is used
        // after its index.
        gIndex *index = gIndexHead(repository, false);
        bool found = gIndexEntryBypath(index, path) != nullptr;
        gIndexFree(index);
        return found;
    }
};

TEST_F(IndexRevert, RestoresChangesAndTrashesAddedFiles)
{
    // The files cover different states: mod.dwg has a staged change, gone.dwg is deleted on disk
    // with its entry left alone, added.dwg is staged but not in the commit, and
    // added-then-deleted.dwg has an entry but no file.
    write("mod.dwg", "local");
    stage("mod.dwg");
    unstageRemove("del.dwg");
    remove("del.dwg");
    remove("gone.dwg");
    write("added.dwg", "new");
    stage("added.dwg");
    write("untracked.dwg", "mine");
    write("added-then-deleted.dwg", "x");
    stage("added-then-deleted.dwg");
    remove("added-then-deleted.dwg");

    NoticeLog log;
    // A path spec built from zero paths selects everything, so one call has to handle all the
    // states above.
    gPathSpec *all = gPathSpecNewMulti(0, nullptr, 0);
    gPathSpecSetNotify(all, log.notify());
    ASSERT_TRUE(revert(all));
    gPathSpecFree(all);

    EXPECT_EQ(read("mod.dwg"), "head");
    EXPECT_EQ(read("del.dwg"), "head");
    EXPECT_EQ(read("gone.dwg"), "head");
    EXPECT_FALSE(exists("added.dwg"));
    EXPECT_FALSE(staged(L"added.dwg"));
    EXPECT_FALSE(staged(L"added-then-deleted.dwg"));
    // A file that was never staged is not the revert's to delete, even when everything is
    // selected.
    EXPECT_EQ(read("untracked.dwg"), "mine");
    EXPECT_EQ(log.lines.front(), L"start:action.sRevert");
    EXPECT_TRUE(log.has(L"action action.sReverted:mod.dwg"));
    EXPECT_TRUE(log.has(L"action action.sRestored:del.dwg"));
    EXPECT_TRUE(log.has(L"action action.sRestored:gone.dwg"));
    EXPECT_TRUE(log.has(L"action action.sDeleted:added.dwg"));
    // The entry alone is enough for a deletion notice; the file was already gone from disk.
    EXPECT_TRUE(log.has(L"action action.sDeleted:added-then-deleted.dwg"));
    EXPECT_EQ(log.count(L"action action.sFailed"), 0u);
    EXPECT_EQ(log.lines.back(), L"done:action.sDone");
}

TEST_F(IndexRevert, AnAddedFolderMarkerStaysWhileTheFolderIsInUse)
{
    write("f/a.dwg", "a");
    write("f/b.dwg", "b");
    write("f/.gitkeep", "");
    for (const char *path : {"f/a.dwg", "f/b.dwg", "f/.gitkeep"})
        stage(path);
    // The cases depend on their order. The first reverts a.dwg while b.dwg is still staged in the
    // folder, so the marker stays; the second reverts b.dwg, the last other file, so the marker
    // goes too.
    struct Case {
        std::vector<const wchar_t *> selection;
        bool markerStays;
    } cases[] = {{{L"f/a.dwg", L"f/.gitkeep"}, true}, {{L"f/b.dwg", L"f/.gitkeep"}, false}};
    for (const Case &c : cases) {
        NoticeLog log;
        gPathSpec *spec = gPathSpecNewMulti(c.selection.size(), c.selection.data(), 0);
        gPathSpecSetNotify(spec, log.notify());
        ASSERT_TRUE(revert(spec));
        gPathSpecFree(spec);
        EXPECT_EQ(staged(L"f/.gitkeep"), c.markerStays);
        EXPECT_EQ(exists("f/.gitkeep"), c.markerStays);
        EXPECT_EQ(log.has(L"action action.sDeleted:f/.gitkeep"), !c.markerStays);
        if (c.markerStays) {
            write("f/.gitkeep", "");
            stage("f/.gitkeep");
        }
    }
}

TEST_F(IndexRevert, AConflictTakesTheirSide)
{
    write("mod.dwg", "ours");
    gIndex *index = gIndexHead(repository, true);
    git_oid theirs;
    ASSERT_EQ(git_blob_create_from_buffer(&theirs, git(), "theirs", 6), 0);
    // The duplicate is needed because the index's own entry is removed below, while its fields
    // still serve as conflict sides. The struct copy in their differs from base just in the blob
    // id, so base is freed after gConflictAdd.
    gIndexEntry *base = gIndexEntryDup(gIndexEntryBypath(index, L"mod.dwg"));
    gIndexEntry their = *base;
    memcpy(their.id.id, theirs.id, 20);
    ASSERT_TRUE(gIndexRemoveEntry(index, L"mod.dwg"));
    // The first two sides share the committed blob, so the text "theirs" can reach the disk from
    // the third side alone.
    ASSERT_TRUE(gConflictAdd(index, base, base, &their));
    gIndexEntryFree(base);
    NoticeLog log;
    gPathSpec *spec = gPathSpecNew(L"mod.dwg", 0);
    gPathSpecSetNotify(spec, log.notify());
    // The conflict lives in this handle and has not been written, so the call goes to it directly
    // and not through the fixture's revert, which takes its own handle.
    ASSERT_TRUE(gIndexRevert(index, spec));
    EXPECT_EQ(read("mod.dwg"), "theirs");
    EXPECT_FALSE(gIndexPathIsConflict(index, L"mod.dwg"));
    EXPECT_TRUE(log.has(L"action action.sReverted:mod.dwg"));
    gPathSpecFree(spec);
    gIndexFree(index);
}

TEST_F(IndexRevert, NothingSelectedStartsAndEnds)
{
    NoticeLog log;
    gPathSpec *spec = gPathSpecNew(L"nothing-here", 0);
    gPathSpecSetNotify(spec, log.notify());
    // A selection that matches nothing still counts as success and sends exactly the start and
    // done notices.
    EXPECT_TRUE(revert(spec));
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"start:action.sRevert", L"done:action.sDone"}));
    gPathSpecFree(spec);
}

TEST_F(IndexRevert, FolderMarkersGoIntoSubfoldersAndAncestors)
{
    write("a/b/c/d/file.dwg", "x");
    gIndex *index = gIndexHead(repository, true);
    // Fixing up a/b/c works in both directions: down into d and up through b to a.
    ASSERT_TRUE(gIndexFixupGitkeep(index, L"a/b/c"));
    for (const wchar_t *marker : {L"a/b/c/d/.gitkeep", L"a/b/c/.gitkeep", L"a/b/.gitkeep", L"a/.gitkeep"})
        EXPECT_NE(gIndexEntryBypath(index, marker), nullptr);
    // The climb stops below the root, which gets a marker neither in the index nor on disk.
    EXPECT_EQ(gIndexEntryBypath(index, L".gitkeep"), nullptr);
    EXPECT_FALSE(exists(".gitkeep"));
    EXPECT_TRUE(exists("a/b/c/d/.gitkeep"));
    gIndexFree(index);
}

TEST_F(IndexRevert, FileModesFollowTheRights)
{
    write("AUTHZ", "");
    std::filesystem::rename(full("AUTHZ"), full(".git/AUTHZ"));
    // A rights file that cannot be read leaves every mode alone, whatever
    // error an earlier call left behind.
    std::filesystem::permissions(full("mod.dwg"), std::filesystem::perms::owner_read);
    gIndex *index = gIndexHead(repository, false);
    gRaiseNotFound(L"an earlier lookup");
    EXPECT_TRUE(gIndexFixupFilemode(index, nullptr));
    // The owner write bit was cleared above, so finding it still clear shows that the mode was
    // left alone.
    EXPECT_EQ(std::filesystem::status(full("mod.dwg")).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    std::filesystem::remove(full(".git/AUTHZ"));
    // Once the rights can be read, the default applies to mod.dwg, which regains its write bit,
    // while the entry for /del.dwg takes precedence there and leaves that file read-only.
    write(".git/AUTHZ", R"({"settings":{"default":112,"refop":true,"entries":[)"
                        R"({"setting":{"path":"/del.dwg","privilege":16}}]}})");
    EXPECT_TRUE(gIndexFixupFilemode(index, nullptr));
    EXPECT_NE(std::filesystem::status(full("mod.dwg")).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_EQ(std::filesystem::status(full("del.dwg")).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    gIndexFree(index);
}

} // namespace
