// Working copies and their server survive the client being killed at any
// moment of its commits and updates, and the server at any moment of the
// pushes: a server runs in a process of its own, a child commits drawings
// in one working copy and updates the other in a loop and is killed with
// SIGKILL (or the server is, while a client pushes); after each kill the
// recovery must leave both working copies with complete commits behind
// their branches and no reference locked, the server with a complete
// commit on its branch, a table that holds every record of each drawing in
// it, and every commit a client saw published, and git's fsck must find
// every repository whole.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "../git_cli.h"
#include "../kill_loop.h"
#include "repository_support.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/compare.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/login.h"
#include "zor/pathspec.h"
#include "zor/index.h"
#include "zor/shell.h"
#include "zor/status.h"
#include "zor/table.h"
#include "zor/tree.h"

namespace {

// Remote steps take longer than local ones: a few seconds on an idle
// two-core machine; every run kills at other moments.
const int kKills = 8;

class RemoteCrash : public RepositoryTest {
protected:
    // The server runs in a child of its own, so that the clients forked
    // later come from a process without threads.
    void SetUp() override
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            close(ready[0]);
            RepositoryTest::SetUp();
            KeepServerLinesAside();
            std::string line = HasFailure() ? std::string("failed\n") : std::to_string(port()) + " " + root() + "\n";
            (void)!::write(ready[1], line.data(), line.size());
            for (;;)
                pause();
        }
        close(ready[1]);
        std::string line;
        char byte;
        for (struct pollfd in = {ready[0], POLLIN, 0}; poll(&in, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1 &&
                                                        byte != '\n';)
            line += byte;
        close(ready[0]);
        std::istringstream words(line);
        ASSERT_TRUE(words >> port_ >> root_) << "the server did not start: " << line;
        url_ = L"http://127.0.0.1:" + std::to_wstring(port_) + L"/repos/ann/plan";
        gLoginInfoSet(L"writer", nullptr, Widen(kUserCode).c_str());
        for (const char *name : {"ours", "theirs"})
            ASSERT_TRUE(gRepositoryCheckout(url_.c_str(), Widen(root_ + "/" + name).c_str(), nullptr, nullptr,
                                            nullptr))
                << Narrow(gErrorDetail());
        journal_ = root_ + "/journal";
    }
    void TearDown() override
    {
        if (server_ > 0) {
            kill(server_, SIGKILL);
            waitpid(server_, nullptr, 0);
        }
        gLoginInfoClear();
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }

