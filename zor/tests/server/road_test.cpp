// Two working copies and one server on loopback: the whole road of a
// change from one working copy through the server into the other.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../git_cli.h"
#include "repository_support.h"
#include "zor/branch.h"
#include "zor/compare.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/index.h"
#include "zor/login.h"
#include "zor/pathspec.h"
#include "zor/remote.h"
#include "zor/revision.h"
#include "zor/shell.h"
#include "zor/switch.h"
#include "zor/tag.h"
#include "zor/table.h"
#include "zor/tree.h"

namespace {

// Collects the error lines a shell operation reports. The callback receives a pointer to the
// gNotify and casts it back to Lines, so table has to stay the first member.
struct Lines {
    gNotify table{};
    std::vector<std::wstring> errors;
    Lines()
    {
        table.error = [](gNotify *n, const wchar_t *text) { reinterpret_cast<Lines *>(n)->errors.push_back(text); };
    }
};

// One server and several working copies below root(), with the login as state outside the fixture:
// whoever is logged in when an operation runs is the one the server judges. SetUp logs in the
// writer; tests that need other rights change the login afterwards.
class Road : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        url_ = L"http://127.0.0.1:" + std::to_wstring(port()) + L"/repos/ann/plan";
        LoginAs(L"writer");
    }
    void TearDown() override
    {
        // The login outlives the fixture object, so it is cleared for the next test.
        gLoginInfoClear();
        RepositoryTest::TearDown();
    }

    static void LoginAs(const wchar_t *user) { gLoginInfoSet(user, nullptr, Widen(kUserCode).c_str()); }

    // A new working copy of the server's repository in the folder.
    Repository Checkout(const std::string &name)
    {
        std::wstring folder = Widen(root() + "/" + name);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value; after a failed checkout the open below is still tried.
        EXPECT_TRUE(gRepositoryCheckout(url_.c_str(), folder.c_str(), nullptr, nullptr, nullptr)) << Narrow(gErrorDetail());
        return Repository(gRepositoryOpen(folder.c_str()));
    }

    static std::string Folder(gRepository *copy) { return Narrow(gRepositoryWorkdir(copy)); }
    // Parent folders are made as needed and an existing file is replaced. Binary mode keeps the
    // bytes as given, and the temporary stream is closed at the end of its statement, so the file
    // is complete before a commit reads it.
    static void Write(gRepository *copy, const std::string &path, const std::string &text)
    {
        std::filesystem::path full = std::filesystem::path(Folder(copy)) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    // A file that is missing reads as "", so a comparison with the expected text fails instead of
    // crashing.
    static std::string Read(gRepository *copy, const std::string &path)
    {
        std::ifstream in(std::filesystem::path(Folder(copy)) / path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Stores text under the slice form of the key, the same form the records are looked up by
    // later. The length goes in explicitly, so no terminating zero is stored. Both slices are made
    // and freed here; the key is not freed.
    static void Put(gTable *table, const gDwxKey *key, const std::string &text)
    {
        gSlice *stored = gDwxKeyToSlice(key);
        gSlice *value = gSliceNew(text.data(), text.size());
        EXPECT_TRUE(gTablePut(table, stored, value));
        gSliceFree(stored);
        gSliceFree(value);
    }

    // A drawing file as the drawing writer leaves it: its parts and objects
    // each with a record ("record <handle>" for the objects) in a table of
    // its own that knows the file's path.
    static void AddDrawing(gRepository *copy, const std::string &path, int objects)
    {
        gTable *table = gTableRand(copy);
        EXPECT_NE(table, nullptr);
        gDrawing *drawing = gDrawingNew(nullptr, nullptr);
        // The link goes both ways: the drawing carries the table's id, by which a reader finds the
        // records, and the table carries the drawing's path.
        gDrawingTableIdSet(drawing, gTableId(table));
        EXPECT_TRUE(gDrawingTableBackwardRefSet(table, nullptr, Widen(path).c_str()));
        Put(table, gDrawingHeaderSet(drawing, table), "header");
        Put(table, gDrawingSummarySet(drawing, table), "summary");
        Put(table, gDrawingDSSet(drawing, table), "ds");
        Put(table, gDrawingEduDataSet(drawing, table), "edu");
        // Handles start at 1, so three objects get "record 1" to "record 3".
        for (int64_t handle = 1; handle <= objects; ++handle)
            Put(table, gDrawingObjectAdd(drawing, table, handle), "record " + std::to_string(handle));
        std::filesystem::create_directories((std::filesystem::path(Folder(copy)) / path).parent_path());
        EXPECT_TRUE(gDrawingWrite(drawing, Widen(Folder(copy) + "/" + path).c_str()));
        gDrawingFree(drawing);
        gTableFree(table);
    }

    // A spec without paths stands for the whole working copy, and a failed add stops before the
    // commit. On master the commit also goes to the server, which the tests rely on when they look
    // there right after a true result.
    static bool Commit(gRepository *copy, const wchar_t *message, gNotify *notify = nullptr)
    {
        gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
        gPathSpecSetNotify(spec, notify);
        bool committed = gShellAdd(copy, spec) && gShellCommit(copy, spec, L"ann", message);
        gPathSpecFree(spec);
        return committed;
    }

    // Whether the server's branch holds the path.
    bool ServerHas(const std::string &path, const std::string &branch = "refs/heads/master")
    {
        // Looks in the server's repository itself, not over HTTP and not in a working copy. A
        // branch without a tree gives false just as a missing path does.
        Repository server = Open();
        gTree *tree = gTreeByref(server.get(), Widen(branch).c_str());
        gTreeEntry *entry = tree ? gTreeEntryBypath(tree, Widen(path).c_str()) : nullptr;
        gTreeEntryFree(entry);
        gTreeFree(tree);
        return entry != nullptr;
    }

    // Whether a reference of the working copy holds the path.
    static bool Holds(gRepository *copy, const wchar_t *reference, const wchar_t *path)
    {
        // This reads a committed tree, so a file that is only written or staged does not count.
        gTree *tree = gTreeByref(copy, reference);
        gTreeEntry *entry = tree ? gTreeEntryBypath(tree, path) : nullptr;
        gTreeEntryFree(entry);
        gTreeFree(tree);
        return entry != nullptr;
    }
    // True for a path the index lists, whether or not it is committed already. To show that a
    // change is merely staged, tests check next to it that Holds is false.
    static bool Staged(gRepository *copy, const wchar_t *path)
    {
        gIndex *index = gIndexHead(copy, false);
        bool staged = index && gIndexEntryBypath(index, path);
        gIndexFree(index);
        return staged;
    }

    static bool Update(gRepository *copy) { return gShellUpdate(copy, nullptr, nullptr); }

    std::wstring url_;
};

TEST_F(Road, ADrawingCommittedInOneWorkingCopyReachesTheOtherWithItsRecords)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    ASSERT_TRUE(ours && theirs);

    AddDrawing(ours.get(), "plans/floor.dwx", 3);
    Write(ours.get(), "notes.txt", "first");
    ASSERT_TRUE(Commit(ours.get(), L"floor plan")) << Narrow(gErrorDetail());

    // The server's branch holds the commit and the file.
    Repository server = Open();
    gCommit *head = gCommitByref(server.get(), L"refs/heads/master");
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(gCommitMessage(head), L"floor plan");
    gCommitFree(head);
    EXPECT_TRUE(ServerHas("plans/floor.dwx"));
    server.reset();

    ASSERT_TRUE(Update(theirs.get())) << Narrow(gErrorDetail());
    EXPECT_EQ(Read(theirs.get(), "notes.txt"), "first");
    gDrawing *drawing = gDrawingRead(Widen(Folder(theirs.get()) + "/plans/floor.dwx").c_str());
    ASSERT_NE(drawing, nullptr);
    // Fetches the records the drawing's keys refer to, so that the table can then be opened from
    // the working copy by the id kept in the drawing file.
    ASSERT_TRUE(gDrawingPrefetch(theirs.get(), drawing)) << Narrow(gErrorDetail());
    gTable *records = gTableByid(theirs.get(), gDrawingTableId(drawing));
    ASSERT_NE(records, nullptr);
    // Objects come back in the order they were added: index 0 is handle 1 and has "record 1".
    for (uint64_t i = 0; i < gDrawingObjectCount(drawing); ++i) {
        gSlice *key = gDwxKeyToSlice(gDrawingObjectGetAt(drawing, i));
        gSlice *value = gTableGet(records, key);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(gSliceData(value)), gSliceSize(value)),
                  "record " + std::to_string(i + 1));
        gSliceFree(value);
        gSliceFree(key);
    }
    gTableFree(records);
    gDrawingFree(drawing);

    // And back: the other working copy's change reaches the first one.
    Write(theirs.get(), "notes.txt", "second");
    ASSERT_TRUE(Commit(theirs.get(), L"notes")) << Narrow(gErrorDetail());
    ASSERT_TRUE(Update(ours.get())) << Narrow(gErrorDetail());
    EXPECT_EQ(Read(ours.get(), "notes.txt"), "second");
}

