// The command facade on working copies of a server on loopback: building a
// working copy, its history, what the server has newer, the rights on a
// path, and the conflicts an update leaves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../command_entries.h"
#include "repository_support.h"
#include "zor/command.h"
#include "zor/error.h"
#include "zor/login.h"
#include "zor/shell.h"

namespace {

bool recordOne(int32_t status, const wchar_t *oldPath, const wchar_t *path, void *user)
{
    // The entry is recorded before the false asks the caller to stop, so a list that obeys holds
    // exactly one.
    record(status, oldPath, path, user);
    return false;
}

// Collects action lines and counts done calls. table comes first because both callbacks cast the
// gNotify pointer back to Lines.
struct Lines {
    gNotify table{};
    std::vector<std::wstring> actions;
    int done = 0;
    Lines()
    {
        table.action = [](gNotify *n, const wchar_t *, const wchar_t *text) {
            reinterpret_cast<Lines *>(n)->actions.push_back(text);
        };
        table.done = [](gNotify *n, const wchar_t *) { ++reinterpret_cast<Lines *>(n)->done; };
    }
};

// Sets up a server with one commit and a logged-in writer, but builds no working copy: each test
// builds those it needs with Build, which notes them for TearDown.
class CommandOnServer : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        url_ = L"http://127.0.0.1:" + std::to_wstring(port()) + L"/repos/ann/plan";
        LoginAs(L"writer");
        // Made before any copy is built, so every copy has this commit in its history. The
        // .gitkeep is what later appears as the folder "dir/".
        first_ = CommitFiles({{"a.txt", "one"}, {"dir/.gitkeep", ""}, {"dir/b.txt", "b"}}, "refs/heads/master", "first");
    }
    void TearDown() override
    {
        // Goes through all built copies, also those that a test has disconnected itself.
        for (const std::wstring &copy : copies_)
            gCommandDisconnect(copy.c_str());
        gLoginInfoClear();
        RepositoryTest::TearDown();
    }

    static void LoginAs(const wchar_t *user) { gLoginInfoSet(user, nullptr, Widen(kUserCode).c_str()); }

    // A working copy of the server's repository built and connected by the
    // facade; its working directory.
    std::wstring Build(const std::string &name, gNotify *notify = nullptr)
    {
        std::wstring copy = Widen(root() + "/" + name);
        EXPECT_TRUE(gCommandBuild(copy.c_str(), url_.c_str(), nullptr, nullptr, notify)) << Narrow(gErrorDetail());
        // Noted even if the build failed, as the EXPECT above does not stop the test.
        copies_.push_back(copy);
        return copy;
    }

    static void Write(const std::wstring &copy, const std::string &path, const std::string &text)
    {
        std::ofstream(std::filesystem::path(Narrow(copy.c_str())) / path, std::ios::binary) << text;
    }

    // Stages and commits every change of the working copy through the
    // repository model, as the plug-in's commit would.
    static bool Commit(const std::wstring &copy, const wchar_t *message)
    {
        // Works on a repository handle of its own, past the facade. A test therefore has to call
        // gCommandReload before the facade's list shows the outcome.
        gRepository *repository = gShellOpen(copy.c_str());
        gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
        // The steps stop at the first failure, so nothing is committed if the staging fails. False
        // is also what a commit gives when it runs into the server's newer state.
        bool committed = repository && gShellAdd(repository, spec) && gShellCommit(repository, spec, L"ann", message);
        gPathSpecFree(spec);
        gShellFree(repository);
        return committed;
    }

    static Entries List(const std::wstring &copy, const wchar_t *folder)
    {
        Entries seen;
        EXPECT_TRUE(gCommandList(copy.c_str(), folder, record, &seen));
        return seen;
    }

    // Refreshes the path until something is seen. A refresh gives up when
    // the server stays silent for half a second, as a loaded machine's
    // server may: one that saw nothing is tried again, as a user would.
    static void RefreshUntilSeen(const std::wstring &copy, const wchar_t *path, const bool *cancel,
                                 gCommandEntryFn callback, void *user, const Entries &seen)
    {
        const wchar_t *paths[] = {path};
        // seen is the list that the callback fills through user, so the loop ends with the first
        // attempt that reports anything, and no entry is recorded twice by a retry. Ten attempts
        // bound the wait when nothing comes.
        for (int attempt = 0; attempt < 10 && seen.empty(); ++attempt)
            gCommandRefresh(copy.c_str(), 1, paths, cancel, callback, user);
    }

    static Entries Refresh(const std::wstring &copy, const wchar_t *path, bool *cancel = nullptr,
                           gCommandEntryFn callback = record)
    {
        Entries seen;
        // The list is passed twice: as a writable pointer for the callback and as a const
        // reference for the loop condition.
        RefreshUntilSeen(copy, path, cancel, callback, &seen, seen);
        return seen;
    }

    std::wstring url_;
    std::string first_;
    std::vector<std::wstring> copies_;
};

