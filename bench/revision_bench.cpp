// A history query over a 10,000-commit first-parent history, against
// libgit2 in the same run: its first-parent revision walk, and the walk
// with the tree diff per commit that a query with an empty cache does
// (limited to the folder of a filtered query); without a path filter and
// with one, with an empty revision cache (every change list is a tree diff)
// and with a filled one.
#include <benchmark/benchmark.h>
#include <git2.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "zor/file.h"
#include "zor/repository.h"
#include "zor/revision.h"

namespace {

const int kCommits = 10000;
const int kFolders = 10;
const int kFilesPerFolder = 10;

// A repository whose history changes one of 100 files per commit, built
// once for the whole run and removed at its end.
struct History {
    std::string folder;
    git_repository *git = nullptr;
    gRepository *repository = nullptr;

    History()
    {
        git_libgit2_init();
        char pattern[] = "/tmp/zor-revbench-XXXXXX";
        folder = mkdtemp(pattern);
        git_repository_init(&git, folder.c_str(), 0);
        git_index *index = nullptr;
        git_repository_index(&index, git);
        git_signature *who = nullptr;
        git_oid parent{};
        for (int i = 0; i < kCommits; ++i) {
            std::string path = "folder" + std::to_string(i % kFolders) + "/file" +
                               std::to_string((i / kFolders) % kFilesPerFolder) + ".dwx";
            std::string content = "revision " + std::to_string(i);
            git_oid blob{}, tree{}, commit{};
            git_blob_create_from_buffer(&blob, git, content.data(), content.size());
            git_index_entry entry{};
            entry.mode = GIT_FILEMODE_BLOB;
            entry.id = blob;
            entry.path = path.c_str();
            git_index_add(index, &entry);
            git_index_write_tree(&tree, index);
            git_tree *treeObject = nullptr;
            git_tree_lookup(&treeObject, git, &tree);
            git_commit *parentObject = nullptr;
            if (i > 0)
                git_commit_lookup(&parentObject, git, &parent);
            const git_commit *parents[] = {parentObject};
            git_signature_new(&who, "bench", "bench", 1000000 + i, 0);
            git_commit_create(&commit, git, "HEAD", who, who, nullptr, content.c_str(), treeObject, i > 0 ? 1 : 0,
                              parents);
            git_signature_free(who);
            git_commit_free(parentObject);
            git_tree_free(treeObject);
            parent = commit;
        }
        git_index_free(index);
        std::wstring wide(folder.begin(), folder.end());
        repository = gRepositoryOpen(wide.c_str());
    }
    ~History()
    {
        gRepositoryFree(repository);
        git_repository_free(git);
        std::wstring wide(folder.begin(), folder.end());
        gDirRemove(wide.c_str(), true, true);
        git_libgit2_shutdown();
    }
};

History &TheHistory()
{
    static History history;
    return history;
}

// Argument 0: the ids alone; 1: each commit read as well, as the query
// reads it for its time and parents.
void RawRevwalk(benchmark::State &state)
{
    git_repository *git = TheHistory().git;
    for (auto _ : state) {
        git_revwalk *walk = nullptr;
        git_revwalk_new(&walk, git);
        git_revwalk_simplify_first_parent(walk);
        git_revwalk_push_head(walk);
        git_oid id;
        int64_t count = 0;
        while (git_revwalk_next(&id, walk) == 0) {
            ++count;
            if (!state.range(0))
                continue;
            git_commit *commit = nullptr;
            git_commit_lookup(&commit, git, &id);
            benchmark::DoNotOptimize(git_commit_time(commit));
            git_commit_free(commit);
        }
        git_revwalk_free(walk);
        if (count != kCommits)
            state.SkipWithError("the walk missed commits");
    }
}
BENCHMARK(RawRevwalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The work of a query with an empty cache done with libgit2 alone: the
// first-parent walk and, per commit, the tree diff against its parent with
// exact renames. Argument 1 limits the diff to one folder of ten, and lists
// only the commits that change it, as a filtered query does.
void RawWalkWithDiffs(benchmark::State &state)
{
    git_repository *git = TheHistory().git;
    bool filtered = state.range(0) != 0;
    char folder[] = "folder3";
    char *paths[] = {folder};
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    if (filtered)
        options.pathspec = {paths, 1};
    git_diff_find_options renames = GIT_DIFF_FIND_OPTIONS_INIT;
    renames.flags = GIT_DIFF_FIND_RENAMES | GIT_DIFF_FIND_EXACT_MATCH_ONLY;
    for (auto _ : state) {
        git_revwalk *walk = nullptr;
        git_revwalk_new(&walk, git);
        git_revwalk_simplify_first_parent(walk);
        git_revwalk_push_head(walk);
        git_oid id;
        int64_t listed = 0;
        while (git_revwalk_next(&id, walk) == 0) {
            git_commit *commit = nullptr, *parent = nullptr;
            git_tree *tree = nullptr, *parentTree = nullptr;
            git_diff *diff = nullptr;
            git_commit_lookup(&commit, git, &id);
            git_commit_tree(&tree, commit);
            if (git_commit_parentcount(commit) > 0 && git_commit_parent(&parent, commit, 0) == 0)
                git_commit_tree(&parentTree, parent);
            git_diff_tree_to_tree(&diff, git, parentTree, tree, &options);
            git_diff_find_similar(diff, &renames);
            listed += !filtered || git_diff_num_deltas(diff) > 0;
            git_diff_free(diff);
            git_tree_free(parentTree);
            git_tree_free(tree);
            git_commit_free(parent);
            git_commit_free(commit);
        }
        git_revwalk_free(walk);
        if (listed != (filtered ? kCommits / kFolders : kCommits))
            state.SkipWithError("the walk listed the wrong commits");
    }
}
BENCHMARK(RawWalkWithDiffs)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

// Argument 0: no path filter; 1: one folder of ten.
gRevSpec *QueryOf(int64_t filtered)
{
    gRevSpec *spec = gRevSpecNew();
    gRevSpecSetOn(spec, gRevSpecLocalOnly);
    if (filtered)
        gRevSpecAddPath(spec, L"folder3");
    return spec;
}

void Expect(benchmark::State &state, gRevList *list, int64_t filtered)
{
    uint64_t expected = filtered ? kCommits / kFolders : kCommits;
    if (gRevListLength(list) != expected)
        state.SkipWithError("the query listed the wrong revisions");
}

void QueryCold(benchmark::State &state)
{
    gRepository *repository = TheHistory().repository;
    gRevSpec *spec = QueryOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        gRevdbDestroy(repository);
        state.ResumeTiming();
        gRevList *list = gRevListBuild(repository, spec);
        Expect(state, list, state.range(0));
        gRevListFree(list);
    }
    gRevSpecFree(spec);
}
BENCHMARK(QueryCold)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);

void QueryCached(benchmark::State &state)
{
    gRepository *repository = TheHistory().repository;
    gRevSpec *spec = QueryOf(state.range(0));
    gRevListFree(gRevListBuild(repository, spec));
    for (auto _ : state) {
        gRevList *list = gRevListBuild(repository, spec);
        Expect(state, list, state.range(0));
        gRevListFree(list);
    }
    gRevSpecFree(spec);
}
BENCHMARK(QueryCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
