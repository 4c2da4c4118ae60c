/*
 * Tests the revision walk, its query object, start points, single revisions and their JSON form on
 * a history of five small commits. The commit times double as names: times() builds a list for a
 * query and reduces it to its timestamps, so expectations read as lists of numbers. Most tests
 * shape the shared spec through its filters, limit, options and base, then call times(), and add
 * commits of their own where renames or merges matter. Lists and revisions taken from the library
 * are freed by hand, while values read out of them are only borrowed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "revision_support.h"
#include "zor/commit.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/revision.h"
#include "zor/tag.h"

namespace {

// Five commits, oldest first: times 100 to 500.
class Revisions : public History {
protected:
    // The commit at index i has the time (i + 1) * 100, so ids[2] is the commit of time 300, and
    // the expectations below rely on that pairing. Letter case varies between Anna and anna maria
    // and between model and MODEL, which lets the filter cases show that patterns ignore case.
    void SetUp() override
    {
        History::SetUp();
        ids.push_back(commitFile("docs/readme.txt", "Anna", "start the plan", 100));
        ids.push_back(commitFile("model/a.dwx", "Bert", "first model", 200));
        ids.push_back(commitFile("model/b.dwx", "Carla", "Second MODEL pass", 300));
        ids.push_back(commitFile("docs/notes.txt", "anna maria", "notes", 400));
        ids.push_back(commitFile("model/a.dwx", "Bert", "fix a", 500));
        spec = gRevSpecNew();
        ASSERT_NE(spec, nullptr);
    }
    // Releases in the reverse order of SetUp: the spec goes before the base class takes its
    // repository down.
    void TearDown() override
    {
        gRevSpecFree(spec);
        History::TearDown();
    }

    // The times of the revisions listed, in list order.
    std::vector<int64_t> times(gRevSpec *query)
    {
        // A failed build is reported but does not stop the helper, because the loop tests the list
        // before asking for its length. The result is then empty, yet a test that expects an empty
        // list still fails through the check above the loop.
        std::vector<int64_t> out;
        gRevList *list = gRevListBuild(repository, query);
        EXPECT_NE(list, nullptr);
        for (uint64_t i = 0; list && i < gRevListLength(list); i++)
            out.push_back(gRevisionTime(gRevListEntry(list, i)).seconds);
        gRevListFree(list);
        return out;
    }

    // In order of creation, so the reverse of a list: entry 0 of a full list is ids[4].
    std::vector<gOid> ids;
    gRevSpec *spec = nullptr;
};

using Times = std::vector<int64_t>;

} // namespace

TEST_F(Revisions, WalkListsFirstParentsNewestFirst)
{
    // A null query stands for the defaults: start at HEAD, with no filter and no limit.
    EXPECT_EQ(times(nullptr), (Times{500, 400, 300, 200, 100}));
    gRevList *list = gRevListBuild(repository, nullptr);
    gRevision *newest = gRevListEntry(list, 0);
    EXPECT_TRUE(gOidIsEqual(gRevisionId(newest), &ids[4]));
    EXPECT_STREQ(gRevisionAuthor(newest), L"Bert");
    EXPECT_STREQ(gRevisionMessage(newest), L"fix a");
    // The changes belong to the revision, and the revision to the list, so only the list is freed
    // below. The file model/a.dwx already existed since time 200; its status here differs from the
    // 1 that the root commit's new file gets in MatchFiltersTheChanges.
    gDiffList *changes = gRevisionChanges(newest);
    ASSERT_EQ(gDiffListLength(changes), 1u);
    EXPECT_STREQ(gDiffEntryNewPath(gDiffListEntry(changes, 0)), L"model/a.dwx");
    EXPECT_EQ(gDiffEntryStatus(gDiffListEntry(changes, 0)), 3);
    // Valid indexes are 0 to 4; one past the end gives null.
    EXPECT_EQ(gRevListEntry(list, 5), nullptr);
    gRevListFree(list);

    // Every revision met is in the cache afterwards.
    gRevdb *cache = gRevdbOpen(repository);
    for (const gOid &id : ids)
        EXPECT_TRUE(gRevdbExists(cache, &id));
    // The handle has to go, since a build made while the cache is held fails with gErrLocked.
    gRevdbFree(cache);
}

TEST_F(Revisions, TimeWindowDropsButTheWalkGoesOn)
{
    // A zero bound or limit means none. Both bounds are inclusive: 200 to 400 keeps the commits
    // made at exactly 200 and 400. The limit counts revisions kept, not revisions walked: with
    // until 350 and limit 1 the walk passes 500 and 400 and still returns 300.
    struct Case {
        int64_t since, until;
        uint64_t limit;
        Times expected;
    } cases[] = {
        {0, 0, 0, {500, 400, 300, 200, 100}},
        {250, 0, 0, {500, 400, 300}},
        {0, 350, 0, {300, 200, 100}},
        {200, 400, 0, {400, 300, 200}},
        {900, 0, 0, {}},
        {0, 350, 1, {300}},
        {0, 0, 2, {500, 400}},
    };
    // The same spec serves all cases, so every round writes all three settings, zeros included;
    // otherwise a bound of the previous case would remain.
    for (const Case &c : cases) {
        gTime since = gTimeMake(c.since, 0), until = gTimeMake(c.until, 0);
        gRevSpecSetSince(spec, &since);
        gRevSpecSetUntil(spec, &until);
        gRevSpecSetLimit(spec, c.limit);
        EXPECT_EQ(times(spec), c.expected) << c.since << ".." << c.until << " limit " << c.limit;
    }
}

TEST_F(Revisions, FilterIncludesAreAlternativesAndExclusionWins)
{
    // Authors, messages and paths to include form one set of alternatives: Carla or docs gives
    // 400, 300 and 100. With no include at all everything qualifies, so excluding bert alone
    // leaves 400, 300 and 100. An exclusion beats an include: *anna* finds 400 and 100, and
    // excluding anna maria takes 400 away again.
    struct Case {
        std::vector<const wchar_t *> includeAuthors, excludeAuthors, includeMessages, excludeMessages, paths;
        Times expected;
    } cases[] = {
        {{L"*anna*"}, {}, {}, {}, {}, {400, 100}},
        {{L"*model*"}, {}, {L"*model*"}, {}, {}, {300, 200}},
        {{L"*anna*"}, {}, {L"*model*"}, {}, {}, {400, 300, 200, 100}},
        {{}, {L"bert"}, {}, {}, {}, {400, 300, 100}},
        {{L"*anna*"}, {L"anna maria"}, {}, {}, {}, {100}},
        {{}, {}, {}, {L"*model*"}, {}, {500, 400, 100}},
        {{}, {}, {}, {}, {L"docs"}, {400, 100}},
        {{L"Carla"}, {}, {}, {}, {L"docs"}, {400, 300, 100}},
        {{}, {}, {}, {}, {L"nowhere"}, {}},
    };
    for (const Case &c : cases) {
        // The calls below add to the spec, so patterns of the previous case must be dropped first.
        gRevSpecReset(spec);
        for (const wchar_t *p : c.includeAuthors)
            gRevSpecIncludeAuthor(spec, p);
        for (const wchar_t *p : c.excludeAuthors)
            gRevSpecExcludeAuthor(spec, p);
        for (const wchar_t *p : c.includeMessages)
            gRevSpecIncludeMessage(spec, p);
        for (const wchar_t *p : c.excludeMessages)
            gRevSpecExcludeMessage(spec, p);
        for (const wchar_t *p : c.paths)
            gRevSpecAddPath(spec, p);
        // The label is the row's index in the table, which works because c is a reference into it.
        EXPECT_EQ(times(spec), c.expected) << &c - cases;
    }
}

TEST_F(Revisions, RenamesMatchTheOldPathOnlyWhenSplit)
{
    // The content moves unchanged, so the commit can be recognised as a rename. The index is
    // committed, not the working folder, which is why the removal and the new file are both staged
    // as well.
    write("plans/b.dwx", read("model/b.dwx"));
    remove("model/b.dwx");
    unstageRemove("model/b.dwx");
    stage("plans/b.dwx");
    commitIndex("Dora", "move b", 600);
    gRevSpecAddPath(spec, L"model/b.dwx");
    // With a limit of 1 the answer is the newest match. Unsplit, the move does not count for the
    // old path, so the commit that added the file at 300 comes first; once renames are split, the
    // move at 600 matches too.
    gRevSpecSetLimit(spec, 1);
    EXPECT_EQ(times(spec), (Times{300}));
    gRevSpecSetOn(spec, gRevSpecSplitRenames);
    EXPECT_EQ(times(spec), (Times{600}));
}

TEST_F(Revisions, MergesAreWalkedAlongTheirFirstParent)
{
    git_reference *side = nullptr;
    // The branch starts at the commit of time 200. The zero is libgit2's force flag, so the call
    // would fail if the reference existed.
    ASSERT_EQ(git_reference_create(&side, git(), "refs/heads/side", (const git_oid *)&ids[1], 0, nullptr), 0);
    git_reference_free(side);
    gOid sideTip = commitFile("side.txt", "Dora", "side work", 250, {ids[1]}, "refs/heads/side");
    // The parents' order decides the walk: ids[4] comes first, so the side commit of time 250 is
    // missing from the list below.
    commitFile("merge.txt", "Bert", "merge side", 600, {ids[4], sideTip});
    EXPECT_EQ(times(nullptr), (Times{600, 500, 400, 300, 200, 100}));

    // Started from the side branch, the same commit is listed, followed by its parent at 200.
    ASSERT_TRUE(gRevBaseSetByref(gRevSpecBase(spec), L"refs/heads/side"));
    EXPECT_EQ(times(spec), (Times{250, 200, 100}));
}

TEST_F(Revisions, StartsByIdTagAndMissingReferences)
{
    ASSERT_TRUE(gRevBaseSetByid(gRevSpecBase(spec), &ids[2]));
    EXPECT_EQ(times(spec), (Times{300, 200, 100}));

    gCommit *commit = gCommitByid(repository, &ids[1]);
    gTag *tag = gTagCreate(repository, L"v1", commit, L"t", L"m", nullptr, false);
    gCommitFree(commit);
    // The base receives the tag's own id, and the walk begins at the tagged commit of time 200.
    ASSERT_TRUE(gRevBaseSetByid(gRevSpecBase(spec), gTagId(tag)));
    EXPECT_EQ(times(spec), (Times{200, 100}));
    gTagFree(tag);

    // A missing reference gives an empty list, not a failure; times() would report a null list.
    ASSERT_TRUE(gRevBaseSetByref(gRevSpecBase(spec), L"refs/heads/none"));
    EXPECT_EQ(times(spec), (Times{}));

    gOid zero;
    gOidZero(&zero);
    // Setting the zero id succeeds. It is the build that refuses it, with null and an error class.
    ASSERT_TRUE(gRevBaseSetByid(gRevSpecBase(spec), &zero));
    EXPECT_EQ(gRevListBuild(repository, spec), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gRevListBuild(nullptr, spec), nullptr);
}

TEST_F(Revisions, BuildFailsWhileTheCacheIsHeldOrTheUserBreaks)
{
    gRevdb *holder = gRevdbOpen(repository);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(gRevListBuild(repository, nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);
    // Freed before the next build, which would otherwise fail because of the lock and not because
    // of the user break.
    gRevdbFree(holder);

    gNotify notify{};
    // A break makes the build return null and not a partial list. The spec keeps the address of
    // notify, as the getter shows, so the object must live as long as builds use it.
    notify.isUsrbrk = [](gNotify *) { return true; };
    gRevSpecSetNotify(spec, &notify);
    EXPECT_EQ(gRevSpecNotify(spec), &notify);
    EXPECT_EQ(gRevListBuild(repository, spec), nullptr);
}

using RevisionsUnborn = History;

// Runs on the bare History fixture, without the five commits. The list is empty but not null, so
// callers can tell a history without commits from a failed build.
TEST_F(RevisionsUnborn, EmptyHistoryIsAnEmptyList)
{
    gRevList *list = gRevListBuild(repository, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(gRevListIsEmpty(list));
    gRevListFree(list);
}

TEST_F(Revisions, BasesAndTheirTexts)
{
    gRevBase *base = gRevBaseNew();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(gRevBaseType(base), gRevBaseHead);
    EXPECT_STREQ(gRevBaseRef(base), L"HEAD");
    EXPECT_STREQ(gRevBaseStringfy(base), L"HEAD");
    EXPECT_TRUE(gOidIsEqual(gRevBaseResolve(base, repository), &ids[4]));

    // The text drops the refs/heads/ prefix. A base holds either a reference or an id, and the
    // getter of the other kind returns null.
    ASSERT_TRUE(gRevBaseSetByref(base, L"refs/heads/master"));
    EXPECT_STREQ(gRevBaseStringfy(base), L"master");
    EXPECT_EQ(gRevBaseId(base), nullptr);

    ASSERT_TRUE(gRevBaseSetByid(base, &ids[0]));
    EXPECT_EQ(gRevBaseRef(base), nullptr);
    // The text of an id is its first eight characters.
    EXPECT_EQ(std::wstring(gRevBaseStringfy(base)), std::wstring(gOidToStr(&ids[0])).substr(0, 8));
    EXPECT_TRUE(gOidIsEqual(gRevBaseResolve(base, repository), &ids[0]));
    EXPECT_FALSE(gRevBaseSetByref(base, nullptr));
    gRevBaseFree(base);
}

TEST_F(Revisions, OptionsSetThePathFlags)
{
    // Borrowed from the spec and not freed here; the pointer stays valid across the clearing and
    // the reset below.
    gPathSpec *paths = gRevSpecPaths(spec);
    EXPECT_EQ(gPathSpecOptions(paths), (uint32_t)gPathSpecExcludeUnchanged);
    gRevSpecSetOn(spec, gRevSpecExactPath | gRevSpecSplitRenames | gRevSpecLocalOnly);
    EXPECT_TRUE(gRevSpecIsOn(spec, gRevSpecExactPath | gRevSpecLocalOnly));
    // Two of the three options are passed on to the path flags: exact path, and split renames as
    // gPathSpecExcludeRenamed. The local-only option leaves no trace there.
    EXPECT_EQ(gPathSpecOptions(paths),
              (uint32_t)(gPathSpecExcludeUnchanged | gPathSpecExactPath | gPathSpecExcludeRenamed));
    gRevSpecSetOff(spec, gRevSpecSplitRenames);
    EXPECT_EQ(gPathSpecOptions(paths), (uint32_t)(gPathSpecExcludeUnchanged | gPathSpecExactPath));

    // Clearing the filter keeps the start, the paths and their flags.
    gRevSpecAddPath(spec, L"docs");
    gRevSpecIncludeAuthor(spec, L"x");
    gRevSpecSetLimit(spec, 3);
    gRevBaseSetByref(gRevSpecBase(spec), L"refs/heads/master");
    gRevSpecClearFilter(spec);
    // The option itself is cleared although the path flag it once set remains, so the two can
    // disagree after this call.
    EXPECT_FALSE(gRevSpecIsOn(spec, gRevSpecExactPath));
    EXPECT_EQ(gPathSpecOptions(paths), (uint32_t)(gPathSpecExcludeUnchanged | gPathSpecExactPath));
    EXPECT_EQ(gPathSpecCount(paths), 1u);
    EXPECT_EQ(gRevBaseType(gRevSpecBase(spec)), gRevBaseByref);
    EXPECT_EQ(times(spec), (Times{400, 100}));

    // A reset goes further than clearing the filter: the paths, their flags and the start return
    // to their defaults.
    gRevSpecReset(spec);
    EXPECT_EQ(gPathSpecCount(paths), 0u);
    EXPECT_EQ(gPathSpecOptions(paths), (uint32_t)gPathSpecExcludeUnchanged);
    EXPECT_EQ(gRevBaseType(gRevSpecBase(spec)), gRevBaseHead);
}

TEST_F(Revisions, JsonFormRoundTrips)
{
    gRevision *revision = gRevisionNew(repository, &ids[1]);
    ASSERT_NE(revision, nullptr);
    // The second argument asks for the brief form, which leaves the changes out.
    gJson *full = gRevisionToJson(revision, false);
    gJson *brief = gRevisionToJson(revision, true);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(gJsonObjectHas(full, L"changes"));
    EXPECT_FALSE(gJsonObjectHas(brief, L"changes"));
    EXPECT_STREQ(gJsonPathGetString(full, L"oid"), gOidToStr(&ids[1]));

    gRevision *back = gRevisionFromJson(repository, full);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(gOidIsEqual(gRevisionId(back), &ids[1]));
    EXPECT_STREQ(gRevisionAuthor(back), L"Bert");
    EXPECT_EQ(gRevisionTime(back).seconds, 200);
    EXPECT_EQ(gDiffListLength(gRevisionChanges(back)), 1u);

    // The brief form reads back without changes rather than computing them.
    gJsonPathSetLarge(brief, L"nanosecs", 4294967297LL);
    gRevision *fromBrief = gRevisionFromJson(repository, brief);
    ASSERT_NE(fromBrief, nullptr);
    // The stored number is 4294967297, which is 2^32 + 1; only its low 32 bits are kept, so 1
    // comes back.
    EXPECT_EQ(gRevisionTime(fromBrief).nanoseconds, 1);
    EXPECT_TRUE(gDiffListIsEmpty(gRevisionChanges(fromBrief)));

    gRevision *copy = gRevisionDup(revision);
    EXPECT_EQ(gDiffListLength(gRevisionChanges(copy)), 1u);
    EXPECT_STREQ(gRevisionMessage(copy), L"first model");

    const wchar_t *broken[] = {L"oid", L"author", L"seconds", L"nanosecs"};
    for (const wchar_t *member : broken) {
        // Each round damages a fresh duplicate, so exactly one member is missing at a time.
        gJson *damaged = gJsonDup(brief);
        gJsonObjectRemove(damaged, member);
        EXPECT_EQ(gRevisionFromJson(repository, damaged), nullptr) << member;
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
        gJsonFree(damaged);
    }
    // A text that is no id is refused as well. This comes last because it spoils the brief form.
    gJsonPathSetString(brief, L"oid", L"xyz");
    EXPECT_EQ(gRevisionFromJson(repository, brief), nullptr);

    for (gRevision *r : {revision, back, fromBrief, copy})
        gRevisionFree(r);
    gJsonFree(full);
    gJsonFree(brief);
}

TEST_F(Revisions, MatchFiltersTheChanges)
{
    gRevision *root = gRevisionNew(repository, &ids[0]);
    gPathSpec *docs = gPathSpecNew(L"docs", 0);
    gPathSpec *model = gPathSpecNew(L"model", 0);
    // Each match returns a new list that the caller frees, unlike gRevisionChanges. A null path
    // spec lets all changes through.
    gDiffList *hit = gRevisionMatch(root, docs);
    gDiffList *miss = gRevisionMatch(root, model);
    gDiffList *all = gRevisionMatch(root, nullptr);
    EXPECT_EQ(gDiffListLength(hit), 1u);
    EXPECT_EQ(gDiffListLength(miss), 0u);
    EXPECT_EQ(gDiffListLength(all), 1u);
    EXPECT_EQ(gDiffEntryStatus(gDiffListEntry(all, 0)), 1);
    for (gDiffList *list : {hit, miss, all})
        gDiffListFree(list);
    gPathSpecFree(docs);
    gPathSpecFree(model);
    gRevisionFree(root);

    gCommit *commit = gCommitByid(repository, &ids[0]);
    // The id of a tree exists in the repository but names no commit, so no revision is made from
    // it.
    EXPECT_EQ(gRevisionNew(repository, gCommitTreeId(commit)), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gCommitFree(commit);
}

TEST_F(Revisions, EntriesByPath)
{
    gRevision *revision = gRevisionNew(repository, &ids[2]);
    // Paths are looked up in the whole tree of the commit of time 300, not in its changes: a.dwx
    // is found although that commit only added b.dwx. The file docs/notes.txt arrives at 400 and
    // is therefore missing. An empty path is the top folder, doubled slashes and backslashes are
    // accepted, and nothing can lie below a file.
    struct Case {
        const wchar_t *path;
        gOType type;
    } cases[] = {
        {L"", gOTypeTree},
        {L"model", gOTypeTree},
        {L"model/b.dwx", gOTypeBlob},
        {L"model//b.dwx", gOTypeBlob},
        {L"\\model\\a.dwx", gOTypeBlob},
        {L"model/b.dwx/below", gOTypeBad},
        {L"model/none", gOTypeBad},
        {L"docs/notes.txt", gOTypeBad},
    };
    for (const Case &c : cases) {
        gObject *object = gRevisionEntry(revision, c.path);
        // A null object counts as gOTypeBad, so one comparison covers both found and missing
        // entries.
        EXPECT_EQ(object ? gObjectType(object) : gOTypeBad, c.type) << c.path;
        gObjectFree(object);
    }
    gRevisionFree(revision);
}