// Neither copy updates between the two commits, so the second has to bring in a.txt by itself, and
// also writes it to the folder. The two changes touch different files and merge without a
// conflict.
TEST_F(Road, ACommitOnAStaleWorkingCopyTakesTheServersChangeFirst)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    Write(ours.get(), "a.txt", "ours");
    ASSERT_TRUE(Commit(ours.get(), L"a"));
    Write(theirs.get(), "b.txt", "theirs");
    ASSERT_TRUE(Commit(theirs.get(), L"b")) << Narrow(gErrorDetail());
    // The second commit went on top of the first one on the server.
    EXPECT_EQ(Read(theirs.get(), "a.txt"), "ours");
    EXPECT_TRUE(ServerHas("a.txt"));
    EXPECT_TRUE(ServerHas("b.txt"));
}

// What git says about a working copy: whether each command passed, and
// what fsck complained of.
struct GitVerdict {
    bool fsck, log, gc;
    std::string complaint;
};

GitVerdict AskGit(gRepository *copy)
{
    std::string folder = Narrow(gRepositoryWorkdir(copy));
    GitVerdict verdict{};
    // gc goes last because it repacks the repository: fsck and log are to see it as the operations
    // left it. All three run even if an earlier one fails.
    verdict.fsck = xGitPasses(folder, "fsck --full --no-dangling --no-progress", &verdict.complaint);
    // With --all the walk starts at every reference, so a parent that is absent and not recorded
    // as a cut makes it fail.
    verdict.log = xGitPasses(folder, "log --oneline --all");
    verdict.gc = xGitPasses(folder, "gc --quiet");
    return verdict;
}

