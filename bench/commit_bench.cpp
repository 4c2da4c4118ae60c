// Commits of a small change in working copies of 100 and 1,000 files, made
// durable: the library's commit, as the shell makes it (gShellCommit) and
// on the locked index alone (gIndexCommit), against libgit2 committing the
// same change with its synchronised writes on, in the same run. Each row
// counts the syncs (fsync, fdatasync) one commit makes; the machine's load
// average is printed with the context.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <git2.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "system/io.h"
#include "zor/commit.h"
#include "zor/file.h"
#include "zor/pathspec.h"
#include "zor/repository.h"
#include "zor/index.h"
#include "zor/shell.h"

// Every sync of the process, libgit2's included, passes here.
std::atomic<long> syncs{0};

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    static auto real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    ++syncs;
    return real(fd);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd)
{
    static auto real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    ++syncs;
    return real(fd);
}

namespace {

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + " on " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores";
}

const bool kContext = (benchmark::AddCustomContext("load average", LoadAverage()), true);

// Syncs per commit over the timed loop.
void CountSyncs(benchmark::State &state, long before)
{
    state.counters["syncs"] = benchmark::Counter((double)(syncs - before) / (double)state.iterations());
}

std::string ScratchFolder()
{
    const char *base = getenv("ZOR_BENCH_DIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/zor-commit-XXXXXX";
    return mkdtemp(pattern.data());
}

void RemoveFolder(const std::string &folder)
{
    std::wstring wide(folder.begin(), folder.end());
    gDirRemove(wide.c_str(), true, true);
}

void Write(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// A working copy of files committed once through libgit2; the library's
// own repository layout (init, origin commit) comes from gRepositoryInit.
// Made without syncs: only the commits are measured.
std::string WorkingCopy(int files)
{
    xIoSetSyncing(false);
    std::string folder = ScratchFolder();
    std::wstring wide(folder.begin(), folder.end());
    gRepositoryFree(gRepositoryInit(wide.c_str(), false));
    git_repository *git = nullptr;
    git_repository_open(&git, folder.c_str());
    git_index *index = nullptr;
    git_repository_index(&index, git);
    for (int i = 0; i < files; ++i) {
        std::string name = "d" + std::to_string(i % 10) + "/plan" + std::to_string(i) + ".dwx";
        if (i < 10)
            mkdir((folder + "/d" + std::to_string(i)).c_str(), 0777);
        Write(folder + "/" + name, "drawing " + std::to_string(i) + std::string(200, 'x'));
        git_index_add_bypath(index, name.c_str());
    }
    git_index_write(index);
    git_oid tree, commit, parent;
    git_index_write_tree(&tree, index);
    git_tree *treeObject = nullptr;
    git_commit *parentObject = nullptr;
    git_signature *who = nullptr;
    git_tree_lookup(&treeObject, git, &tree);
    git_reference_name_to_id(&parent, git, "HEAD");
    git_commit_lookup(&parentObject, git, &parent);
    git_signature_now(&who, "bench", "bench");
    const git_commit *parents[] = {parentObject};
    git_commit_create(&commit, git, "HEAD", who, who, nullptr, "files", treeObject, 1, parents);
    git_signature_free(who);
    git_commit_free(parentObject);
    git_tree_free(treeObject);
    git_index_free(index);
    git_repository_free(git);
    return folder;
}

const char kChanged[] = "d0/plan0.dwx";

// Commits the change with the library in each iteration through the
// given commit of the shell's repository and the changed path's spec.
template <typename CommitFn>
void CommitLoop(benchmark::State &state, CommitFn commitChange)
{
    git_libgit2_init();
    std::string folder = WorkingCopy((int)state.range(0));
    xIoSetSyncing(true);
    std::wstring wide(folder.begin(), folder.end());
    gRepository *shell = gShellOpen(wide.c_str());
    gPathSpec *spec = gPathSpecNew(L"d0/plan0.dwx", 0);
    int n = 0;
    long before = syncs;
    for (auto _ : state) {
        Write(folder + "/" + kChanged, "change " + std::to_string(++n));
        if (!commitChange(shell, spec))
            state.SkipWithError("commit failed");
    }
    CountSyncs(state, before);
    state.SetItemsProcessed(state.iterations());
    gPathSpecFree(spec);
    gShellFree(shell);
    RemoveFolder(folder);
    git_libgit2_shutdown();
}

void ZorCommit(benchmark::State &state)
{
    CommitLoop(state, [](gRepository *shell, gPathSpec *spec) {
        return gShellCommit(shell, spec, L"bench", L"a small change");
    });
}

// The commit of the change on the index taken under its lock, without the
// shell's transaction around it.
void ZorIndexCommit(benchmark::State &state)
{
    CommitLoop(state, [](gRepository *shell, gPathSpec *spec) {
        gIndex *index = gIndexHead(shell, true);
        gCommit *commit = index ? gIndexCommit(index, spec, L"HEAD", L"bench", L"a small change") : nullptr;
        gCommitFree(commit);
        gIndexFree(index);
        return commit != nullptr;
    });
}

void Libgit2Commit(benchmark::State &state)
{
    git_libgit2_init();
    std::string folder = WorkingCopy((int)state.range(0));
    git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
    git_repository *git = nullptr;
    git_repository_open(&git, folder.c_str());
    git_signature *who = nullptr;
    git_signature_now(&who, "bench", "bench");
    // libgit2 as its users drive it: the index loaded once and kept in
    // memory across commits, not read again from disk for each one.
    git_index *index = nullptr;
    if (git_repository_index(&index, git) != 0)
        state.SkipWithError("no index");
    int n = 0;
    long before = syncs;
    for (auto _ : state) {
        Write(folder + "/" + kChanged, "change " + std::to_string(++n));
        git_oid tree, commit, parent;
        git_tree *treeObject = nullptr;
        git_commit *parentObject = nullptr;
        bool ok = index && git_index_add_bypath(index, kChanged) == 0 && git_index_write(index) == 0 &&
                  git_index_write_tree(&tree, index) == 0 && git_tree_lookup(&treeObject, git, &tree) == 0 &&
                  git_reference_name_to_id(&parent, git, "HEAD") == 0 &&
                  git_commit_lookup(&parentObject, git, &parent) == 0;
        const git_commit *parents[] = {parentObject};
        if (!ok || git_commit_create(&commit, git, "HEAD", who, who, nullptr, "a small change", treeObject, 1,
                                     parents) != 0)
            state.SkipWithError("commit failed");
        git_commit_free(parentObject);
        git_tree_free(treeObject);
    }
    CountSyncs(state, before);
    state.SetItemsProcessed(state.iterations());
    git_index_free(index);
    git_signature_free(who);
    git_repository_free(git);
    RemoveFolder(folder);
    git_libgit2_shutdown();
}

} // namespace

BENCHMARK(ZorCommit)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZorIndexCommit)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Libgit2Commit)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