    // The server's lines of every connection go to a file in the root, so
    // that a failure's message is not buried among them.
    void KeepServerLinesAside() const
    {
        int lines = open((root() + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (lines >= 0) {
            fflush(stdout);
            dup2(lines, STDOUT_FILENO);
            close(lines);
        }
    }

    std::wstring Copy(const char *name) const { return Widen(root_ + "/" + name); }

    // A drawing as the drawing writer leaves it, in a table of its own.
    static void WriteDrawing(const std::wstring &folder, const std::string &name)
    {
        gRepository *copy = gRepositoryOpen(folder.c_str());
        gTable *table = copy ? gTableRand(copy) : nullptr;
        gDrawing *drawing = gDrawingNew(nullptr, nullptr);
        if (table) {
            gDrawingTableIdSet(drawing, gTableId(table));
            gDrawingTableBackwardRefSet(table, nullptr, Widen(name).c_str());
            auto put = [table](const gDwxKey *key, const std::string &text) {
                gSlice *stored = gDwxKeyToSlice(key);
                gSlice *value = gSliceNew(text.data(), text.size());
                gTablePut(table, stored, value);
                gSliceFree(stored);
                gSliceFree(value);
            };
            put(gDrawingHeaderSet(drawing, table), "header");
            put(gDrawingSummarySet(drawing, table), "summary");
            put(gDrawingDSSet(drawing, table), "ds");
            put(gDrawingEduDataSet(drawing, table), "edu");
            for (int64_t handle = 1; handle <= 20; ++handle)
                put(gDrawingObjectAdd(drawing, table, handle), name + std::to_string(handle));
            gDrawingWrite(drawing, (folder + L"/" + Widen(name)).c_str());
        }
        gDrawingFree(drawing);
        gTableFree(table);
        gRepositoryFree(copy);
    }

    // Commits the drawing of the working copy and notes the server commit
    // it saw published; whether the commit was published.
    bool CommitAndNote(const std::wstring &folder, const std::string &name)
    {
        gRepository *shell = gShellOpen(folder.c_str());
        gPathSpec *spec = gPathSpecNew(Widen(name).c_str(), 0);
        bool published = shell && gShellAdd(shell, spec) && gShellCommit(shell, spec, L"crash", L"step");
        if (published) {
            gBranch *tracking = gUpstreamLookup(shell, L"origin", L"master");
            if (tracking)
                std::ofstream(journal_, std::ios::app) << Narrow(gOidToStr(gBranchCommitId(tracking))) << "\n";
            gBranchFree(tracking);
        }
        gPathSpecFree(spec);
        gShellFree(shell);
        return published;
    }

    // The child: commits a new drawing in one working copy, then updates the
    // other, recording each server commit it saw published and telling the
    // parent through the pipe after each step.
    [[noreturn]] void Work(int id, int steps)
    {
        char byte = 1;
        (void)!::write(steps, &byte, 1);
        for (int step = 0;; ++step) {
            std::wstring ours = Copy(step % 2 ? "theirs" : "ours");
            std::wstring theirs = Copy(step % 2 ? "ours" : "theirs");
            std::string name = "d" + std::to_string(id) + "_" + std::to_string(step) + ".dwx";
            WriteDrawing(ours, name);
            CommitAndNote(ours, name);
            (void)!::write(steps, &byte, 1);
            gRepository *shell = gShellOpen(theirs.c_str());
            if (shell)
                gShellUpdate(shell, nullptr, nullptr);
            gShellFree(shell);
            (void)!::write(steps, &byte, 1);
        }
    }

    static bool CompleteTree(gRepository *repository, gTree *tree)
    {
        for (size_t i = 0; tree && i < gTreeEntryCount(tree); ++i) {
            gTreeEntry *entry = gTreeEntryByindex(tree, i);
            gObject *object = entry ? gTreeEntryToObject(entry, repository) : nullptr;
            bool complete = object && (!gObjectIsTree(object) || CompleteTree(repository, object));
            gObjectFree(object);
            gTreeEntryFree(entry);
            if (!complete)
                return false;
        }
        return tree != nullptr;
    }

    // Whether git's fsck finds the repository in the folder whole; its
    // complaint, with the paths to what is broken, otherwise.
    static bool FsckClean(const std::string &folder, std::string &complaint)
    {
        return xGitPasses(folder, "fsck --full --no-dangling --no-progress --name-objects", &complaint);
    }

    // libgit2's lock files left in the repository folder: each makes its
    // reference (or the index) unwritable.
    static std::vector<std::string> GitLocks(const std::string &gitdir)
    {
        std::vector<std::string> locks;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(gitdir, error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".lock")
                locks.push_back(std::filesystem::relative(it->path(), gitdir).string());
        return locks;
    }

    void CheckServer()
    {
        Repository server = Open();
        ASSERT_TRUE(server);
        ASSERT_TRUE(CompleteCommit(server.get(), L"refs/heads/master"));
        CheckServerTables(server.get());
        std::string complaint;
        EXPECT_TRUE(FsckClean(Narrow(gRepositoryPath(server.get())), complaint)) << "server: " << complaint;
        // No commit a client saw published is lost from the server's branch.
        std::ifstream in(journal_);
        gCommit *head = gCommitByref(server.get(), L"refs/heads/master");
        std::string last;
        for (std::string line; std::getline(in, line);)
            if (line.size() == 40)
                last = line;
        bool kept = last.empty();
        gCommit *at = gObjectDup(head);
        while (at && !kept) {
            kept = Narrow(gOidToStr(gCommitId(at))) == last;
            gCommit *parent = gCommitParent(at);
            gCommitFree(at);
            at = parent;
        }
        gCommitFree(at);
        EXPECT_TRUE(kept) << "the server lost " << last;
        gCommitFree(head);
    }

    void CheckCopy(const char *name)
    {
        gRepository *shell = gShellOpen(Copy(name).c_str());
        ASSERT_NE(shell, nullptr);
        gCleanupOpts *options = gCleanupOptsNew();
        gCleanupOptsSetOn(options, gCleanupSkipUntracked);
        EXPECT_TRUE(gRepositoryCleanup(shell, options)) << name;
        gCleanupOptsFree(options);
        gShellFree(shell);
        Repository copy(gRepositoryOpen(Copy(name).c_str()));
        ASSERT_TRUE(copy);
        for (const wchar_t *reference : {L"HEAD", L"refs/heads/master", L"refs/remotes/origin/master"})
            EXPECT_TRUE(CompleteCommit(copy.get(), reference)) << name << " " << Narrow(reference);
        EXPECT_EQ(GitLocks(root_ + "/" + name + "/.git"), std::vector<std::string>{}) << name;
        EXPECT_EQ(ForeignEdits(copy.get(), name), std::vector<std::string>{}) << name;
        std::string complaint;
        EXPECT_TRUE(FsckClean(root_ + "/" + name, complaint)) << name << ": " << complaint;
    }

    // Whether the copy itself wrote the drawing: "ours" the drawings of the
    // even steps and the pusher's, "theirs" those of the odd steps.
    static bool WrittenIn(const std::string &copy, const std::string &path)
    {
        size_t step = path.find('_');
        if (path[0] != 'd' || step == std::string::npos)
            return copy == "ours" && path[0] == 'p';
        return (std::atoi(path.c_str() + step + 1) % 2 == 0) == (copy == "ours");
    }

    // What the copy's status shows as changed that its own child did not
    // write: anything else came from an update, and must not look like the
    // user's own edit. A drawing the child wrote may be left uncommitted,
    // staged or not.
    static std::vector<std::string> ForeignEdits(gRepository *copy, const std::string &name)
    {
        std::vector<std::string> foreign;
        gIndex *index = gIndexHead(copy, false);
        gPathSpec *spec = gPathSpecNew(nullptr, gPathSpecExcludeUnchanged);
        gStatusList *list = index && spec ? gStatusListBuild(index, spec) : nullptr;
        if (!list)
            foreign.push_back("no status: " + Narrow(gErrorDetail()));
        for (size_t i = 0; list && i < gStatusListLength(list); ++i) {
            gStatusEntry *entry = gStatusListEntry(list, i);
            std::string path = Narrow(gStatusEntryPath(entry));
            gStatus status = gStatusEntryStatus(entry);
            if ((status != gStatusUntracked && status != gStatusAdded) || !WrittenIn(name, path))
                foreign.push_back(path + " " + Narrow(gStatusName(gStatusEntryStatus(entry))));
        }
        gStatusListFree(list);
        gPathSpecFree(spec);
        gIndexFree(index);
        return foreign;
    }

    static bool CompleteCommit(gRepository *repository, const wchar_t *reference)
    {
        gCommit *commit = gCommitByref(repository, reference);
        gTree *tree = commit ? gCommitTree(commit) : nullptr;
        bool complete = CompleteTree(repository, tree);
        gTreeFree(tree);
        gCommitFree(commit);
        return complete;
    }

    // Every record of every drawing of the server's branch is in its table.
    void CheckServerTables(gRepository *server)
    {
        gTree *tree = gTreeByref(server, L"refs/heads/master");
        ASSERT_NE(tree, nullptr);
        for (size_t i = 0; i < gTreeEntryCount(tree); ++i) {
            gTreeEntry *entry = gTreeEntryByindex(tree, i);
            std::wstring name = gTreeEntryName(entry);
            if (name.size() > 4 && name.substr(name.size() - 4) == L".dwx") {
                gDrawing *drawing = gDrawingByid(server, gTreeEntryId(entry));
                ASSERT_NE(drawing, nullptr);
                gTable *table = gTableByid(server, gDrawingTableId(drawing));
                gDwxDiff *diff = gDrawingCompare(server, nullptr, drawing, 0);
                for (uint64_t k = 0; table && diff && k < gDwxDiffCount(diff); ++k) {
                    gSlice *key = gDwxKeyToSlice(gDwxDeltaNewKey(gDwxDiffDelta(diff, k)));
                    EXPECT_TRUE(gTableKeyExist(table, key)) << Narrow(name.c_str()) << " record " << k;
                    gSliceFree(key);
                }
                gDwxDiffFree(diff);
                gTableFree(table);
                gDrawingFree(drawing);
            }
            gTreeEntryFree(entry);
        }
        gTreeFree(tree);
    }

    void CheckAfterKill()
    {
        for (const char *name : {"ours", "theirs"})
            CheckCopy(name);
        CheckServer();
    }

    // Starts the server again where the copies know it, in a child that
    // tells through the pipe when it serves; the child never returns.
    [[noreturn]] void Serve(int steps)
    {
        KeepServerLinesAside();
        bool serving = Start(Configuration(), port());
        char byte = 1;
        for (int i = 0; serving && i < 3; ++i)
            (void)!::write(steps, &byte, 1);
        for (;;)
            pause();
    }

    // A client in a process of its own that commits new drawings in a loop,
    // notes each commit it saw published and tells it through the pipe.
    pid_t StartPusher(int acknowledged)
    {
        pid_t pusher = fork();
        if (pusher != 0)
            return pusher;
        char byte = 1;
        // A push that failed while the server was down is tried again with
        // the same drawing.
        for (int step = 0;;) {
            std::string name = "p" + std::to_string(step) + ".dwx";
            if (!std::filesystem::exists(Narrow(Copy("ours").c_str()) + "/" + name))
                WriteDrawing(Copy("ours"), name);
            if (CommitAndNote(Copy("ours"), name)) {
                ++step;
                (void)!::write(acknowledged, &byte, 1);
            }
        }
    }

    pid_t server_ = -1;
    std::wstring url_;
    std::string journal_;
};

TEST_F(RemoteCrash, KilledAtRandomMomentsTheWorkingCopiesAndTheServerRecover)
{
    unsigned seed = std::random_device{}();
    int kills = KillAtRandomMoments({kKills, 300}, seed,
                                    [this](int kill, int steps) { Work(kill, steps); },
                                    [this] {
                                        CheckAfterKill();
                                        return !HasFatalFailure() && !HasNonfatalFailure();
                                    });
    EXPECT_EQ(kills, kKills);
    std::ifstream in(journal_);
    int commits = 0;
    for (std::string line; std::getline(in, line);)
        ++commits;
    EXPECT_GT(commits, 0) << "no commit completed between the kills";
    RecordProperty("kills", kills);
    std::cout << "survived " << kills << " kills after " << commits << " published commits (seed " << seed << ")\n";
}

// The server killed while a client pushes: what it acknowledged stays, its
// repository stays whole, and the client's copy recovers once the client
// stops.
TEST_F(RemoteCrash, TheServerKilledDuringPushesKeepsWhatItAcknowledged)
{
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    int acknowledged[2];
    ASSERT_EQ(pipe(acknowledged), 0);
    pid_t pusher = StartPusher(acknowledged[1]);
    ASSERT_GT(pusher, 0);
    close(acknowledged[1]);
    unsigned seed = (unsigned)std::chrono::steady_clock::now().time_since_epoch().count();
    int kills = KillAtRandomMoments({kKills, 1500}, seed,
                                    [this](int, int steps) { Serve(steps); },
                                    [this] {
                                        CheckServer();
                                        return !HasFatalFailure() && !HasNonfatalFailure();
                                    });
    EXPECT_EQ(kills, kKills);
    // Served again, the client gets a push through: it must be kept too.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    server_ = fork();
    if (server_ == 0)
        Serve(ready[1]);
    char byte;
    struct pollfd served = {ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&served, 1, 30000), 1);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    fcntl(acknowledged[0], F_SETFL, O_NONBLOCK);
    while (::read(acknowledged[0], &byte, 1) == 1) {
    }
    struct pollfd pushed = {acknowledged[0], POLLIN, 0};
    EXPECT_EQ(poll(&pushed, 1, 60000), 1) << "no push was acknowledged after the last kill";
    close(acknowledged[0]);
    kill(pusher, SIGKILL);
    waitpid(pusher, nullptr, 0);
    CheckServer();
    CheckCopy("ours");
    std::ifstream journal(journal_);
    int commits = 0;
    for (std::string line; std::getline(journal, line);)
        ++commits;
    RecordProperty("kills", kills);
    std::cout << "survived " << kills << " server kills after " << commits << " acknowledged pushes (seed " << seed
              << ")\n";
}

} // namespace