// An update brings only the newest commit of the server, not the ones
// between: the copy records where its history is cut, as a shallow clone
// does, and git reads it whole.
TEST_F(Road, AnUpdateThatSkipsCommitsLeavesARepositoryGitReads)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    Write(ours.get(), "a.txt", "one");
    ASSERT_TRUE(Commit(ours.get(), L"one"));
    Write(ours.get(), "a.txt", "two");
    ASSERT_TRUE(Commit(ours.get(), L"two"));
    ASSERT_TRUE(Update(theirs.get())) << Narrow(gErrorDetail());
    EXPECT_EQ(Read(theirs.get(), "a.txt"), "two");
    for (gRepository *copy : {theirs.get(), ours.get()}) {
        GitVerdict verdict = AskGit(copy);
        EXPECT_TRUE(verdict.fsck) << Folder(copy) << ": " << verdict.complaint;
        EXPECT_TRUE(verdict.log) << Folder(copy);
        EXPECT_TRUE(verdict.gc) << Folder(copy);
    }
    // The history is still there to ask the server for.
    Write(theirs.get(), "b.txt", "theirs");
    // gc has already run on this copy, so the commit also shows that the repacked repository can
    // still be worked with.
    EXPECT_TRUE(Commit(theirs.get(), L"three")) << Narrow(gErrorDetail());
    GitVerdict verdict = AskGit(theirs.get());
    EXPECT_TRUE(verdict.fsck && verdict.log && verdict.gc) << verdict.complaint;
}