TEST_F(CommandOnServer, ABuiltWorkingCopyIsConnectedAndShowsItsHistory)
{
    // The list is the complete tree of the commit: dir/b.txt is missing from it and so counts as
    // deleted.
    CommitFiles({{"a.txt", "two"}, {"dir/.gitkeep", ""}, {"new/.gitkeep", ""}}, "refs/heads/master", "second");
    Lines lines;
    std::wstring copy = Build("copy", &lines.table);
    EXPECT_GE(lines.done, 1);
    EXPECT_EQ(List(copy, nullptr), (Entries{{0, L"", L"a.txt"}, {0, L"", L"dir/"}, {0, L"", L"new/"}}));

    gRevSpec *query = gRevSpecNew();
    gRevList *history = gCommandLog(copy.c_str(), query);
    ASSERT_NE(history, nullptr) << Narrow(gErrorDetail());
    // The newest revision is at index 0 and the first commit at index 1, so two entries are needed
    // before either is read.
    ASSERT_GE(gRevListLength(history), 2u);
    EXPECT_STREQ(gRevisionMessage(gRevListEntry(history, 1)), L"first");
    gRevision *newest = gRevListEntry(history, 0);
    Entries seen;
    gCommandLogDiff(copy.c_str(), newest, record, &seen);
    // Sorted so that the check does not depend on the order of the reports.
    std::sort(seen.begin(), seen.end());
    // Compared with the first commit, new/ is added (1), dir/b.txt deleted (2) and a.txt modified
    // (3). The placeholder is reported as its folder.
    EXPECT_EQ(seen, (Entries{{1, L"new/", L"new/"}, {2, L"dir/b.txt", L"dir/b.txt"}, {3, L"a.txt", L"a.txt"}}));
    seen.clear();
    gCommandLogDiff(copy.c_str(), newest, recordOne, &seen);
    // Three changes exist, so a single entry shows that the false from the callback ended the run.
    EXPECT_EQ(seen.size(), 1u);

    // Without a connection the reading calls give nothing.
    gCommandDisconnect(copy.c_str());
    EXPECT_EQ(gCommandLog(copy.c_str(), query), nullptr);
    seen.clear();
    gCommandLogDiff(copy.c_str(), newest, record, &seen);
    EXPECT_TRUE(seen.empty());
    // Freed after the last use of newest, which is an entry of this list.
    gRevListFree(history);
    gRevSpecFree(query);

    // A build that cannot check out keeps no connection.
    std::wstring failed = Widen(root() + "/failed");
    std::wstring nowhere = L"http://127.0.0.1:" + std::to_wstring(FreePort()) + L"/repos/ann/plan";
    EXPECT_FALSE(gCommandBuild(failed.c_str(), nowhere.c_str(), nullptr, nullptr, nullptr));
    // The list call fails for a folder without a connection, which shows that the failed build
    // left none behind.
    EXPECT_FALSE(gCommandList(failed.c_str(), nullptr, record, &seen));
}

TEST_F(CommandOnServer, RefreshListsWhatTheServerHasNewerUntilCancelled)
{
    std::wstring copy = Build("copy");
    // Committed after the build, so the copy is behind. dir/ has the same content in both commits
    // and must not be reported.
    CommitFiles({{"a.txt", "two"}, {"dir/.gitkeep", ""}, {"dir/b.txt", "b"}, {"new/.gitkeep", ""}},
                "refs/heads/master", "second");
    Entries seen = Refresh(copy, L"");
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Entries{{1, L"new/", L"new/"}, {3, L"a.txt", L"a.txt"}}));

    bool cancel = false;
    EXPECT_EQ(Refresh(copy, L"a.txt", &cancel), (Entries{{3, L"a.txt", L"a.txt"}}));
    // Two entries are newer, and the callback stops after one of them.
    EXPECT_EQ(Refresh(copy, L"", &cancel, recordOne).size(), 1u);

    // Cancelled while reporting: nothing more is reported.
    struct Cancelling {
        // Keeps the list and the flag together, because the callback has a single user pointer
        // through which it must reach both.
        Entries seen;
        bool cancel = false;
    } cancelling;
    RefreshUntilSeen(
        copy, L"", &cancelling.cancel,
        [](int32_t status, const wchar_t *oldPath, const wchar_t *path, void *user) {
            auto *c = static_cast<Cancelling *>(user);
            // The return value is record's own, as in the uncancelled runs, so the stop has to
            // come from the flag.
            c->cancel = true;
            return record(status, oldPath, path, &c->seen);
        },
        &cancelling, cancelling.seen);
    EXPECT_EQ(cancelling.seen.size(), 1u);

    const wchar_t *everything[] = {L""};
    cancel = true;
    seen.clear();
    // Called directly and not through the retrying helper, which would repeat ten times while
    // waiting for an entry that must not come.
    gCommandRefresh(copy.c_str(), 1, everything, &cancel, record, &seen);
    EXPECT_TRUE(seen.empty());
    gCommandDisconnect(copy.c_str());
    gCommandRefresh(copy.c_str(), 1, everything, nullptr, record, &seen);
    EXPECT_TRUE(seen.empty());
}

