// Races and syncs that only the C library's view of the calls can stage or
// count: a lock file released at the worst moment, and the syncs a commit
// makes.
#include <gtest/gtest.h>
#include <git2.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "faults/interpose.h"
#include "faults/scratch.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/pathspec.h"
#include "zor/shell.h"
#include "zor/transaction.h"

namespace fs = std::filesystem;

namespace {

class Races : public Scratch {
protected:
    void TearDown() override
    {
        xInterposeOnOpen(nullptr);
        Scratch::TearDown();
    }
};

std::string releasedLock;

// The holder lets go of its lock file just before the next one opens it.
void releaseFirst(const char *path)
{
    if (!releasedLock.empty() && releasedLock == path) {
        releasedLock.clear();
        unlink(path);
    }
}

TEST_F(Races, ALockReleasedJustBeforeItIsTakenIsTaken)
{
    std::string lock = folder + "/.git/refs/heads/.master.glck";
    std::ofstream(lock) << std::ifstream(folder + "/.git/refs/heads/master").rdbuf();
    releasedLock = lock;
    xInterposeOnOpen(releaseFirst);
    gTransaction *transaction = gTransactionNew(repository);
    EXPECT_TRUE(gTransactionLockBranch(transaction, L"master")) << gErrorClass();
    EXPECT_TRUE(releasedLock.empty()) << "the lock file was never opened";
    gTransactionFree(transaction);
    EXPECT_FALSE(fs::exists(lock));
}

// The syncs of one commit of a small change, by who asks for them; with
// syncing off, none.
TEST_F(Races, ACommitSyncsOnlyWhenSyncing)
{
    for (bool syncing : {true, false}) {
        // libgit2 takes the setting when it opens a repository.
        xIoSetSyncing(syncing);
        gRepositoryFree(repository);
        std::wstring wide(folder.begin(), folder.end());
        repository = gRepositoryOpen(wide.c_str());
        std::ofstream(folder + "/plan.dwx") << (syncing ? "synced" : "not synced");
        gPathSpec *spec = gPathSpecNew(L"plan.dwx", 0);
        SyncCounts before = xInterposeSyncs();
        ASSERT_TRUE(gShellCommit(repository, spec, L"user", L"a change"));
        SyncCounts after = xInterposeSyncs();
        gPathSpecFree(spec);
        uint64_t library = after.library - before.library, git = after.git - before.git;
        std::cout << (syncing ? "syncing" : "not syncing") << ": " << library << " syncs by the library, " << git
                  << " by libgit2\n";
        if (syncing) {
            EXPECT_GT(library, 0u);
            EXPECT_GT(git, 0u);
        } else {
            EXPECT_EQ(library + git, 0u);
        }
    }
    xIoSetSyncing(true);
}

} // namespace
