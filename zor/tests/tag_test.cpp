/*
 * Follows tag objects from the name check through creating, finding, deleting and re-attaching
 * them to comparing a server's tag with a local one. The tests start from one commit, and the
 * tagger time given to create() decides how two tags of the same name relate. An entry pairs
 * "theirs" with "ours", and a list holds one entry for a name, whatever its letter case. Tags put
 * into entries or lists still belong to the test, which frees them itself.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tag_support.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/pathspec.h"
#include "zor/tag.h"

using Tags = Tagged;

TEST_F(Tags, NameRules)
{
    // The length limit lies between 254 bytes, which pass, and 255, which do not. klass is the
    // error class expected afterwards, 0 for a valid name.
    struct Case {
        std::wstring name;
        bool valid;
        int32_t klass;
    } cases[] = {
        {L"v1.0", true, 0},
        {L"milestones/2024/q1", true, 0},
        {std::wstring(254, L'x'), true, 0},
        {L"", false, gErrInvalidArgs},
        {std::wstring(255, L'x'), false, gErrStd},
        // Two bytes each in UTF-8: 128 characters are 256 bytes.
        {std::wstring(128, L'\u00e9'), false, gErrStd},
        {L"a#b", false, gErrInvalidArgs},
        {L"50%", false, gErrInvalidArgs},
        {L"bad..name", false, gErrInvalidArgs},
    };
    for (const Case &c : cases) {
        // Without this a valid name would show the error of the case before it.
        gErrorClear();
        EXPECT_EQ(gTagNameIsValid(c.name.c_str()), c.valid) << c.name.size();
        EXPECT_EQ(gErrorClass(), c.klass) << c.name.size();
    }
    // The loop compares only the error class, so the call is repeated here for its code.
    gTagNameIsValid(std::wstring(255, L'x').c_str());
    EXPECT_EQ(gErrorCode(), ENAMETOOLONG);
    EXPECT_FALSE(gTagNameIsValid(nullptr));
}

TEST_F(Tags, CreateReadBackAndReplace)
{
    gTime when = gTimeMake(1000000, 500);
    gTag *tag = gTagCreate(repository, L"v1", head, L"anna", L"release\n", &when, false);
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(gTagName(tag), L"v1");
    EXPECT_STREQ(gTagTagger(tag), L"anna");
    EXPECT_STREQ(gTagMessage(tag), L"release\n");
    EXPECT_EQ(gTagTime(tag).seconds, 1000000);
    // Git keeps tag times in whole seconds, so the 500 nanoseconds given above come back as 0.
    EXPECT_EQ(gTagTime(tag).nanoseconds, 0);
    EXPECT_EQ(gTagTargetType(tag), gOTypeCommit);
    EXPECT_TRUE(gOidIsEqual(gTagTargetId(tag), gCommitId(head)));
    EXPECT_EQ(gTagOwner(tag), repository);
    gObject *target = gTagTarget(tag);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(gOidIsEqual(gObjectId(target), gCommitId(head)));
    // gTagTarget hands out an object of its own, which is freed apart from the tag.
    gObjectFree(target);

    // The name is taken and force is off, so the first tag must stay in place.
    EXPECT_EQ(create(L"v1", 5), nullptr);
    EXPECT_EQ(gErrorClass(), gErrAlreadyExists);
    gTag *replaced = create(L"v1", 5, true);
    ASSERT_NE(replaced, nullptr);
    // Force points the name at a new object; the old handle can still be read.
    EXPECT_FALSE(gOidIsEqual(gTagId(replaced), gTagId(tag)));
    gTag *found = gTagLookup(repository, L"v1");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTagId(found), gTagId(replaced)));
    gTag *byPrefix = gTagByprefix(repository, gTagId(found), 12);
    ASSERT_NE(byPrefix, nullptr);
    EXPECT_TRUE(gOidIsEqual(gTagId(byPrefix), gTagId(found)));
    // The id exists but names a commit, and only a tag object will do.
    EXPECT_EQ(gTagByid(repository, gCommitId(head)), nullptr);

    gTagFree(byPrefix);
    gTagFree(found);
    gTagFree(replaced);
    gTagFree(tag);
}

TEST_F(Tags, ZeroTimeSignsNow)
{
    gTime zero = gTimeMake(0, 0);
    gTag *tag = gTagCreate(repository, L"now", head, L"t", L"m", &zero, false);
    ASSERT_NE(tag, nullptr);
    // Seconds of 1600000000 lie in the year 2020, so a time stored literally as 0 would fail. Zero
    // is thus taken to mean the current time.
    EXPECT_GT(gTagTime(tag).seconds, 1600000000);
    gTagFree(tag);
    EXPECT_EQ(gTagCreate(repository, L"a#b", head, L"t", L"m", nullptr, false), nullptr);
    EXPECT_FALSE(gTagExists(repository, L"a#b"));
}

TEST_F(Tags, LookupFailuresTellMissingFromNotATag)
{
    EXPECT_EQ(gTagLookup(repository, L"none"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    // A plain reference to a commit is not a tag object.
    git_reference *plain = nullptr;
    ASSERT_EQ(git_reference_create(&plain, git(), "refs/tags/light", (const git_oid *)gCommitId(head), 0, nullptr),
              0);
    git_reference_free(plain);
    // gTagExists looks only for the reference, while gTagLookup needs a tag object behind it. A
    // name that exists can therefore still fail to load.
    EXPECT_TRUE(gTagExists(repository, L"light"));
    EXPECT_EQ(gTagLookup(repository, L"light"), nullptr);
    // The class differs from the gErrNotFound above, which lets a caller tell the two failures
    // apart.
    EXPECT_EQ(gErrorClass(), gErrGit);
    EXPECT_EQ(gTagLookup(repository, L""), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST_F(Tags, DeletePrunesOnlyEmptiedFolders)
{
    // Only the handle is freed here; the tag stays in the repository.
    gTagFree(create(L"m/2024/q1", 1));
    gTagFree(create(L"m/other", 1));
    EXPECT_TRUE(gTagDelete(repository, L"m/2024/q1"));
    EXPECT_FALSE(gTagExists(repository, L"m/2024/q1"));
    // Deleting q1 empties m/2024, which goes too. Its parent m still holds "other", so the pruning
    // has to stop there.
    EXPECT_FALSE(exists(".git/refs/tags/m/2024"));
    EXPECT_TRUE(exists(".git/refs/tags/m"));
    EXPECT_TRUE(gTagExists(repository, L"m/other"));

    EXPECT_FALSE(gTagDelete(repository, L"m/2024/q1"));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(Tags, ReborrowedObjectGetsItsReference)
{
    gTag *tag = create(L"shared", 1);
    ASSERT_NE(tag, nullptr);
    // Deleting takes away the reference only. The tag object stays, so the handle can be used to
    // bring the name back.
    ASSERT_TRUE(gTagDelete(repository, L"shared"));
    EXPECT_TRUE(gTagReborn(repository, tag, false));
    gTag *found = gTagLookup(repository, L"shared");
    ASSERT_NE(found, nullptr);
    // The same object is referenced again; no new one is made.
    EXPECT_TRUE(gOidIsEqual(gTagId(found), gTagId(tag)));
    // The name is in use again, so a repeat needs force, as in the last call.
    EXPECT_FALSE(gTagReborn(repository, tag, false));
    EXPECT_EQ(gErrorClass(), gErrAlreadyExists);
    EXPECT_TRUE(gTagReborn(repository, tag, true));
    gTagFree(found);
    gTagFree(tag);
}

TEST_F(Tags, ForeachMatchesFullNamesAndStops)
{
    gTagFree(create(L"v1", 1));
    gTagFree(create(L"v2", 1));
    gTagFree(create(L"draft", 1));
    int seen = 0;
    // Without captures the lambda converts to a plain function pointer, so the counter has to
    // travel through the user pointer.
    auto count = [](gTag *, void *user) {
        ++*static_cast<int *>(user);
        return true;
    };
    // The pattern is matched against the full reference name, so it takes v1 and v2 and leaves out
    // draft.
    gPathSpec *spec = gPathSpecNew(L"refs/tags/v*", 0);
    EXPECT_TRUE(gTagForeach(repository, spec, count, &seen));
    EXPECT_EQ(seen, 2);
    gPathSpecFree(spec);

    seen = 0;
    auto stop = [](gTag *, void *user) {
        ++*static_cast<int *>(user);
        return false;
    };
    // A null spec visits tags of any name. The callback's false ends the walk after one tag and is
    // reported as a failure, so a wanted stop must be told from an error by the caller.
    EXPECT_FALSE(gTagForeach(repository, nullptr, stop, &seen));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(gErrorClass(), gErrGit);
    EXPECT_EQ(gErrorCode(), -1);
}

TEST_F(Tags, EntryStatesFromIdsAndTimes)
{
    gTag *theirs = create(L"v1", 100);
    gTag *same = gTagDup(theirs);
    // Differs from "v1" only in letter case, and still pairs with it below.
    gTag *earlier = create(L"V1", 50);
    // Same time, another object: only the message differs.
    gTag *equal = create(L"v1", 100, true, L"retagged");
    gTag *later = create(L"v1", 200, true);
    // Against theirs at 100: the same id is public, 50 is outdated, 200 is modified. An equal time
    // with another id also counts as outdated, so ours has to be strictly later to be modified.
    struct Case {
        gTag *theirs;
        gTag *ours;
        int32_t state;
    } cases[] = {
        {nullptr, later, gTagPrivate},   {theirs, same, gTagPublic},     {theirs, nullptr, gTagUnfetched},
        {theirs, earlier, gTagOutdated}, {theirs, equal, gTagOutdated}, {theirs, later, gTagModified},
    };
    for (const Case &c : cases) {
        gTagEntry *entry = gTagEntryNew(c.theirs, c.ours);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(gTagEntryType(entry), c.state);
        EXPECT_EQ(gTagEntryIsPrivate(entry), c.state == gTagPrivate);
        // Only an entry without a server side is private; an unfetched one counts as public.
        EXPECT_EQ(gTagEntryIsPublic(entry), c.state != gTagPrivate);
        // The local spelling wins when there is one: the entry with the earlier tag is named "V1",
        // not "v1".
        EXPECT_STREQ(gTagEntryName(entry), gTagName(c.ours ? c.ours : c.theirs));
        gTagEntry *copy = gTagEntryDup(entry);
        EXPECT_EQ(gTagEntryType(copy), c.state);
        EXPECT_TRUE(gTagEntryIsEqual(entry, copy));
        gTagEntryFree(copy);
        gTagEntryFree(entry);
    }
    gTag *other = create(L"v2", 1);
    // Both sides must carry the same name, and "v1" and "v2" do not.
    EXPECT_EQ(gTagEntryNew(theirs, other), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gTagEntryNew(nullptr, nullptr), nullptr);
    for (gTag *tag : {theirs, same, earlier, equal, later, other})
        gTagFree(tag);
}

TEST_F(Tags, ListUpsertKeepsTheOtherSide)
{
    gTag *shared = create(L"v1", 100);
    gTag *local = gTagDup(shared);
    gTag *mine = create(L"mine", 1);
    gTagList *list = gTagListNew();
    ASSERT_NE(list, nullptr);

    // With only the server's side filled the entry is unfetched, and the lookup finds it as "V1"
    // too.
    ASSERT_TRUE(gTagListUpsertTheirs(list, shared));
    EXPECT_EQ(gTagEntryType(gTagListLookup(list, L"V1")), gTagUnfetched);
    ASSERT_TRUE(gTagListUpsertOurs(list, local));
    // The local tag fills the empty side of the same entry, so the length stays 1 and equal ids
    // make it public.
    EXPECT_EQ(gTagListLength(list), 1u);
    EXPECT_EQ(gTagEntryType(gTagListEntry(list, 0)), gTagPublic);

    ASSERT_TRUE(gTagListUpsertOurs(list, mine));
    EXPECT_EQ(gTagEntryType(gTagListLookup(list, L"mine")), gTagPrivate);
    // The other way round: the local side is there first and must survive, or the entry would turn
    // unfetched.
    ASSERT_TRUE(gTagListUpsertTheirs(list, mine));
    EXPECT_EQ(gTagEntryType(gTagListLookup(list, L"mine")), gTagPublic);
    EXPECT_EQ(gTagListLength(list), 2u);

    // Two entries have the indexes 0 and 1, so 2 is out of range.
    EXPECT_EQ(gTagListEntry(list, 2), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    EXPECT_TRUE(gTagListRemove(list, L"MINE"));
    EXPECT_FALSE(gTagListExists(list, L"mine"));
    EXPECT_EQ(gTagListLookup(list, L"mine"), nullptr);

    // A popped entry leaves the list and is the caller's to free.
    gTagEntry *popped = gTagListPop(list);
    ASSERT_NE(popped, nullptr);
    gTagEntryFree(popped);
    EXPECT_TRUE(gTagListIsEmpty(list));
    EXPECT_EQ(gTagListPop(list), nullptr);
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
    // With both sides null there is no name to file an entry under.
    EXPECT_FALSE(gTagListUpsert(list, nullptr, nullptr));

    gTagListFree(list);
    for (gTag *tag : {shared, local, mine})
        gTagFree(tag);
}

TEST_F(Tags, TypeNamesFallBackToTheirKeys)
{
    // The test loads no message tables, so the keys themselves come back. A number that is no
    // known state gets the key for unknown.
    EXPECT_STREQ(gTagTypeName(gTagModified), L"refs.type.sModified");
    EXPECT_STREQ(gTagTypeName(9), L"refs.type.sUnknown");
}