// A stale working copy commits one path while the server has a file it
// does not know yet: the commit's tree is the server's plus that path.
TEST_F(Road, AStaleCopyCommitsOnePathBesideAFileJustAddedOnTheServer)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    Write(ours.get(), "new.txt", "added on the server");
    ASSERT_TRUE(Commit(ours.get(), L"added"));
    Write(theirs.get(), "mine.txt", "mine");
    Write(theirs.get(), "other.txt", "not committed");
    // The exact path keeps other.txt out of both the add and the commit, although it lies beside
    // mine.txt in the folder.
    gPathSpec *spec = gPathSpecNew(L"mine.txt", gPathSpecExactPath);
    ASSERT_TRUE(gShellAdd(theirs.get(), spec));
    EXPECT_TRUE(gShellCommit(theirs.get(), spec, L"ann", L"mine")) << Narrow(gErrorDetail());
    gPathSpecFree(spec);
    EXPECT_TRUE(ServerHas("new.txt"));
    EXPECT_TRUE(ServerHas("mine.txt"));
    EXPECT_FALSE(ServerHas("other.txt"));
    // The commit fetched what it committed; the file of the other user
    // comes with the next update, and no later commit takes it away.
    ASSERT_TRUE(Update(theirs.get())) << Narrow(gErrorDetail());
    EXPECT_EQ(Read(theirs.get(), "new.txt"), "added on the server");
    GitVerdict verdict = AskGit(theirs.get());
    EXPECT_TRUE(verdict.fsck) << verdict.complaint;
    // new.txt has to survive a commit of the whole copy, whose index must therefore list it by
    // now.
    ASSERT_TRUE(Commit(theirs.get(), L"the rest")) << Narrow(gErrorDetail());
    EXPECT_TRUE(ServerHas("new.txt"));
    EXPECT_TRUE(ServerHas("other.txt"));
}

// The server no longer lists the branch: the update's fetch prunes the
// branch's tracking settings and its tracking branch, and then fails. The
// copy keeps both as they were, and its next update works once the
// branch is back.
TEST_F(Road, AFailedUpdateKeepsTheTrackingSettingsItsFetchPruned)
{
    Repository ours = Checkout("ours");
    // The id is noted while the branch still exists; it is what the tracking branch is compared
    // with and what the branch is restored to.
    const std::string server = root() + "/repos/ann/plan", master = Head();
    ASSERT_TRUE(xGitPasses(server, "update-ref -d refs/heads/master"));
    EXPECT_FALSE(Update(ours.get()));
    const std::string folder = Folder(ours.get());
    EXPECT_EQ(xGitSays(folder, "config branch.master.remote"), "origin\n");
    EXPECT_EQ(xGitSays(folder, "config branch.master.merge"), "refs/heads/master\n");
    EXPECT_EQ(xGitSays(folder, "rev-parse refs/remotes/origin/master"), master + "\n");
    ASSERT_TRUE(xGitPasses(server, "update-ref refs/heads/master " + master));
    EXPECT_TRUE(Update(ours.get())) << Narrow(gErrorDetail());
}

