// Every operation that changes a working copy or repository, walked over
// its failure points: each file call and allocation fails in turn, and the
// working copy must come out as it was or as the operation leaves it.
#include <gtest/gtest.h>
#include <git2.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "faults/interpose.h"
#include "faults/scratch.h"
#include "faults/walk.h"
#include "notice_log.h"
#include "system/io.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/commit.h"
#include "zor/drawing.h"
#include "zor/global.h"
#include "zor/i18n.h"
#include "zor/shell.h"
#include "zor/stream.h"
#include "zor/switch.h"
#include "zor/table.h"
#include "zor/tag.h"
#include "zor/time.h"
#include "zor/trash.h"
#include "zor/tree.h"

namespace fs = std::filesystem;

namespace {

// Allocations walked per operation at most; more are walked evenly spread.
const uint64_t kAllocationCap = 60;

// Runs once around the whole test program, so the libraries are already up when a walk starts to
// fail file calls and allocations.
class WalkEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        git_libgit2_init();
        // Syncs are walked too; the program never lets them reach the disk.
        xIoSetSyncing(true);
        gI18nInit();
        gI18nSetCurrentLang(L"en-US");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. libgit2 counts its initialisations, so this
        // shutdown pairs with the one init above.
        gI18nDeinit();
        git_libgit2_shutdown();
        gThreadCleanup();
    }
};

// A namespace-scope initialiser runs before the tests are started, which is what registers the
// environment in time. GoogleTest takes ownership of the object and deletes it, so the pointer
// must not be deleted here.
const auto *const registered = ::testing::AddGlobalTestEnvironment(new WalkEnvironment);

// Builds the working copy the walk starts from: master with three files,
// made through the library's init and libgit2's own calls.
class Walks : public Scratch {
protected:
    void SetUp() override
    {
        // The base goes first, because the libgit2 handle is opened on the folder it prepares. The
        // tests then have two handles on one repository: the base's for the library under test and
        // git for building commits.
        Scratch::SetUp();
        ASSERT_EQ(git_repository_open(&git, folder.c_str()), 0);
        write("a.dwg", "a1");
        write("b.dwg", "b1");
        write("dir/c.dwg", "c1");
        base = commit({"a.dwg", "b.dwg", "dir/c.dwg"}, {}, "base", "HEAD");
    }
    void TearDown() override
    {
        git_repository_free(git);
        Scratch::TearDown();
    }

    // Creates missing parent folders and replaces the content of an existing file. The temporary
    // stream closes at the end of its statement, so the bytes are in the file on return.
    void write(const std::string &path, const std::string &content)
    {
        fs::create_directories(fs::path(folder + "/" + path).parent_path());
        std::ofstream(folder + "/" + path, std::ios::binary) << content;
    }

    // Stages the paths (removed ones are dropped) and commits on the
    // reference, or makes a commit no reference names when it is NULL.
    git_oid commit(std::initializer_list<const char *> paths, std::initializer_list<const char *> removed,
                   const char *message, const char *reference, const git_oid *parent = nullptr)
    {
        git_index *index = nullptr;
        git_repository_index(&index, git);
        // Adding by path reads the file from the working folder, so its content must have been
        // written before commit() is called.
        for (const char *path : paths)
            EXPECT_EQ(git_index_add_bypath(index, path), 0) << path;
        // Takes the path out of the index only. The file stays on disk until a later reset or
        // checkout deals with it.
        for (const char *path : removed)
            git_index_remove_bypath(index, path);
        git_index_write(index);
        git_oid tree, made, head;
        git_index_write_tree(&tree, index);
        git_index_free(index);
        git_tree *treeObject = nullptr;
        git_commit *parentObject = nullptr;
        git_signature *who = nullptr;
        git_tree_lookup(&treeObject, git, &tree);
        // Without an explicit parent the commit goes on top of HEAD. In Switch, for example, HEAD
        // is still at base, so the commit named "other" gets base as its parent.
        if (!parent && git_reference_name_to_id(&head, git, "HEAD") == 0)
            parent = &head;
        git_commit_lookup(&parentObject, git, parent);
        // Name and time are fixed, so the commit's id depends only on its tree, message and
        // parent.
        git_signature_new(&who, "maker", "maker", 1700000000, 0);
        const git_commit *parents[] = {parentObject};
        // Exactly one parent is passed, so HEAD must already name a commit when no parent is
        // given. With a NULL reference the object is written but no branch moves, which leaves
        // HEAD at base for the reset that follows.
        EXPECT_EQ(git_commit_create(&made, git, reference, who, who, nullptr, message, treeObject, 1, parents), 0);
        git_signature_free(who);
        git_commit_free(parentObject);
        git_tree_free(treeObject);
        return made;
    }

