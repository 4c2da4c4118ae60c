/*
 * Exercises the repository trash: moving items in, discovering, restoring, searching, purging and
 * removing them. A trashed item sits in its own slot folder beside an info.$$$ record with its
 * name, original folder and deletion time, and trashed() turns a working path into the entry for
 * its new slot. Entries live apart from the disk: they outlast the item and are freed by the test
 * that took them. The tests with links add a folder outside the working copy, to show that trash
 * calls act on a symbolic link and not on its target.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "notice_log.h"
#include "system/fault.h"
#include "workcopy.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/json.h"
#include "zor/strings.h"
#include "zor/trash.h"

namespace fs = std::filesystem;

namespace {

// Copies each wide character into one char, which keeps the text only for ASCII, as in the paths
// and slot names used here.
std::string narrow(const std::wstring &wide)
{
    return std::string(wide.begin(), wide.end());
}

class Trash : public WorkCopy {
protected:
    fs::path trash() const { return fs::path(narrow(gRepositoryTrash(repository))); }

    // The slot folders ("xx/yyy...") now in the trash.
    std::vector<std::string> slots() const
    {
        std::vector<std::string> found;
        if (!fs::exists(trash()))
            return found;
        // Directory order is unspecified, so tests index the result only when it holds a single
        // slot. An outer folder without slots adds nothing here, which is why some tests also ask
        // whether the trash folder itself is empty.
        for (const auto &outer : fs::directory_iterator(trash()))
            for (const auto &inner : fs::directory_iterator(outer.path()))
                found.push_back(outer.path().filename().string() + "/" + inner.path().filename().string());
        return found;
    }

    gJson *record(const std::string &slot) const
    {
        std::string path = (trash() / slot / "info.$$$").string();
        return gJsonReadFile(std::wstring(path.begin(), path.end()).c_str());
    }

    // Rewrites the deletion time in the slot's record, so that an item can be made old without
    // waiting.
    void setTime(const std::string &slot, int64_t seconds)
    {
        gJson *json = record(slot);
        gJsonPathSetLarge(json, L"time", seconds);
        std::string path = (trash() / slot / "info.$$$").string();
        ASSERT_TRUE(gJsonWriteFile(json, std::wstring(path.begin(), path.end()).c_str()));
        gJsonFree(json);
    }

    // Trashes the path and gives its slot's entry.
    gTrashEntry *trashed(const std::string &path)
    {
        // The move does not return its slot, so the slot is found as the one present after and not
        // before. Without a new slot, as when the move fails, the result is null; otherwise the
        // caller frees the entry.
        std::vector<std::string> before = slots();
        EXPECT_TRUE(gTrashMoveInto(repository, std::wstring(path.begin(), path.end()).c_str()));
        for (const std::string &slot : slots()) {
            if (std::find(before.begin(), before.end(), slot) == before.end())
                return gTrashEntryDiscover(repository, std::wstring(slot.begin(), slot.end()).c_str());
        }
        return nullptr;
    }
};

TEST_F(Trash, MovingIntoTheTrashKeepsNameAndOriginalFolder)
{
    write("a/b/c.dwg", "drawing");
    write("top.dwg", "top");
    ASSERT_TRUE(gTrashMoveInto(repository, L"a/b/c.dwg"));
    ASSERT_EQ(slots().size(), 1u);
    std::string slot = slots()[0];
    // Two characters, a slash and 38 more: 2 + 1 + 38 = 41. Later tests cut this many characters
    // off an entry's path to get its slot.
    EXPECT_EQ(slot.size(), 41u);
    EXPECT_FALSE(exists("a/b/c.dwg"));
    std::ifstream in(trash() / slot / "c.dwg");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "drawing");
    gJson *json = record(slot);
    EXPECT_STREQ(gJsonPathGetString(json, L"name"), L"c.dwg");
    EXPECT_STREQ(gJsonPathGetString(json, L"orig"), L"a/b");
    EXPECT_GT(gJsonPathGetInt(json, L"time"), 0);
    gJsonFree(json);

    // The trailing slash is accepted, and an item from the top level has an empty original folder.
    gTrashEntry *entry = trashed("top.dwg/");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(gTrashEntryOrig(entry), L"");
    EXPECT_STREQ(gTrashEntryType(entry), L"dwg");
    EXPECT_TRUE(gTrashEntryIsFile(entry));
    EXPECT_EQ(gTrashEntrySize(entry), 3u);
    gTrashEntryFree(entry);
}

TEST_F(Trash, MovingNothingOrTheWholeFolder)
{
    // A missing item counts as done: the call succeeds and makes no slot.
    EXPECT_TRUE(gTrashMoveInto(repository, L"missing.dwg"));
    EXPECT_TRUE(slots().empty());
    // Unlike a missing item, a path that is empty, absolute, climbs with .. or holds an empty part
    // is an invalid argument.
    for (const wchar_t *path : {L"", L"/", L"../outside.dwg", L"a/../../x", L"/etc/passwd", L"a//b"}) {
        EXPECT_FALSE(gTrashMoveInto(repository, path)) << narrow(path);
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    }
}

// Wherever a move into the trash fails, an item still in the working folder
// has no slot in the trash.
TEST_F(Trash, AFailedMoveKeepsNoSlot)
{
    for (int error : {EIO, ENOMEM}) {
        write("c.dwg", "c");
        int failedInPlace = 0;
        // Fails one operation per round, the first, then the second and so on, until a round ends
        // without the fault having fired: the move then needed fewer than n operations and has to
        // succeed.
        for (uint64_t n = 1;; ++n) {
            xFaultArm(n, error);
            bool moved = gTrashMoveInto(repository, L"c.dwg");
            // Read before disarming, and disarmed before the checks, so that a fault still pending
            // cannot hit the file calls below.
            bool fired = xFaultFired();
            xFaultDisarm();
            if (!fired) {
                EXPECT_TRUE(moved);
                break;
            }
            // The rule covers only a file still in place. Once it has gone, further rounds would
            // have nothing to move, so the loop ends.
            if (!exists("c.dwg"))
                break;
            ++failedInPlace;
            EXPECT_FALSE(moved) << error << " at " << n;
            EXPECT_TRUE(slots().empty()) << error << " at " << n;
            // slots() does not see a two-character folder left without a slot, so the trash folder
            // is looked at as well.
            EXPECT_TRUE(!fs::exists(trash()) || fs::is_empty(trash())) << error << " at " << n;
        }
        EXPECT_GT(failedInPlace, 0) << error;
        gTrashCleanup(repository);
    }
}

TEST_F(Trash, DiscoveringAPathInsideATrashedFolder)
{
    write("x/name/sub/file.dwg", "f");
    gTrashEntry *folder = trashed("x/name");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(gTrashEntryIsDir(folder));
    EXPECT_STREQ(gTrashEntryType(folder), L"");
    std::wstring inside = std::wstring(gTrashEntryPath(folder)) + L"/sub/file.dwg";
    gTrashEntry *file = gTrashEntryDiscover(repository, inside.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(gTrashEntryName(file), L"file.dwg");
    EXPECT_STREQ(gTrashEntryType(file), L"dwg");
    // Built from the record and the path: the folder came from x, is called name, and the file
    // lies in its sub, which gives x/name/sub.
    EXPECT_STREQ(gTrashEntryOrig(file), L"x/name/sub");
    gTime deleted, again;
    EXPECT_EQ(gTrashEntryDTime(&deleted, file)->seconds, gTrashEntryDTime(&again, folder)->seconds);
    gTrashEntryFree(file);
    gTrashEntryFree(folder);
}

// A trash path must never lead out of its slot, whatever the caller or the
// record says.
TEST_F(Trash, DiscoveringRefusesPathsLeavingTheSlot)
{
    write("x/name/sub/file.dwg", "f");
    write("secret.txt", "s");
    gTrashEntry *folder = trashed("x/name");
    ASSERT_NE(folder, nullptr);
    std::wstring slot = std::wstring(gTrashEntryPath(folder)).substr(0, 41);
    // In turn: climbing out, an empty part, a single dot, a name other than the recorded one, and
    // a .. that would still end inside the slot but is refused too.
    for (const wchar_t *rest : {L"/name/../../../../../secret.txt", L"/name//sub", L"/name/./sub", L"/other/sub",
                                L"/name/sub/.."}) {
        EXPECT_EQ(gTrashEntryDiscover(repository, (slot + rest).c_str()), nullptr) << narrow(rest);
    }
    for (const wchar_t *bad : {L"zz/0123456789012345678901234567890123456", L"ab", L"AB/CDEF"}) {
        EXPECT_EQ(gTrashEntryDiscover(repository, bad), nullptr) << narrow(bad);
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    }
    // A record whose name climbs out of the slot is not trusted.
    gJson *json = record(narrow(slot));
    // The slot itself is well formed here, so the refusal has to come from checking the name read
    // from the record.
    gJsonPathSetString(json, L"name", L"../../..");
    std::string path = (trash() / narrow(slot) / "info.$$$").string();
    gJsonWriteFile(json, std::wstring(path.begin(), path.end()).c_str());
    gJsonFree(json);
    EXPECT_EQ(gTrashEntryDiscover(repository, slot.c_str()), nullptr);
    gTrashEntryFree(folder);
}

TEST_F(Trash, RestoringIntoAMissingFolderStagesTheItemAndEmptiesTheSlot)
{
    write("a/c.dwg", "c");
    gTrashEntry *entry = trashed("a/c.dwg");
    ASSERT_NE(entry, nullptr);
    NoticeLog log;
    ASSERT_TRUE(gTrashMoveTo(repository, entry, L"new/place", log.notify()));
    EXPECT_EQ(read("new/place/c.dwg"), "c");
    EXPECT_TRUE(slots().empty());
    EXPECT_TRUE(!fs::exists(trash()) || fs::is_empty(trash()));
    gIndex *index = gIndexHead(repository, false);
    EXPECT_NE(gIndexEntryBypath(index, L"new/place/c.dwg"), nullptr);
    // Both folders created on the way get a .gitkeep, staged along with the item, since git does
    // not record empty folders.
    EXPECT_NE(gIndexEntryBypath(index, L"new/place/.gitkeep"), nullptr);
    EXPECT_NE(gIndexEntryBypath(index, L"new/.gitkeep"), nullptr);
    gIndexFree(index);
    EXPECT_TRUE(log.has(L"action action.sReverted:new/place/c.dwg"));
    // The entry is gone from the trash: restoring it again has nothing to do.
    EXPECT_TRUE(gTrashMoveBack(repository, entry, log.notify()));
    gTrashEntryFree(entry);
}

TEST_F(Trash, RestoringAFolderStagesItsFiles)
{
    write("f/one.dwg", "1");
    write("f/sub/two.dwg", "2");
    gTrashEntry *entry = trashed("f");
    ASSERT_NE(entry, nullptr);
    NoticeLog log;
    ASSERT_TRUE(gTrashMoveBack(repository, entry, log.notify()));
    EXPECT_EQ(read("f/sub/two.dwg"), "2");
    gIndex *index = gIndexHead(repository, false);
    // Staging goes down through the restored folder: each file, and a .gitkeep in f as well as in
    // f/sub.
    for (const wchar_t *path : {L"f/one.dwg", L"f/sub/two.dwg", L"f/.gitkeep", L"f/sub/.gitkeep"})
        EXPECT_NE(gIndexEntryBypath(index, path), nullptr) << narrow(path);
    gIndexFree(index);
    gTrashEntryFree(entry);
}

TEST_F(Trash, RestoringOverAnExistingFileAsks)
{
    // Answer 1 overwrites the local file, 3 restores under a free name, 2 and -1 give up and leave
    // the local file. With 3, the number (1) is already taken, so the name becomes c (2).dwg.
    struct Case {
        int answer;
        bool result;
        const char *restored;
        const char *content;
    } cases[] = {
        {2, false, "a/c.dwg", "local"},
        {1, true, "a/c.dwg", "trashed"},
        {3, true, "a/c (2).dwg", "trashed"},
        {-1, false, "a/c.dwg", "local"},
    };
    for (const Case &c : cases) {
        write("a/c.dwg", "trashed");
        gTrashEntry *entry = trashed("a/c.dwg");
        ASSERT_NE(entry, nullptr);
        write("a/c.dwg", "local");
        write("a/c (1).dwg", "taken");
        NoticeLog log;
        log.answers = {c.answer};
        EXPECT_EQ(gTrashMoveBack(repository, entry, log.notify()), c.result) << c.answer;
        ASSERT_EQ(log.dialogs.size(), 1u);
        EXPECT_EQ(log.dialogs[0], L"{01287D15-2846-4174-9674-5C18F6C9A029}");
        EXPECT_EQ(read(c.restored), c.content) << c.answer;
        EXPECT_EQ(read("a/c (1).dwg"), "taken");
        gTrashEntryFree(entry);
        // After a refusal the item is still in the trash; clearing it and the folder gives each
        // answer the same start.
        gTrashCleanup(repository);
        remove("a");
    }
}

TEST_F(Trash, RenamingKeepsALongStemAndItsExtension)
{
    // Only the last dot starts the extension: the 120 characters plus .drawing form the stem, and
    // the number goes between it and .dwg. The stem has to survive uncut.
    std::string name = std::string(120, 'n') + ".drawing.dwg";
    write("d/" + name, "trashed");
    gTrashEntry *entry = trashed("d/" + name);
    ASSERT_NE(entry, nullptr);
    write("d/" + name, "local");
    NoticeLog log;
    log.answers = {3};
    ASSERT_TRUE(gTrashMoveBack(repository, entry, log.notify()));
    EXPECT_EQ(read("d/" + std::string(120, 'n') + ".drawing (1).dwg"), "trashed");
    gTrashEntryFree(entry);
}

TEST_F(Trash, RestoringBelowAFileAsksToTrashIt)
{
    // Whether or not x is in the index, the restore has to end without an entry for it, as x
    // cannot be a file and the folder of x/y/c.dwg at once.
    for (bool tracked : {true, false}) {
        write("x", "in the way");
        if (tracked)
            stage("x");
        write("c.dwg", "c");
        gTrashEntry *entry = trashed("c.dwg");
        ASSERT_NE(entry, nullptr);
        // The order matters: 2 refuses and leaves the item in the trash, so that the same entry
        // can then be restored with 1.
        for (int answer : {2, 1}) {
            NoticeLog log;
            log.answers = {answer};
            EXPECT_EQ(gTrashMoveTo(repository, entry, L"x/y", log.notify()), answer == 1) << tracked;
            ASSERT_EQ(log.dialogs.size(), 1u) << tracked;
            EXPECT_EQ(log.dialogs[0], L"{9DA7439E-FCC6-47B7-BB2C-0B2B8CCC68DD}");
        }
        EXPECT_EQ(read("x/y/c.dwg"), "c");
        gIndex *index = gIndexHead(repository, false);
        EXPECT_EQ(gIndexEntryBypath(index, L"x"), nullptr);
        gIndexFree(index);
        gTrashEntryFree(entry);
        remove("x");
        unstageRemove("x/y/c.dwg");
    }
}

TEST_F(Trash, RemovingTheLastItemRemovesItsSlot)
{
    write("a.dwg", "a");
    write("b.dwg", "b");
    gTrashEntry *a = trashed("a.dwg");
    gTrashEntry *b = trashed("b.dwg");
    ASSERT_TRUE(a && b);
    // Slots can share their first two characters, so the outer folder of the removed slot is
    // expected gone only if the other slot does not live in it.
    std::string twoDigits = narrow(gTrashEntryPath(a)).substr(0, 2);
    EXPECT_TRUE(gTrashRemove(repository, a));
    EXPECT_EQ(slots().size(), 1u);
    EXPECT_TRUE(gTrashRemove(repository, a));
    if (narrow(gTrashEntryPath(b)).substr(0, 2) != twoDigits)
        EXPECT_FALSE(fs::exists(trash() / twoDigits));
    EXPECT_TRUE(gTrashRemove(repository, b));
    // Removing items leaves the empty trash folder, while the cleanup below deletes the folder too
    // and succeeds again when there is none.
    EXPECT_TRUE(fs::is_empty(trash()));
    write("c.dwg", "c");
    gTrashEntryFree(trashed("c.dwg"));
    EXPECT_TRUE(gTrashCleanup(repository));
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_TRUE(gTrashCleanup(repository));
    gTrashEntryFree(a);
    gTrashEntryFree(b);
}

// Runs a search to its end and gives each result as original folder, a bar and the name. Sorting
// makes the comparison independent of the order of results; the bar sorts after letters and the
// slash, so |f comes after f|ln.
std::vector<std::wstring> found(gTrashFind *find)
{
    std::vector<std::wstring> names;
    for (bool more = gTrashFindFirst(find); more; more = gTrashFindNext(find))
        names.push_back(std::wstring(gTrashEntryOrig(gTrashFindEntry(find))) + L"|" +
                        gTrashEntryName(gTrashFindEntry(find)));
    EXPECT_TRUE(gTrashFindDone(find));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Trash, SearchingByTextAndRecursively)
{
    write("Plans/Floor.dwg", "1");
    write("plans/roof.dwg", "2");
    write("site/tree/Inner.DWG", "3");
    gTrashEntryFree(trashed("Plans/Floor.dwg"));
    gTrashEntryFree(trashed("plans/roof.dwg"));
    gTrashEntryFree(trashed("site/tree"));

    // Text matches without regard to case, in the original folder as well as the name: PLANS finds
    // both drawings by their folders. Inner.DWG lies inside a trashed folder, so only the
    // recursive search reaches it.
    struct Case {
        const wchar_t *text;
        bool recursive;
        std::vector<std::wstring> names;
    } cases[] = {
        {nullptr, false, {L"Plans|Floor.dwg", L"plans|roof.dwg", L"site|tree"}},
        {L"PLANS", false, {L"Plans|Floor.dwg", L"plans|roof.dwg"}},
        {L"inner", true, {L"site/tree|Inner.DWG"}},
        {L"inner", false, {}},
    };
    for (const Case &c : cases) {
        gTrashFind *find = gTrashFindNew(repository, nullptr, c.text, c.recursive);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(found(find), c.names) << (c.text ? narrow(c.text) : "(none)");
        // A second start begins with an empty result list.
        EXPECT_EQ(found(find), c.names);
        gTrashFindFree(find);
    }
}

TEST_F(Trash, SearchingOneTrashedFolderAndStopping)
{
    write("f/one.dwg", "1");
    write("f/sub/two.dwg", "2");
    gTrashEntry *folder = trashed("f");
    ASSERT_NE(folder, nullptr);
    gTrashFind *find = gTrashFindNew(repository, folder, nullptr, true);
    // A search within one trashed folder lists what is inside it but not the folder itself.
    EXPECT_EQ(found(find), (std::vector<std::wstring>{L"f/sub|two.dwg", L"f|one.dwg", L"f|sub"}));
    gTrashFindFree(find);
    gTrashEntryFree(folder);

    // Stopped at its first result, a search of many items is still walking:
    // the stop must end the finder before the results go, and the search
    // can start again.
    const int many = 1500;
    for (int i = 0; i < many; ++i)
        write("many/d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".dwg", "x");
    gTrashEntryFree(trashed("many"));
    find = gTrashFindNew(repository, nullptr, nullptr, true);
    ASSERT_TRUE(gTrashFindFirst(find));
    gTrashFindStop(find);
    EXPECT_TRUE(gTrashFindDone(find));
    EXPECT_EQ(gTrashFindEntry(find), nullptr);
    // The first slot gives f, one.dwg, sub and two.dwg, 4 in all; the second gives 1500 files plus
    // many and its folders d0 to d9, 11 more: 1515 together. The first slot still counts because
    // freeing an entry leaves the item on disk.
    EXPECT_EQ(found(find).size(), 4 + many + 11u);
    gTrashFindFree(find);
}

TEST_F(Trash, PurgingByAge)
{
    write("old.dwg", "o");
    write("new.dwg", "n");
    gTrashEntry *old = trashed("old.dwg");
    gTrashEntry *fresh = trashed("new.dwg");
    ASSERT_TRUE(old && fresh);
    std::wstring oldSlot = std::wstring(gTrashEntryPath(old)).substr(0, 41);
    // 31 days of 86400 seconds, one day past the limit of 30 given below.
    setTime(narrow(oldSlot), gTimeGlobal().seconds - 31 * 86400);
    EXPECT_TRUE(gTrashPurge(repository, 30));
    ASSERT_EQ(slots().size(), 1u);
    EXPECT_EQ(slots()[0], narrow(std::wstring(gTrashEntryPath(fresh)).substr(0, 41)));
    EXPECT_TRUE(gTrashPurge(repository, 0));
    EXPECT_TRUE(slots().empty());
    gTrashEntryFree(old);
    gTrashEntryFree(fresh);
}

} // namespace

namespace {

// A folder outside the working copy with one file, and a link to it.
class TrashAndLinks : public Trash {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the outside path is built from its folder. The suffix
        // makes a sibling of the working copy, not a folder in it.
        Trash::SetUp();
        outside = folder + "-outside";
        fs::create_directories(outside);
        std::ofstream(outside + "/keep.dwg") << "outside";
    }
    void TearDown() override
    {
        fs::remove_all(outside);
        Trash::TearDown();
    }
    void link(const std::string &path)
    {
        fs::create_directories(fs::path(full(path)).parent_path());
        fs::create_directory_symlink(outside, full(path));
    }
    bool outsideIntact() const { return fs::exists(outside + "/keep.dwg"); }

    std::string outside;
};

TEST_F(TrashAndLinks, RemovingATrashedLinkRemovesOnlyTheLink)
{
    struct Case {
        const char *name;
        bool (*remove)(gRepository *, gTrashEntry *);
    } cases[] = {
        {"remove", [](gRepository *r, gTrashEntry *e) { return gTrashRemove(r, e); }},
        {"purge", [](gRepository *r, gTrashEntry *) { return gTrashPurge(r, 0); }},
        {"cleanup", [](gRepository *r, gTrashEntry *) { return gTrashCleanup(r); }},
    };
    for (const Case &c : cases) {
        link("plans/ln");
        gTrashEntry *entry = trashed("plans/ln");
        ASSERT_NE(entry, nullptr) << c.name;
        // Judged as the link itself: following it would give a folder.
        EXPECT_FALSE(gTrashEntryIsDir(entry)) << c.name;
        EXPECT_TRUE(c.remove(repository, entry)) << c.name;
        EXPECT_TRUE(outsideIntact()) << c.name;
        EXPECT_TRUE(slots().empty()) << c.name;
        gTrashEntryFree(entry);
    }
}

TEST_F(TrashAndLinks, SearchesAndPathsNeverPassThroughALink)
{
    write("f/own.dwg", "own");
    link("f/ln");
    gTrashEntry *folder = trashed("f");
    ASSERT_NE(folder, nullptr);
    gTrashFind *find = gTrashFindNew(repository, nullptr, nullptr, true);
    // The link is listed as an item, but keep.dwg behind it is not.
    EXPECT_EQ(found(find), (std::vector<std::wstring>{L"f|ln", L"f|own.dwg", L"|f"}));
    gTrashFindFree(find);

    std::wstring through = std::wstring(gTrashEntryPath(folder)) + L"/ln/keep.dwg";
    EXPECT_EQ(gTrashEntryDiscover(repository, through.c_str()), nullptr);
    // An entry made by hand is refused as well: restoring or removing it
    // would take the file out of the link's target.
    gTrashEntry *forged = gTrashEntryDup(folder);
    gStrupdW(&forged->path, through.c_str());
    gStrupdW(&forged->name, L"keep.dwg");
    NoticeLog log;
    // Both calls have to check the path themselves, since this entry did not come from a
    // discovery.
    EXPECT_FALSE(gTrashMoveTo(repository, forged, L"stolen", log.notify()));
    EXPECT_FALSE(gTrashRemove(repository, forged));
    EXPECT_TRUE(outsideIntact());
    EXPECT_FALSE(exists("stolen/keep.dwg"));
    gTrashEntryFree(forged);
    gTrashEntryFree(folder);
}

TEST_F(TrashAndLinks, MovingThroughALinkIsRefused)
{
    link("ln");
    // A link may itself be trashed, but not an item whose path leads through one.
    EXPECT_FALSE(gTrashMoveInto(repository, L"ln/keep.dwg"));
    EXPECT_TRUE(outsideIntact());
    EXPECT_TRUE(slots().empty());
}

// An entry whose item is already gone leaves the rest of its slot alone.
TEST_F(Trash, RemovingAnEntryNoLongerThereTouchesNothing)
{
    write("f/one.dwg", "1");
    gTrashEntry *folder = trashed("f");
    ASSERT_NE(folder, nullptr);
    std::wstring inside = std::wstring(gTrashEntryPath(folder)) + L"/one.dwg";
    gTrashEntry *file = gTrashEntryDiscover(repository, inside.c_str());
    ASSERT_NE(file, nullptr);
    fs::remove(trash() / narrow(inside));
    EXPECT_TRUE(gTrashRemove(repository, file));
    ASSERT_EQ(slots().size(), 1u);
    EXPECT_TRUE(fs::exists(trash() / slots()[0] / "info.$$$"));
    // The folder f is empty by now, yet neither it nor the record is cleared away: with the item
    // already missing, the removal tidies up nothing.
    EXPECT_TRUE(fs::is_directory(trash() / slots()[0] / "f"));
    gTrashEntryFree(file);
    gTrashEntryFree(folder);
}

} // namespace
