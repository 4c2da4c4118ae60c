// The library's drawing tables and object store against the raw LevelDB
// and libgit2 calls beneath them: the same records and objects, the same
// default options, in the same run.
#include <benchmark/benchmark.h>
#include <git2.h>
#include <leveldb/c.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zor/drawing.h"
#include "zor/file.h"
#include "zor/object.h"
#include "zor/table.h"

namespace {

const int kRecords = 100000;
const int kObjects = 10000;

struct Record {
    std::string key;
    std::string value;
};

// Drawing records as the exchange library writes them: a 16-byte key per
// object and a value of a typical size.
const std::vector<Record> &Records()
{
    // Built on the first call and shared afterwards. Both table benchmarks call this before their
    // timed loop, so building the records is not measured.
    static std::vector<Record> records = [] {
        std::vector<Record> made;
        made.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            // The pairs run from {1, 1} to {1, 100000} without a repeat, so a put is not meant to
            // replace an earlier record.
            gDwxKey key = {1, i + 1};
            gSlice *slice = gDwxKeyToSlice(&key);
            // The key bytes are copied into the string before the slice is freed. The value is 120
            // equal letters followed by the index: i = 27 gives 120 times 'b' and then "27", 122
            // bytes in all. Lengths range from 121 to 125 bytes.
            made.push_back({std::string((const char *)slice->bytes, slice->size),
                            std::string(120, (char)('a' + i % 26)) + std::to_string(i)});
            gSliceFree(slice);
        }
        return made;
    }();
    return records;
}

std::string ScratchFolder()
{
    char pattern[] = "/tmp/zor-bench-XXXXXX";
    // Each call makes a new, empty folder, so no round finds records or objects left by an earlier
    // one.
    return mkdtemp(pattern);
}

void RemoveFolder(const std::string &folder)
{
    // Widening char by char is right only for ASCII, which the folder names from ScratchFolder
    // are.
    std::wstring wide(folder.begin(), folder.end());
    gDirRemove(wide.c_str(), true, true);
}

void TablePutGet(benchmark::State &state)
{
    const std::vector<Record> &records = Records();
    for (auto _ : state) {
        // Making and removing the folder falls inside the timed loop, here and in the other three
        // benchmarks, so both sides of a comparison carry that cost.
        std::string folder = ScratchFolder();
        std::wstring wide(folder.begin(), folder.end());
        gTable *table = gTableOpen((wide + L"/table").c_str(), true);
        for (const Record &r : records) {
            // These slices only point at the strings' bytes and own nothing, so they are not
            // passed to gSliceFree. The cast is needed because data() of a const string is a const
            // pointer.
            gSlice key = {(uint8_t *)r.key.data(), r.key.size()};
            gSlice value = {(uint8_t *)r.value.data(), r.value.size()};
            gTablePut(table, &key, &value);
        }
        for (const Record &r : records) {
            gSlice key = {(uint8_t *)r.key.data(), r.key.size()};
            // Unlike the key, the slice returned here is the caller's to free.
            gSlice *value = gTableGet(table, &key);
            benchmark::DoNotOptimize(value);
            gSliceFree(value);
        }
        // The table is released before its folder is deleted beneath it.
        gTableFree(table);
        RemoveFolder(folder);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 2);
}

void LevelDbPutGet(benchmark::State &state)
{
    const std::vector<Record> &records = Records();
    for (auto _ : state) {
        std::string folder = ScratchFolder();
        leveldb_options_t *options = leveldb_options_create();
        // The only option changed from LevelDB's defaults; without it, opening a database in the
        // empty folder would fail.
        leveldb_options_set_create_if_missing(options, 1);
        leveldb_readoptions_t *readOptions = leveldb_readoptions_create();
        leveldb_writeoptions_t *writeOptions = leveldb_writeoptions_create();
        char *error = nullptr;
        leveldb_t *db = leveldb_open(options, (folder + "/table").c_str(), &error);
        for (const Record &r : records)
            leveldb_put(db, writeOptions, r.key.data(), r.key.size(), r.value.data(), r.value.size(), &error);
        for (const Record &r : records) {
            size_t size = 0;
            // LevelDB returns a copy of the value in memory the caller owns, to be released with
            // leveldb_free.
            char *value = leveldb_get(db, readOptions, r.key.data(), r.key.size(), &size, &error);
            benchmark::DoNotOptimize(value);
            leveldb_free(value);
        }
        leveldb_close(db);
        leveldb_writeoptions_destroy(writeOptions);
        leveldb_readoptions_destroy(readOptions);
        leveldb_options_destroy(options);
        RemoveFolder(folder);
    }
    // Every record is counted twice, once for its put and once for its get: 200,000 items a round.
    state.SetItemsProcessed(state.iterations() * kRecords * 2);
}