TEST_F(Road, ConflictingCommitsLeaveTheSecondToResolveFirst)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    Write(ours.get(), "shared.txt", "base");
    ASSERT_TRUE(Commit(ours.get(), L"base"));
    // Gives both copies the same base, so the two edits that follow are a true conflict on one
    // file.
    ASSERT_TRUE(Update(theirs.get()));
    Write(ours.get(), "shared.txt", "ours");
    ASSERT_TRUE(Commit(ours.get(), L"ours"));
    std::string before = Head();

    Write(theirs.get(), "shared.txt", "theirs");
    Lines lines;
    // The commit first has to take in the server's "ours", which clashes with "theirs", so it
    // stops with the conflict in the index.
    EXPECT_FALSE(Commit(theirs.get(), L"theirs", &lines.table));
    EXPECT_EQ(Head(), before) << "nothing of the conflicting commit reaches the server";
    gIndex *index = gIndexHead(theirs.get(), false);
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(gIndexHasConflicts(index));
    gIndexFree(index);
}

TEST_F(Road, ACommitThatTheRightsForbidFailsAndIsRolledBack)
{
    Repository ours = Checkout("ours");
    std::string before = Head();
    // The checkout was made as the writer; from here on the server sees the reader, who may not
    // commit.
    LoginAs(L"reader");
    Write(ours.get(), "a.txt", "text");
    Lines lines;
    EXPECT_FALSE(Commit(ours.get(), L"forbidden", &lines.table));
    EXPECT_EQ(Head(), before);
    // The expected text is looked up in the current language, so the test holds whatever that is,
    // and it may be just a part of an error line.
    std::wstring refused = gI18nTextLookup(gI18nCurrentLang(), L"srv.eUnauthorisedAction");
    bool told = false;
    for (const std::wstring &line : lines.errors)
        told = told || line.find(refused) != std::wstring::npos;
    EXPECT_TRUE(told) << "the user hears that the server refused the change";
    EXPECT_FALSE(Holds(ours.get(), L"refs/heads/master", L"a.txt")) << "the local commit is undone";
    EXPECT_TRUE(Staged(ours.get(), L"a.txt")) << "the change is still staged";
}

} // namespace

namespace {

// Counts the tags of each state in the working copy's tag list.
int TagState(gRepository *copy, const wchar_t *name)
{
    // Gives the type of one tag's entry, or -1 if there is no list or no such tag. In the test
    // below 0 is a tag that the server does not have and 1 one that it has too.
    gTagList *tags = gTagListBuild(copy, nullptr, true);
    gTagEntry *entry = tags ? gTagListLookup(tags, name) : nullptr;
    int state = entry ? gTagEntryType(entry) : -1;
    gTagListFree(tags);
    return state;
}

TEST_F(Road, TagsAreSharedFetchedAndUnsharedWithTheRightToChangeReferences)
{
    // The writer of SetUp may not change references, as the next test shows; the administrator
    // may.
    gLoginInfoSet(L"rerir", nullptr, Widen(kAdminCode).c_str());
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    Write(ours.get(), "a.txt", "tagged");
    ASSERT_TRUE(Commit(ours.get(), L"to tag"));
    gCommit *head = gCommitHead(ours.get());
    gTag *tag = gTagCreate(ours.get(), L"v1", head, L"ann", L"first", nullptr, false);
    ASSERT_NE(tag, nullptr);
    gTagFree(tag);
    gCommitFree(head);
    EXPECT_EQ(TagState(ours.get(), L"v1"), 0) << "private";

    ASSERT_TRUE(gTagShare(ours.get(), L"v1", false, false, nullptr)) << Narrow(gErrorDetail());
    EXPECT_EQ(Answer("GET", "/tags/v1").first, 200);
    EXPECT_EQ(TagState(ours.get(), L"v1"), 1) << "public";
    EXPECT_FALSE(gTagShare(ours.get(), L"v1", false, false, nullptr)) << "the server has it already";

    ASSERT_TRUE(gTagFetch(theirs.get(), L"v1", false, nullptr)) << Narrow(gErrorDetail());
    EXPECT_TRUE(gTagExists(theirs.get(), L"v1"));
    EXPECT_EQ(TagState(theirs.get(), L"v1"), 1);
    EXPECT_FALSE(gTagFetch(theirs.get(), L"v1", false, nullptr)) << "a local tag of that name exists";

    // Takes the tag away on the server only; the local one stays and is private again, so the
    // state is 0, not -1.
    ASSERT_TRUE(gTagUnshare(ours.get(), L"v1", nullptr)) << Narrow(gErrorDetail());
    EXPECT_EQ(Answer("GET", "/tags/v1").first, 404);
    EXPECT_EQ(TagState(ours.get(), L"v1"), 0) << "private again";
}

// The writer may commit but not create references on the server. Each refusal is checked twice: by
// the error class and by the 404 that shows the server has nothing.
TEST_F(Road, WithoutTheRightToChangeReferencesNothingIsSent)
{
    Repository ours = Checkout("ours");
    gCommit *head = gCommitHead(ours.get());
    gTagFree(gTagCreate(ours.get(), L"v1", head, L"ann", L"first", nullptr, false));
    gCommitFree(head);
    EXPECT_FALSE(gTagShare(ours.get(), L"v1", false, false, nullptr));
    EXPECT_EQ(gErrorClass(), gErrPermissionDenied);
    EXPECT_EQ(Answer("GET", "/tags/v1").first, 404);
    gRemote *remote = gRemoteOpen(ours.get(), nullptr);
    // head is set inside the call so that the commit is still held while its id is in use; it is
    // freed afterwards.
    EXPECT_FALSE(gRemoteCreateBranch(remote, L"team", gCommitId(head = gCommitHead(ours.get())), false));
    EXPECT_EQ(gErrorClass(), gErrPermissionDenied);
    gCommitFree(head);
    gRemoteClose(remote);
    EXPECT_EQ(Answer("GET", "/branches/team").first, 404);
}

} // namespace