    // The index back at HEAD's tree and the files as HEAD has them.
    void resetHard(const git_oid &to)
    {
        // A hard reset also moves the branch HEAD is on. The tests pass base, where that branch
        // already stands, so only the index and the files change.
        git_object *target = nullptr;
        git_object_lookup(&target, git, &to, GIT_OBJECT_COMMIT);
        git_reset(git, target, GIT_RESET_HARD, nullptr);
        git_object_free(target);
    }

    // Closes the fixture's own handle before the walk, since the operation is handed its
    // repository as an argument. Whatever a test needs from the member repository must therefore
    // be done before this call.
    void walk(const char *name, const Operation &operation)
    {
        gRepositoryFree(repository);
        repository = nullptr;
        WalkReport report = xWalk(folder, operation, kAllocationCap);
        xExpectWalkSound(name, report);
    }

    git_repository *git = nullptr;
    git_oid base{};
};

// Covers one modified and one new file in a single commit. Each call that builds the spec can be
// the one that fails, so the steps are chained and a failure at one of them makes the operation
// return false.
TEST_F(Walks, Commit)
{
    write("a.dwg", "a2");
    write("new.dwg", "new");
    walk("commit", [](gRepository *repository) {
        gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
        bool committed = spec && gPathSpecAdd(spec, L"a.dwg") && gPathSpecAdd(spec, L"new.dwg") &&
                         gShellCommit(repository, spec, L"walker", L"a change");
        gPathSpecFree(spec);
        return committed;
    });
}

// The other branch changes b.dwg, adds d.dwg and drops dir/c.dwg, while a.dwg carries a local edit
// that the branch does not touch. The switch so has to update, add, delete and carry a change over
// in one go.
TEST_F(Walks, Switch)
{
    write("b.dwg", "b on other");
    write("d.dwg", "d on other");
    git_oid other = commit({"b.dwg", "d.dwg"}, {"dir/c.dwg"}, "other", nullptr);
    git_commit *at = nullptr;
    git_reference *branch = nullptr;
    git_commit_lookup(&at, git, &other);
    // The commit was made without a reference, and the switch finds its target by branch name, so
    // the branch is created here.
    git_branch_create(&branch, git, "other", at, 0);
    git_reference_free(branch);
    git_commit_free(at);
    resetHard(base);
    write("a.dwg", "a local");
    walk("switch", [](gRepository *repository) {
        // The log lives inside the operation, so each run starts with an empty one, and it
        // outlives the options that were given its notify.
        NoticeLog log;
        gCheckoutOpts *options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
        bool switched = gBranchCheckout(repository, L"other", nullptr, options);
        gCheckoutOptsFree(options);
        return switched;
    });
}

