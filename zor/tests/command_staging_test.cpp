// Staging through the facade keeps the index in memory across the adds of
// a session and journals each add: an add that reported success survives
// its process dying before the session's end, and a change another writer
// makes to the index between two adds is kept.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "commands/cache.h"
#include "workcopy.h"
#include "zor/command.h"
#include "zor/index.h"
#include "zor/pathspec.h"
#include "zor/shell.h"

namespace {

class CommandStaging : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        workdir = std::wstring(folder.begin(), folder.end());
        write("base.txt", "base");
        stage("base.txt");
        commitStaged("base");
    }
    void TearDown() override
    {
        xCommandCacheFree();
        WorkCopy::TearDown();
    }

    // Path -> blob id of the stage-0 entries of the index file, read by a
    // libgit2 handle of its own, as another process would.
    std::map<std::string, std::string> indexFile() const
    {
        std::map<std::string, std::string> entries;
        git_index *index = nullptr;
        EXPECT_EQ(git_index_open(&index, (folder + "/.git/index").c_str()), 0);
        for (size_t i = 0; index && i < git_index_entrycount(index); ++i) {
            const git_index_entry *entry = git_index_get_byindex(index, i);
            if (git_index_entry_stage(entry) == 0)
                entries[entry->path] = git_oid_tostr_s(&entry->id);
        }
        git_index_free(index);
        return entries;
    }
    std::string blobOf(const std::string &content)
    {
        git_oid id;
        EXPECT_EQ(git_odb_hash(&id, content.data(), content.size(), GIT_OBJECT_BLOB), 0);
        return git_oid_tostr_s(&id);
    }

    std::wstring workdir;
};

TEST_F(CommandStaging, AddsThatReportedSuccessSurviveTheProcessDyingBetweenAdds)
{
    write("d/a.txt", "first");
    write("d/b.txt", "second");
    write("d/c.txt", "never staged");
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies without disconnecting: nothing writes the index file.
        char added = gCommandConnect(workdir.c_str()) && gCommandAdd(workdir.c_str(), L"d/a.txt") &&
                     gCommandAdd(workdir.c_str(), L"d/b.txt");
        (void)!::write(told[1], &added, 1);
        kill(getpid(), SIGKILL);
    }
    char added = 0;
    ASSERT_EQ(::read(told[0], &added, 1), 1);
    ASSERT_EQ(added, 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(told[0]);
    close(told[1]);

    // The next user of the index finds both adds, and once it has taken the
    // index's lock they are in the index file for every reader.
    gRepository *next = gShellOpen(workdir.c_str());
    ASSERT_NE(next, nullptr);
    gIndex *index = gIndexHead(next, true);
    ASSERT_NE(index, nullptr);
    gIndexFree(index);
    gShellFree(next);
    auto entries = indexFile();
    EXPECT_EQ(entries["d/a.txt"], blobOf("first"));
    EXPECT_EQ(entries["d/b.txt"], blobOf("second"));
    EXPECT_EQ(entries.count("d/c.txt"), 0u);
    EXPECT_EQ(entries.size(), 3u);
}

TEST_F(CommandStaging, ChangesOtherWritersMakeBetweenAddsAreKept)
{
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));
    for (const char *name : {"a", "git", "b", "library", "c"})
        write(std::string(name) + ".txt", name);
    ASSERT_TRUE(gCommandAdd(workdir.c_str(), L"a.txt"));

    // A writer that knows nothing of the journal rewrites the index file.
    git_repository *other = nullptr;
    git_index *otherIndex = nullptr;
    ASSERT_EQ(git_repository_open(&other, folder.c_str()), 0);
    ASSERT_EQ(git_repository_index(&otherIndex, other), 0);
    ASSERT_EQ(git_index_add_bypath(otherIndex, "git.txt"), 0);
    ASSERT_EQ(git_index_write(otherIndex), 0);
    git_index_free(otherIndex);
    git_repository_free(other);
    ASSERT_TRUE(gCommandAdd(workdir.c_str(), L"b.txt"));

    // Another handle of the library stages and writes under the lock.
    gRepository *library = gShellOpen(workdir.c_str());
    gPathSpec *spec = gPathSpecNew(L"library.txt", gPathSpecExactPath);
    ASSERT_TRUE(gShellAdd(library, spec));
    gPathSpecFree(spec);
    gShellFree(library);
    ASSERT_TRUE(gCommandAdd(workdir.c_str(), L"c.txt"));

    gCommandDisconnect(workdir.c_str());
    auto entries = indexFile();
    for (const char *name : {"a", "git", "b", "library", "c"})
        EXPECT_EQ(entries[std::string(name) + ".txt"], blobOf(name)) << name;
    EXPECT_EQ(entries.size(), 6u);
}

} // namespace