namespace {

TEST_F(Road, TheHistoryOfASharedBranchComesFromTheServer)
{
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    for (const wchar_t *message : {L"one", L"two", L"three"}) {
        // The message doubles as the file's text, so each commit changes plan.txt and its content
        // tells which commit it came from.
        Write(ours.get(), "plan.txt", Narrow(message));
        ASSERT_TRUE(Commit(ours.get(), message));
    }
    // The other working copy has not updated: its history still comes
    // with the server's commits and their changes.
    gRevList *history = gRevListBuild(theirs.get(), nullptr);
    ASSERT_NE(history, nullptr) << Narrow(gErrorDetail());
    ASSERT_GE(gRevListLength(history), 3u);
    std::vector<std::wstring> messages;
    for (uint64_t i = 0; i < 3; ++i)
        messages.push_back(gRevisionMessage(gRevListEntry(history, i)));
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"three", L"two", L"one"}));
    gRevision *newest = gRevListEntry(history, 0);
    gDiffList *changes = gRevisionChanges(newest);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(gDiffListLength(changes), 1u);
    gObject *file = gRevisionEntry(newest, L"plan.txt");
    ASSERT_NE(file, nullptr) << "the file's content is fetched on demand";
    EXPECT_EQ(std::string(static_cast<const char *>(gBlobData(file)), gBlobSize(file)), "three");
    gObjectFree(file);
    gRevListFree(history);
}

} // namespace