// What an update does once the upstream's commit is here: its merge into
// local changes that conflict with it, and the branch's cover.
TEST_F(Walks, UpdateWithConflicts)
{
    write("a.dwg", "a upstream");
    write("b.dwg", "b upstream");
    // Static, so that the lambda can read it without a capture. It is assigned on a line of its
    // own because a static's initialiser would run only once, even if the test were repeated in
    // one process.
    static git_oid upstream;
    upstream = commit({"a.dwg", "b.dwg"}, {}, "upstream", nullptr);
    resetHard(base);
    // Makes a.dwg differ on both sides, which is the conflict. b.dwg changed upstream only and can
    // be updated plainly.
    write("a.dwg", "a local");
    walk("update with conflicts", [](gRepository *repository) {
        NoticeLog log;
        gCheckoutOpts *options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
        // The cast relies on gOid and git_oid having the same layout, here and in the other
        // operations that pass an id.
        bool updated = gTreeCheckout(repository, (const gOid *)&upstream, options);
        gCheckoutOptsFree(options);
        return updated;
    });
}

TEST_F(Walks, Revert)
{
    write("a.dwg", "a local");
    fs::remove(folder + "/b.dwg");
    walk("revert", [](gRepository *repository) {
        NoticeLog log;
        // Set anew in each run, so a run that used up its answers leaves none missing for the next
        // failure point.
        log.answers = {1, 1};
        gCheckoutOpts *options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
        bool reverted = gRepositoryRevert(repository, nullptr, options);
        gCheckoutOptsFree(options);
        return reverted;
    });
}

// The target changes a.dwg, adds e.dwg and removes b.dwg, with dir/c.dwg the same on both sides.
// There are no local edits here, unlike in the switch.
TEST_F(Walks, TreeCheckout)
{
    write("a.dwg", "a target");
    write("e.dwg", "e target");
    static git_oid target;
    target = commit({"a.dwg", "e.dwg"}, {"b.dwg"}, "target", nullptr);
    resetHard(base);
    walk("tree checkout", [](gRepository *repository) {
        NoticeLog log;
        gCheckoutOpts *options = gCheckoutOptsNew();
        gCheckoutOptsSetNotify(options, log.notify());
        gCheckoutOptsSetOn(options, gCheckoutForce);
        bool checkedOut = gTreeCheckout(repository, (const gOid *)&target, options);
        gCheckoutOptsFree(options);
        return checkedOut;
    });
}

// The working folder of a killed run, and how many of its files' opens
// pass before the process is killed.
std::string killFolder;
// Counts down from the number of opens to let through: 0 kills at the first working file, 2 at the
// third. A start of -1 moves away from zero and so never kills.
int opensBeforeKill = 0;

// Called with the path of an open. The counter is tested last, so opens outside the run's folder
// or with "/.git" in their path do not use it up. SIGKILL cannot be caught, so no destructor or
// cleanup in the process runs, as in a real kill.
void killAtWorkingFile(const char *path)
{
    std::string opened = path;
    if (opened.rfind(killFolder, 0) == 0 && opened.find("/.git") == std::string::npos && opensBeforeKill-- == 0)
        raise(SIGKILL);
}

