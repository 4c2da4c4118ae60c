/*
 * Checks how merge conflicts held in an index are read, matched, grouped into nodes and resolved.
 * The fixture stores each side's content as a blob, wraps it in an index entry and adds up to
 * three such entries as one conflict to an index handle shared within the test. From there the
 * tests move from single conflicts, through the analysis that gathers conflicts obstructing one
 * path into a node, to resolving nodes by their chosen solution. Results are read back from the
 * working files, the index, the trash folder and the logged notices.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "notice_log.h"
#include "workcopy.h"
#include "zor/conflict.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/status.h"
#include "zor/strings.h"

namespace {

class Conflicts : public WorkCopy {
protected:
    // The fixture owns the entries made by entry() and frees them only here, so a test may go on
    // using conflicts built from them up to its last line. The index is still null in tests that
    // never open it, such as SideStatusTable and NodeOptions.
    void TearDown() override
    {
        for (gIndexEntry *entry : made)
            gIndexEntryFree(entry);
        gIndexFree(index);
        WorkCopy::TearDown();
    }

    // An index entry of a stored blob holding the content.
    gIndexEntry *entry(const std::string &path, const std::string &content)
    {
        // The blob is really stored, not just hashed, because resolving can write a file back from
        // an entry's id, as happens with lost.dwg below.
        git_oid id;
        EXPECT_EQ(git_blob_create_from_buffer(&id, git(), content.data(), content.size()), 0);
        gIndexEntry blank = {};
        // The octal mode git gives a regular file that is not executable.
        blank.mode = 0100644;
        blank.fileSize = (uint32_t)content.size();
        memcpy(blank.id.id, id.id, 20);
        // This only borrows the characters of the caller's string, so blank must not be used once
        // entry() has returned.
        blank.path = path.c_str();
        gIndexEntry *copy = gIndexEntryNew(&blank);
        made.push_back(copy);
        return copy;
    }

    // The handle is opened on first use, so a test can commit and stage files before it and have
    // the handle start from them. Later calls return the same handle, which lets conflicts add up;
    // to start over, a test frees the handle and sets the field back to null.
    gIndex *openIndex()
    {
        if (!index)
            index = gIndexHead(repository, false);
        return index;
    }

    // Records a conflict of the path; empty contents leave that stage out.
    void conflict(const std::string &path, const std::string &base, const std::string &ours,
                  const std::string &theirs)
    {
        // The assertion leaves only this helper when it fails, and the test body goes on. Because
        // an empty string stands for a missing stage, a side whose file has no bytes can't be set
        // up here.
        ASSERT_TRUE(gConflictAdd(openIndex(), base.empty() ? nullptr : entry(path, base),
                                 ours.empty() ? nullptr : entry(path, ours),
                                 theirs.empty() ? nullptr : entry(path, theirs)));
    }

    std::vector<gIndexEntry *> made;
    gIndex *index = nullptr;
};

// Pins the status of each side by comparing it with the ancestor. A side equal to the ancestor
// gives 0, a differing one 3, one without an ancestor 1, and one missing beside an ancestor 2. If
// both the ancestor and the side are missing, the two sides differ: ours gives 7 and theirs 11.
TEST_F(Conflicts, SideStatusTable)
{
    gIndexEntry *base = entry("f", "base");
    // Equal content yields an equal blob id, so this separate entry counts as unchanged against
    // base.
    gIndexEntry *same = entry("f", "base");
    gIndexEntry *changed = entry("f", "changed");
    // A plain struct copy that shares its path pointer with changed. It stays out of the made
    // list, so the shared path isn't freed twice.
    gIndexEntry working = *changed;
    memset(working.id.id, 0, 20); // a file of the working folder only
    struct Case {
        const gIndexEntry *ancestor, *ours, *theirs;
        int ourStatus, theirStatus;
    } cases[] = {
        {base, same, same, 0, 0},          {base, changed, changed, 3, 3}, {nullptr, changed, changed, 1, 1},
        {nullptr, &working, changed, 7, 1}, {base, nullptr, changed, 2, 3}, {base, changed, nullptr, 3, 2},
        {nullptr, changed, nullptr, 1, 11}, {nullptr, nullptr, changed, 7, 1},
    };
    for (const Case &c : cases) {
        gConflict *conflict = gConflictNew(c.ancestor, c.ours, c.theirs);
        ASSERT_NE(conflict, nullptr);
        EXPECT_EQ(gConflictOurStatus(conflict), c.ourStatus);
        EXPECT_EQ(gConflictTheirStatus(conflict), c.theirStatus);
        gConflictFree(conflict);
    }
    // A conflict needs at least one of the two sides; an ancestor alone is refused as an invalid
    // argument.
    EXPECT_EQ(gConflictNew(base, nullptr, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(Conflicts, ReadWriteMatchAndWalk)
{
    write("b.dwg", "ours");
    conflict("a.dwg", "base", "ours", "theirs");
    conflict("b.dwg", "", "ours", "theirs");
    // The field can be used directly here because conflict() has already opened the index.
    gConflict *got = gConflictGet(index, L"a.dwg");
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(gConflictOurPath(got), L"a.dwg");
    EXPECT_NE(gConflictAncestorEntry(got), nullptr);
    gConflict *copy = gConflictDup(got);
    EXPECT_EQ(gConflictTheirStatus(copy), gStatusModified);
    gConflictFree(copy);
    gConflictFree(got);

    gPathSpec *onlyB = gPathSpecNew(L"b.dwg", 0);
    gConflictList *list = gConflictMatch(index, onlyB);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(gConflictListLength(list), 1u);
    EXPECT_STREQ(gConflictTheirPath(gConflictListEntry(list, 0)), L"b.dwg");
    // An index equal to the length is past the end and gives null.
    EXPECT_EQ(gConflictListEntry(list, 1), nullptr);
    gConflictListFree(list);
    gPathSpecFree(onlyB);

    // A positive result stops the walk as a success, a negative one as a
    // failure.
    struct Walk {
        // The visitor has no captures, so that it converts to a plain function pointer; its
        // counter and return value travel through the user pointer instead.
        int seen = 0;
        int stopWith = 0;
    } walk;
    auto visit = [](gIndex *, gConflict *, void *user) {
        Walk *w = (Walk *)user;
        ++w->seen;
        return w->stopWith;
    };
    EXPECT_TRUE(gConflictWalk(index, visit, &walk));
    EXPECT_EQ(walk.seen, 2);
    // Resets the counter as well as the result. The first visit returns 1, so the walk ends with
    // one of the two conflicts seen.
    walk = {0, 1};
    EXPECT_TRUE(gConflictWalk(index, visit, &walk));
    EXPECT_EQ(walk.seen, 1);
    walk = {0, -1};
    EXPECT_FALSE(gConflictWalk(index, visit, &walk));

    EXPECT_TRUE(gConflictRemove(index, L"a.dwg"));
    // The first removal took the conflict away, so a repeated one fails as not found instead of
    // passing silently.
    EXPECT_FALSE(gConflictRemove(index, L"a.dwg"));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_TRUE(gConflictRemoveAll(index));
    // A null path spec selects without a filter, so a length of zero shows that b.dwg went too.
    list = gConflictMatch(index, nullptr);
    EXPECT_EQ(gConflictListLength(list), 0u);
    gConflictListFree(list);
}

TEST_F(Conflicts, MatchingNothing)
{
    conflict("a.dwg", "base", "ours", "theirs");
    gPathSpec *none = gPathSpecNew(L"zzz", 0);
    // Without the must-match option, a spec that matches nothing still yields an analysis, just an
    // empty one.
    gConflictAnalysis *analysis = gConflictAnalyze(openIndex(), none);
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(gConflictAnalysisLength(analysis), 0u);
    gConflictAnalysisFree(analysis);
    // The same spec now turns an empty match into a null result, both for the list and for the
    // analysis.
    gPathSpecSetOn(none, gPathSpecMustMatch);
    EXPECT_EQ(gConflictMatch(index, none), nullptr);
    EXPECT_EQ(gConflictAnalyze(index, none), nullptr);
    gPathSpecFree(none);
    // Deleted on both sides: only the ancestor is left, which no conflict
    // handle can hold.
    conflict("gone.dwg", "base", "", "");
    EXPECT_EQ(gConflictMatch(index, nullptr), nullptr);
}

TEST_F(Conflicts, NodesGroupByTheObstructingPath)
{
    // Our side tracks the file A/B and has a folder x of two tracked files.
    write("A/B", "file");
    // A/B has to be committed, not only staged, since the test later expects our file to have an
    // ancestor entry.
    stage("A/B");
    commitStaged("a/b is a file");
    write("x/one.dwg", "1");
    write("x/two.dwg", "2");
    // These two stay uncommitted, which is why their status is expected to be added.
    stage("x/one.dwg");
    stage("x/two.dwg");
    // Both sides changed one file.
    write("both.dwg", "ours");
    conflict("both.dwg", "base", "ours", "theirs");
    // Their side needs A/B as a folder; later conflicts join it whatever
    // the letter case.
    conflict("A/B/c.dwg", "", "", "theirs");
    conflict("a/b/d.dwg", "", "", "theirs");
    conflict("a/B/e.dwg", "", "", "theirs");
    // Their side has a file x.
    conflict("x", "", "", "theirs");

    gConflictAnalysis *analysis = gConflictAnalyze(openIndex(), nullptr);
    ASSERT_NE(analysis, nullptr);
    // Five conflicts fall into three nodes: the three below A/B share one, while both.dwg and x
    // get one each. The nodes come in path order, and the fixed positions used below rely on that.
    ASSERT_EQ(gConflictAnalysisLength(analysis), 3u);

    gConflictNode *folder = gConflictAnalysisEntry(analysis, 0);
    // The node carries the path of our tracked file, not one of the other letter cases used by the
    // later conflicts.
    EXPECT_STREQ(gConflictNodePath(folder), L"A/B");
    EXPECT_EQ(gConflictNodeTheirCount(folder), 3u);
    ASSERT_EQ(gConflictNodeOurCount(folder), 1u);
    EXPECT_STREQ(gConflictNodeOurPath(folder, 0), L"A/B");
    ASSERT_NE(gConflictNodeOurAncestor(folder, 0), nullptr);
    EXPECT_STREQ(gIndexEntryPath(gConflictNodeOurAncestor(folder, 0)), L"A/B");
    EXPECT_STREQ(gConflictNodeType(folder), L"conflict.sDirectoryObstructed");

    gConflictNode *both = gConflictAnalysisEntry(analysis, 1);
    EXPECT_STREQ(gConflictNodePath(both), L"both.dwg");
    ASSERT_EQ(gConflictNodeOurCount(both), 1u);
    ASSERT_EQ(gConflictNodeTheirCount(both), 1u);
    std::wstring modified = gStatusName(gStatusModified);
    // For a node without obstruction the type is our status name, a slash and their status name;
    // obstructed nodes get a fixed text key instead.
    EXPECT_EQ(std::wstring(gConflictNodeType(both)), modified + L"/" + modified);
    // Nothing has set a solution yet, so this is the default a node starts with.
    EXPECT_EQ(gConflictNodeSolution(both), gConflictUseTheirs);
    EXPECT_FALSE(gConflictNodeIsResolved(both));

    gConflictNode *file = gConflictAnalysisEntry(analysis, 2);
    EXPECT_STREQ(gConflictNodePath(file), L"x");
    // Their file x collides with every file of ours below the folder x, so both are listed
    // although neither has a conflict of its own.
    ASSERT_EQ(gConflictNodeOurCount(file), 2u);
    EXPECT_STREQ(gConflictNodeOurPath(file, 0), L"x/one.dwg");
    EXPECT_STREQ(gConflictNodeOurPath(file, 1), L"x/two.dwg");
    EXPECT_EQ(gConflictNodeOurStatus(file, 0), gStatusAdded);
    EXPECT_STREQ(gConflictNodeType(file), L"conflict.sFileObstructed");
    // Position 9 lies past the two files: the status answers -1 and the path null.
    EXPECT_EQ(gConflictNodeOurStatus(file, 9), -1);
    EXPECT_EQ(gConflictNodeOurPath(file, 9), nullptr);

    // Comparison agrees with the order of the analysis, and a node sorts after null.
    EXPECT_LT(gConflictNodeCompare(folder, both), 0);
    EXPECT_GT(gConflictNodeCompare(file, nullptr), 0);
    gConflictAnalysisFree(analysis);
}

TEST_F(Conflicts, NodeOptions)
{
    gConflictNode *node = gConflictNodeNew(L"n");
    EXPECT_TRUE(gConflictNodeIsOptionOff(node, gConflictNoTrash));
    // Options are a bit mask. Two bits go on together here, and switching off 4 must leave
    // gConflictNoTrash as the only one set.
    EXPECT_TRUE(gConflictNodeSetOptionOn(node, gConflictNoTrash | 4));
    EXPECT_TRUE(gConflictNodeIsOptionOn(node, gConflictNoTrash));
    EXPECT_TRUE(gConflictNodeSetOptionOff(node, 4));
    EXPECT_EQ(gConflictNodeOptions(node), gConflictNoTrash);
    // A call without an entry is refused and adds nothing, so position 0 is still empty.
    EXPECT_FALSE(gConflictNodeAddTheirs(node, nullptr, nullptr));
    EXPECT_EQ(gConflictNodeTheirEntry(node, 0), nullptr);
    gConflictNodeFree(node);
    // A null node has no option on, so asking whether one is off answers true.
    EXPECT_FALSE(gConflictNodeIsOptionOn(nullptr, 1));
    EXPECT_TRUE(gConflictNodeIsOptionOff(nullptr, 1));
}

TEST_F(Conflicts, ResolvingWithOurChangesAndLeavingNodes)
{
    write("keep.dwg", "ours");
    write("left.dwg", "ours");
    write("lost.dwg", "ours");
    conflict("keep.dwg", "base", "ours", "theirs");
    conflict("left.dwg", "base", "ours", "theirs");
    conflict("lost.dwg", "base", "ours", "theirs");
    // Our file went away after the merge: it is written back from our entry.
    remove("lost.dwg");
    gConflictAnalysis *analysis = gConflictAnalyze(openIndex(), nullptr);
    ASSERT_EQ(gConflictAnalysisLength(analysis), 3u);
    // Positions follow path order: 0 is keep.dwg, 1 is left.dwg and 2 is lost.dwg.
    gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, 0), gConflictUseOurs);
    gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, 1), gConflictLeave);
    gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, 2), gConflictUseOurs);
    EXPECT_EQ(gConflictNodeOurStatus(gConflictAnalysisEntry(analysis, 2), 0), gStatusMissing);
    NoticeLog log;
    gConflictAnalysisSetNotify(analysis, log.notify());
    // Resolving succeeds as a whole even though one node is told to stay a conflict; only that
    // node remains unresolved and only its path stays conflicted in the index.
    ASSERT_TRUE(gConflictResolve(index, analysis));
    EXPECT_EQ(read("keep.dwg"), "ours");
    EXPECT_EQ(read("lost.dwg"), "ours");
    EXPECT_TRUE(gConflictNodeIsResolved(gConflictAnalysisEntry(analysis, 0)));
    EXPECT_FALSE(gConflictNodeIsResolved(gConflictAnalysisEntry(analysis, 1)));
    EXPECT_FALSE(gIndexPathIsConflict(index, L"keep.dwg"));
    EXPECT_TRUE(gIndexPathIsConflict(index, L"left.dwg"));
    EXPECT_EQ(log.lines.front(), L"start:action.sResolveConflicts");
    EXPECT_TRUE(log.has(L"action action.sResolved:keep.dwg"));
    // Three progress notices for three nodes, so the count does not shrink when a node is left
    // alone.
    EXPECT_EQ(log.count(L"progress:"), 3u);
    EXPECT_EQ(log.lines.back(), L"done:action.sDone");
    gConflictAnalysisFree(analysis);
}

// Runs the same obstruction twice, first with the trash and then without. Their file x can only be
// written once our folder x is out of the way, and the option decides whether that leaves a trash
// folder behind.
TEST_F(Conflicts, ResolvingWithTheirChangesUsesTheTrashUnlessTold)
{
    for (bool noTrash : {false, true}) {
        write("x/one.dwg", "1");
        stage("x/one.dwg");
        // The handle of the previous pass is dropped so that openIndex() loads an index that
        // includes the file just staged.
        gIndexFree(index);
        index = nullptr;
        conflict("x", "", "", "theirs");
        gConflictAnalysis *analysis = gConflictAnalyze(openIndex(), nullptr);
        ASSERT_EQ(gConflictAnalysisLength(analysis), 1u);
        gConflictNode *node = gConflictAnalysisEntry(analysis, 0);
        if (noTrash)
            gConflictNodeSetOptionOn(node, gConflictNoTrash);
        ASSERT_TRUE(gConflictNodeResolve(index, node));
        EXPECT_TRUE(gConflictNodeIsResolved(node));
        EXPECT_EQ(read("x"), "theirs");
        EXPECT_FALSE(gIndexPathIsConflict(index, L"x"));
        // A path can't be both a file and a folder in one index, so our entry below x has to go
        // when x becomes a file.
        EXPECT_EQ(gIndexEntryBypath(index, L"x/one.dwg"), nullptr);
        std::wstring trash = gRepositoryTrash(repository);
        EXPECT_EQ(std::filesystem::exists(std::string(trash.begin(), trash.end())), !noTrash);
        gConflictAnalysisFree(analysis);
        // Clears the ground for the second pass: x must be free to become a folder again, and a
        // trash folder left from the first pass would make the check for its absence fail.
        gIndexWrite(index);
        remove("x");
        remove(".git/trash");
    }
}

TEST_F(Conflicts, ResolvingTheIndexKeepsOurSideAndWritesIt)
{
    write("a.dwg", "ours");
    conflict("a.dwg", "base", "ours", "theirs");
    NoticeLog log;
    gPathSpec *spec = gPathSpecNew(L"a.dwg", 0);
    gPathSpecSetNotify(spec, log.notify());
    ASSERT_TRUE(gIndexResolve(index, spec));
    EXPECT_EQ(read("a.dwg"), "ours");
    // A second handle, read from disk, shows that resolving saved the index and did not just
    // change the handle in memory.
    gIndex *fresh = gIndexHead(repository, false);
    gIndexRead(fresh, true);
    EXPECT_FALSE(gIndexHasConflicts(fresh));
    EXPECT_NE(gIndexEntryBypath(fresh, L"a.dwg"), nullptr);
    gIndexFree(fresh);
    EXPECT_EQ(log.lines.back(), L"done:action.sDone");
    // Nothing to resolve under a spec that must match.
    gPathSpecSetOn(spec, gPathSpecMustMatch);
    // The conflict is already gone, so the must-match spec finds nothing and the call fails. The
    // log is still attached to the spec and receives the error as its last line.
    EXPECT_FALSE(gIndexResolve(index, spec));
    EXPECT_EQ(log.lines.back().substr(0, 6), L"error:");
    gPathSpecFree(spec);
}

} // namespace