namespace {

// Cuts the server off in the middle of a commit. The callback is a static function and gets no
// pointer to the test, so it reaches the fixture through the static running, which has to be set
// before the commit starts.
class StoppedRoad : public Road {
protected:
    // Stops the server when the commit replays the new file onto the
    // tracking branch: it is committed locally, nothing has been sent yet.
    static void StopAtReplay(gNotify *, const wchar_t *name, const wchar_t *text)
    {
        // The check of running_ keeps a stopped server from being stopped again. Both the path and
        // the localized action name have to match, so other notices of the commit do not stop the
        // server early.
        if (running->running_ && std::wstring(text) == L"a.txt" &&
            std::wstring(name) == gI18nTextLookup(gI18nCurrentLang(), L"action.sAdded"))
            running->Stop();
    }
    static StoppedRoad *running;
};
StoppedRoad *StoppedRoad::running = nullptr;

TEST_F(StoppedRoad, AServerThatStopsDuringACommitLeavesTheWorkingCopyAsItWas)
{
    Repository ours = Checkout("ours");
    std::string served = Head();
    gBranch *tracking = gUpstreamLookup(ours.get(), L"origin", L"master");
    std::wstring trackingBefore = gOidToStr(gBranchCommitId(tracking));
    gBranchFree(tracking);

    running = this;
    Lines lines;
    lines.table.action = StopAtReplay;
    Write(ours.get(), "a.txt", "text");
    gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
    ASSERT_TRUE(gShellAdd(ours.get(), spec));
    // Attached only after the add, so that staging a.txt cannot set off the stop.
    gPathSpecSetNotify(spec, &lines.table);
    EXPECT_FALSE(gShellCommit(ours.get(), spec, L"ann", L"cut short"));
    gPathSpecFree(spec);
    // Shows that the callback did fire; without this the commit could have failed for another
    // reason.
    EXPECT_FALSE(running_);
    EXPECT_EQ(Head(), served) << "nothing reached the server's branch";
    EXPECT_FALSE(Holds(ours.get(), L"refs/heads/master", L"a.txt")) << "the local commit is undone";
    EXPECT_FALSE(Holds(ours.get(), L"refs/remotes/origin/master", L"a.txt"));
    tracking = gUpstreamLookup(ours.get(), L"origin", L"master");
    EXPECT_EQ(gOidToStr(gBranchCommitId(tracking)), trackingBefore);
    gBranchFree(tracking);
    EXPECT_TRUE(Staged(ours.get(), L"a.txt")) << "the change is still staged";
}

} // namespace

namespace {

TEST_F(Road, ABranchIsSharedPulledAndUnshared)
{
    gLoginInfoSet(L"rerir", nullptr, Widen(kAdminCode).c_str());
    Repository ours = Checkout("ours");
    Repository theirs = Checkout("theirs");
    gCommit *head = gCommitHead(ours.get());
    gBranchFree(gBranchCreate(ours.get(), L"team", head, false));
    gCommitFree(head);
    // Creating team did not switch to it; the checkout makes the commit below land on team, not on
    // master.
    ASSERT_TRUE(gBranchCheckout(ours.get(), L"team", nullptr, nullptr)) << Narrow(gErrorDetail());
    Write(ours.get(), "team.txt", "team work");
    gPathSpec *spec = gPathSpecNew(L"team.txt", 0);
    ASSERT_TRUE(gShellAdd(ours.get(), spec) && gShellCommit(ours.get(), spec, L"ann", L"team work"));
    gPathSpecFree(spec);

    // Sends the branch together with its commit: team.txt is then on the server's team.
    ASSERT_TRUE(gBranchShare(ours.get(), L"team", false, false, nullptr)) << Narrow(gErrorDetail());
    EXPECT_EQ(Answer("GET", "/branches/team").first, 200);
    EXPECT_TRUE(ServerHas("team.txt", "refs/heads/team"));

    // The pull makes the tracking branch; the files come into the folder with the checkout after
    // it.
    ASSERT_TRUE(gBranchPull(theirs.get(), L"team", nullptr, false, nullptr)) << Narrow(gErrorDetail());
    EXPECT_TRUE(gUpstreamExists(theirs.get(), L"origin", L"team"));
    ASSERT_TRUE(gBranchCheckout(theirs.get(), L"team", nullptr, nullptr)) << Narrow(gErrorDetail());
    EXPECT_EQ(Read(theirs.get(), "team.txt"), "team work");

    // ours goes back to master first, so team is not the current branch when it is unshared.
    ASSERT_TRUE(gBranchCheckout(ours.get(), L"master", nullptr, nullptr));
    ASSERT_TRUE(gBranchUnshare(ours.get(), L"team", nullptr)) << Narrow(gErrorDetail());
    EXPECT_EQ(Answer("GET", "/branches/team").first, 404);
}

} // namespace