// A checkout killed as it opens its first, second, ... working file, as an
// update is killed in its checkout: the recovery puts the working files back
// with the index, so nothing the checkout wrote looks like the user's edit.
// Forced, the checkout notes each file as it reaches it; unforced, it notes
// the files it adds and updates all at once, their bytes in the journal's
// record.
TEST_F(Walks, TreeCheckoutKilledAtEachWorkingFileRecoversToBefore)
{
    write("a.dwg", "a target");
    write("e.dwg", "e target");
    git_oid target = commit({"a.dwg", "e.dwg"}, {"b.dwg"}, "target", nullptr);
    resetHard(base);
    // The handle is closed before the folder is captured and copied, so each run starts from a
    // working copy that this process no longer has open.
    gRepositoryFree(repository);
    repository = nullptr;
    WorkState before = xCaptureState(folder);
    std::string run = folder + ".killed";
    for (bool force : {true, false}) {
        // Runs the checkout in a child killed at the given working-file
        // open; whether it was killed before it ended.
        auto checkOut = [&](int opensBefore) {
            // Each kill starts from a new copy, so no state left by an earlier kill or its
            // recovery carries over.
            fs::remove_all(run);
            fs::copy(folder, run, fs::copy_options::recursive);
            pid_t child = fork();
            if (child == 0) {
                // Set in the child only. After the fork its globals are its own, so the hook and
                // the counter never act on the parent, which opens the same files during the
                // recovery.
                killFolder = run + "/";
                opensBeforeKill = opensBefore;
                xInterposeOnOpen(killAtWorkingFile);
                gRepository *copy = gRepositoryOpen(std::wstring(run.begin(), run.end()).c_str());
                gCheckoutOpts *options = gCheckoutOptsNew();
                if (force)
                    gCheckoutOptsSetOn(options, gCheckoutForce);
                // Leaves without running exit handlers or the test framework's own ending, which
                // belong to the parent. The exit status tells a checkout that failed by itself, 1,
                // from one that went through, 0.
                _exit(copy && gTreeCheckout(copy, (const gOid *)&target, options) ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the checkout failed unkilled";
            return WIFSIGNALED(status);
        };
        // The unkilled run gives the finished state that the recovered ones are compared with
        // below.
        ASSERT_FALSE(checkOut(-1));
        WorkState completed = xCaptureState(run);
        int kills = 0;
        // The count doubles as the index of the next open to kill at. With five working-file
        // opens, starts 0 to 4 are killed, and start 5 lets the checkout finish, which ends the
        // loop.
        while (checkOut(kills)) {
            ++kills;
            gRepository *copy = gRepositoryOpen(std::wstring(run.begin(), run.end()).c_str());
            gCleanupOpts *options = gCleanupOptsNew();
            gCleanupOptsSetOn(options, gCleanupSkipUntracked);
            EXPECT_TRUE(gRepositoryCleanup(copy, options));
            gCleanupOptsFree(options);
            gRepositoryFree(copy);
            WorkState after = xCaptureState(run);
            // Either whole state will do, but not a mixture of the two.
            EXPECT_TRUE(after == before || after == completed)
                << (force ? "forced, " : "") << "killed at working-file open " << kills << ":"
                << after.differences(before) << "\nfrom completed:" << after.differences(completed);
            EXPECT_FALSE(fs::exists(run + "/.git/journal") && !fs::is_empty(run + "/.git/journal"))
                << "a journal is left after the recovery, kill " << kills;
        }
        fs::remove_all(run);
        // Keeps the test from passing on nothing: if the hook never fired, the loop would end at
        // once with no recovery checked.
        EXPECT_GT(kills, 2);
        std::cout << (force ? "forced" : "unforced") << " tree checkout killed at " << kills
                  << " working-file opens\n";
    }
}

// The covering commit's tree, on master's tip.
bool coverMaster(gRepository *repository, const git_oid &covering)
{
    // Each lookup may come back null during a walk. The chain then stops short of the cover, and
    // the handles are still released on the one way out.
    gBranch *master = gBranchLookup(repository, L"master");
    gCommit *source = gCommitByid(repository, (const gOid *)&covering);
    gTree *tree = source ? gCommitTree(source) : nullptr;
    bool covered = master && tree && gBranchCover(master, tree, nullptr);
    gTreeFree(tree);
    gCommitFree(source);
    gBranchFree(master);
    return covered;
}

TEST_F(Walks, BranchCover)
{
    write("a.dwg", "a covered");
    static git_oid covering;
    covering = commit({"a.dwg"}, {}, "covering", nullptr);
    resetHard(base);
    walk("branch cover", [](gRepository *repository) { return coverMaster(repository, covering); });
}

TEST_F(Walks, BranchUncover)
{
    write("a.dwg", "a covered");
    git_oid covering = commit({"a.dwg"}, {}, "covering", nullptr);
    resetHard(base);
    // Done through the fixture's handle, so it has to come before walk() closes it. Only the
    // uncovering is walked.
    ASSERT_TRUE(coverMaster(repository, covering));
    walk("branch uncover", [](gRepository *repository) {
        gBranch *master = gBranchLookup(repository, L"master");
        bool uncovered = master && gBranchUncover(master);
        gBranchFree(master);
        return uncovered;
    });
}

TEST_F(Walks, TagCreate)
{
    walk("tag create", [](gRepository *repository) {
        gCommit *head = gCommitHead(repository);
        gTime when = gTimeMake(1700000000, 0);
        gTag *tag = head ? gTagCreate(repository, L"v1", head, L"tagger", L"release", &when, false) : nullptr;
        gTagFree(tag);
        gCommitFree(head);
        return tag != nullptr;
    });
}

TEST_F(Walks, TrashMove)
{
    walk("trash move", [](gRepository *repository) { return gTrashMoveInto(repository, L"dir"); });
}

TEST_F(Walks, TrashRestore)
{
    ASSERT_TRUE(gTrashMoveInto(repository, L"dir"));
    walk("trash restore", [](gRepository *repository) {
        gTrashFind *find = gTrashFindNew(repository, nullptr, nullptr, false);
        bool found = find && gTrashFindFirst(find);
        // The entry is duplicated because the search it came from is freed before the move back
        // uses it.
        gTrashEntry *entry = found ? gTrashEntryDup(gTrashFindEntry(find)) : nullptr;
        gTrashFindFree(find);
        NoticeLog log;
        bool restored = entry && gTrashMoveBack(repository, entry, log.notify());
        gTrashEntryFree(entry);
        return restored;
    });
}

// The table starts with keys 1 to 3 and the import brings 2 to 40. Key 1 is thus only in the
// table, 2 and 3 are in both, and the rest are new.
TEST_F(Walks, TableImport)
{
    static gOid id;
    gTable *table = gTableRand(repository);
    ASSERT_NE(table, nullptr);
    id = *gTableId(table);
    for (int i = 1; i <= 3; ++i) {
        gDwxKey key = {1, i};
        gSlice *slice = gDwxKeyToSlice(&key);
        std::string value = "before " + std::to_string(i);
        // The slice points into the string's own buffer, so value has to stay alive and unchanged
        // until the put returns.
        gSlice bytes = {(uint8_t *)value.data(), value.size()};
        ASSERT_TRUE(gTablePut(table, slice, &bytes));
        gSliceFree(slice);
    }
    gTableFree(table);
    static std::string exported;
    gStream *stream = gMemStream(0, 0);
    for (int i = 2; i <= 40; ++i) {
        gDwxKey key = {1, i};
        gSlice *slice = gDwxKeyToSlice(&key);
        // The padding makes each value 110 or 111 bytes long, 4321 bytes over the 39 values.
        std::string value = "imported " + std::to_string(i) + std::string(100, 'v');
        gSlice bytes = {(uint8_t *)value.data(), value.size()};
        gSliceWriteOctet(slice, stream);
        gSliceWriteOctet(&bytes, stream);
        gSliceFree(slice);
    }
    // The export is a run of key and value pairs, closed by this zero.
    gStreamWrUInt32(stream, 0);
    exported.assign((size_t)gStreamSize(stream), '\0');
    // Writing left the position at the end, so the stream goes back to its start before its bytes
    // are read out.
    gStreamRewind(stream);
    gStreamRead(stream, exported.data(), exported.size());
    gStreamFree(stream);
    walk("table import", [](gRepository *repository) {
        gTable *table = gTableByid(repository, &id);
        // The import reads the stream through, so each run fills one of its own from the saved
        // bytes. A short write counts as a failure of the operation.
        gStream *source = gMemStream(0, 0);
        bool imported = table && source && gStreamWrite(source, exported.data(), exported.size()) == exported.size() &&
                        gStreamRewind(source) && gTableImport(table, source);
        gStreamFree(source);
        gTableFree(table);
        return imported;
    });
}

} // namespace