std::vector<std::string> Contents()
{
    std::vector<std::string> contents;
    // The number keeps the contents distinct. Git names a blob by its content, so equal texts
    // would collapse into one object. For i = 7 the text is 16 characters plus 200 x's, 216 bytes.
    for (int i = 0; i < kObjects; ++i)
        contents.push_back("drawing record " + std::to_string(i) + std::string(200, 'x'));
    return contents;
}

void LibraryObjects(benchmark::State &state)
{
    std::vector<std::string> contents = Contents();
    for (auto _ : state) {
        std::string folder = ScratchFolder();
        std::wstring wide(folder.begin(), folder.end());
        gRepository *repository = gRepositoryInit((wide + L"/repo").c_str(), true);
        std::vector<gOid> ids;
        ids.reserve(kObjects);
        for (const std::string &content : contents) {
            gBlob *blob = gBlobCreate(repository, content.data(), content.size());
            // The id is copied by value, so the list does not depend on the blob freed on the next
            // line.
            ids.push_back(*gBlobId(blob));
            gBlobFree(blob);
        }
        for (const gOid &id : ids) {
            gBlob *blob = gBlobByid(repository, &id);
            benchmark::DoNotOptimize(gBlobData(blob));
            gBlobFree(blob);
        }
        gRepositoryFree(repository);
        RemoveFolder(folder);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

void LibGit2Objects(benchmark::State &state)
{
    std::vector<std::string> contents = Contents();
    for (auto _ : state) {
        std::string folder = ScratchFolder();
        git_repository *repository = nullptr;
        // The 1 asks for a bare repository, with the object store directly in the folder and no
        // working tree.
        git_repository_init(&repository, (folder + "/repo").c_str(), 1);
        // Sized, not just reserved, because git_blob_create_from_buffer writes each id straight
        // into its slot.
        std::vector<git_oid> ids(kObjects);
        for (int i = 0; i < kObjects; ++i) {
            git_blob_create_from_buffer(&ids[i], repository, contents[i].data(), contents[i].size());
            git_blob *blob = nullptr;
            // Creating a blob in libgit2 yields only its id, while gBlobCreate hands back a blob
            // object. The lookup makes this loop produce and free one too, so that both sides do
            // comparable work.
            git_blob_lookup(&blob, repository, &ids[i]);
            git_blob_free(blob);
        }
        // The second pass fetches every object again by its id, as LibraryObjects does, which is
        // why the item count is twice kObjects.
        for (const git_oid &id : ids) {
            git_blob *blob = nullptr;
            git_blob_lookup(&blob, repository, &id);
            benchmark::DoNotOptimize(git_blob_rawcontent(blob));
            git_blob_free(blob);
        }
        git_repository_free(repository);
        RemoveFolder(folder);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * 2);
}

// Both sides run alternately so that disk caches favour neither.
BENCHMARK(TablePutGet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LevelDbPutGet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LibraryObjects)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LibGit2Objects)->Unit(benchmark::kMillisecond)->Iterations(5);

// libgit2 must be initialised before any other call to it, and LibGit2Objects does not do so
// itself. This static object does it before main runs the benchmarks and shuts the library down at
// exit.
struct LibGit2 {
    LibGit2() { git_libgit2_init(); }
    ~LibGit2() { git_libgit2_shutdown(); }
} libgit2;

} // namespace