TEST_F(CommandOnServer, ThePrivilegeOfAPathComesFromTheRightsOfTheUser)
{
    struct Case {
        const wchar_t *user;
        bool write;
    } cases[] = {{L"reader", false}, {L"writer", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.user));
        // The login has to precede the build, so that the rights the copy holds are those of this
        // user.
        LoginAs(c.user);
        std::wstring copy = Build(Narrow(c.user));
        int32_t privilege = gCommandPrivilege(copy.c_str(), L"a.txt");
        EXPECT_TRUE(privilege & 0x10);
        // Bit 0x20 separates the two users: it is clear for the reader and set for the writer,
        // while 0x10 is set for both.
        EXPECT_EQ((privilege & 0x20) != 0, c.write);
        gCommandDisconnect(copy.c_str());
        // Without a connection no right is granted, not even reading.
        EXPECT_EQ(gCommandPrivilege(copy.c_str(), L"a.txt"), 0);
    }
}

TEST_F(CommandOnServer, TheConflictsOfAnUpdateAreAnalysedAndResolved)
{
    // Both copies start from the same commit, which makes their different changes to a.txt
    // collide.
    std::wstring ours = Build("ours");
    std::wstring theirs = Build("theirs");
    Write(ours, "a.txt", "ours");
    ASSERT_TRUE(Commit(ours, L"ours"));
    Write(theirs, "a.txt", "theirs");
    Write(theirs, "dir/b.txt", "theirs too");
    // The server already has the other copy's commit, so this one fails and leaves a.txt in
    // conflict. dir/b.txt was changed on one side only and does not conflict.
    ASSERT_FALSE(Commit(theirs, L"theirs"));
    ASSERT_TRUE(gCommandReload(theirs.c_str(), nullptr, 0));
    // 10 is the status of an entry in conflict; a.txt sorts before dir/ and so is at the front.
    EXPECT_EQ(std::get<0>(List(theirs, nullptr).front()), 10);

    gConflictAnalysis *none = gCommandConflictAnalyze(theirs.c_str(), L"dir/*");
    // A pattern that meets no conflict gives an empty analysis and not null, which is kept for
    // failure.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(gConflictAnalysisLength(none), 0u);
    gConflictAnalysisFree(none);
    gConflictAnalysis *analysis = gCommandConflictAnalyze(theirs.c_str(), L"a.*");
    ASSERT_NE(analysis, nullptr) << Narrow(gErrorDetail());
    ASSERT_EQ(gConflictAnalysisLength(analysis), 1u);
    // The solution is chosen on the node first; the resolve call then applies what the analysis
    // holds.
    gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, 0), gConflictUseOurs);
    // Refused for a folder without a connection. The analysis stays usable and is applied to the
    // right copy next.
    EXPECT_FALSE(gCommandConflictResolve(L"/not/connected", analysis));
    ASSERT_TRUE(gCommandConflictResolve(theirs.c_str(), analysis));
    gConflictAnalysisFree(analysis);
    // The facade leaves the reload to its caller.
    EXPECT_EQ(std::get<0>(List(theirs, nullptr).front()), 10);
    // Reads the state anew, after which a.txt must have lost the status 10.
    ASSERT_TRUE(gCommandReload(theirs.c_str(), nullptr, 0));
    EXPECT_NE(std::get<0>(List(theirs, nullptr).front()), 10);
    EXPECT_EQ(gCommandConflictAnalyze(L"/not/connected", L"*"), nullptr);
}

} // namespace
