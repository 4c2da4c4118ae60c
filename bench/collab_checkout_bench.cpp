// Checking out a project of 200 collaborative drawings from a live
// zorserver on loopback: the plug-in's checkout (CProjectMgr under its
// driven progress dialog, as the project list runs it) against the
// library's checkout alone (gCommandBuild) and against `git clone` of the
// same repository over `git daemon`, in the same run. The library's
// checkout is measured alone and with the revision log the plug-in's
// checkout downloads after it.
//
// Each drawing is a DWX file with 100 object records in its own table.
// ZOR_BENCH_DIR sets the scratch folder's parent (/tmp by default).
#include <fcntl.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../zorcollab/tests/LiveServer.h"
#include "core/Collab.h"
#include "core/Loopback.h"
#include "core/ResourceScope.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "mfc/DialogDriver.h"
#include "projects/ProjectMgr.h"
#include "win/Text.h"
#include "zor/command.h"
#include "zor/drawing.h"
#include "zor/global.h"
#include "zor/login.h"
#include "zor/pathspec.h"
#include "zor/repository.h"
#include "zor/revision.h"
#include "zor/shell.h"
#include "zor/table.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that both git
// processes inherit the environment, including the variables setUp sets.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Also the items counted per iteration and the number of .dwx files a clone has to contain, so
// seeding, rate and check change together.
const int kDrawings = 200;
const int kObjects = 100;

// The defaults mean "not started": a null server tells setUp to do its work, and a daemon of -1
// tells main there is no process to stop. round only grows, across all four benchmarks.
struct Bench {
  fs::path scratch;
  LiveServer* server = nullptr;
  pid_t daemon = -1;
  int daemonPort = 0;
  int round = 0;
  std::wstring url;
};

// Makes the empty record only and starts nothing, so main can call it for the teardown even when
// no benchmark has run setUp.
Bench& bench() {
  static Bench* instance = new Bench;
  return *instance;
}

// Frees the two slices it makes and leaves the key alone. The value is stored by its length,
// without a terminating zero.
void put(gTable* table, const gDwxKey* key, const std::string& text) {
  gSlice* stored = gDwxKeyToSlice(key);
  gSlice* value = gSliceNew(text.data(), text.size());
  gTablePut(table, stored, value);
  gSliceFree(stored);
  gSliceFree(value);
}

// A drawing as the drawing writer leaves it: its parts and objects, each a
// record in a table of its own that knows the file's path.
void addDrawing(gRepository* copy, const fs::path& folder, const std::string& path) {
  gTable* table = gTableRand(copy);
  gDrawing* drawing = gDrawingNew(nullptr, nullptr);
  // The drawing and its table are tied both ways before any part is added: the drawing carries the
  // table's id, and the table carries the drawing's path relative to the working copy.
  gDrawingTableIdSet(drawing, gTableId(table));
  gDrawingTableBackwardRefSet(table, nullptr, qvwin::wide(path).c_str());
  put(table, gDrawingHeaderSet(drawing, table), "header");
  put(table, gDrawingSummarySet(drawing, table), "summary");
  put(table, gDrawingDSSet(drawing, table), "ds");
  put(table, gDrawingEduDataSet(drawing, table), "edu");
  // Handles run from 1 to 100. The record of handle 7 is "record 7" and 120 filling characters,
  // 128 bytes in all, so records differ within a drawing.
  for (int64_t handle = 1; handle <= kObjects; ++handle)
    put(table, gDrawingObjectAdd(drawing, table, handle),
        "record " + std::to_string(handle) + std::string(120, 'x'));
  fs::create_directories((folder / path).parent_path());
  gDrawingWrite(drawing, qvwin::wide((folder / path).string()).c_str());
  gDrawingFree(drawing);
  gTableFree(table);
}

// The host, the library and a server holding rerir/drawings, once; git
// daemon serving the server's repositories folder.
bool setUp() {
  Bench& b = bench();
  // The benchmark library may call a benchmark function several times while it settles the
  // iteration count. Later calls find the server set and reuse it.
  if (b.server)
    return b.server->started();
  const char* base = getenv("ZOR_BENCH_DIR");
  // mkdtemp writes the final name over the X's, so the pattern has to be a modifiable string. The
  // variables set next point into this folder and come before the host and the library start.
  std::string pattern = std::string(base ? base : "/tmp") + "/zorcollab-checkout-XXXXXX";
  b.scratch = mkdtemp(pattern.data());
  setenv("QV_HOME", (b.scratch / "qv").c_str(), 1);
  setenv("APPDATA", (b.scratch / "appdata").c_str(), 1);
  setenv("XDG_DATA_HOME", (b.scratch / "data").c_str(), 1);
  QvHost::instance().startUp();
  if (!gGlobalInit(nullptr, nullptr))
    return false;
  qvmfc::setDialogDriver(L"ZOR Explorer: Progress", [](CDialog& shown) { qvmfc::clickControl(shown, L"2"); });
  b.server = new LiveServer((b.scratch / "server").string());
  if (!b.server->started() || !b.server->createRepository(L"rerir", L"drawings"))
    return false;
  b.url = b.server->url() + L"/repos/rerir/drawings";
  gLoginInfoSet(L"rerir", nullptr, loginCode(L"rerir").c_str());
  // The plug-in's checkout logs in with the login saved for the server.
  gCookieWriteRaw(b.server->url().c_str(), L"server", L"rerir", L"rerir");
  // A working copy that serves only to fill the repository: it is checked out, given the drawings
  // and committed. The benchmarks use folders of their own.
  const fs::path seed = b.scratch / "seed";
  if (!gRepositoryCheckout(b.url.c_str(), qvwin::wide(seed.string()).c_str(), nullptr, nullptr, nullptr))
    return false;
  gRepository* copy = gRepositoryOpen(qvwin::wide(seed.string()).c_str());
  // Spreads the drawings over ten folders of twenty: drawing 137 becomes floor7/plan137.dwx.
  for (int i = 0; i < kDrawings; ++i)
    addDrawing(copy, seed, "floor" + std::to_string(i % 10) + "/plan" + std::to_string(i) + ".dwx");
  gPathSpec* spec = gPathSpecNewMulti(0, nullptr, 0);
  bool committed = gShellAdd(copy, spec) && gShellCommit(copy, spec, L"rerir", L"200 drawings");
  gPathSpecFree(spec);
  gRepositoryFree(copy);
  if (!committed)
    return false;

  b.daemonPort = zorcollab::freeLoopbackPort();
  const std::string repos = "--base-path=" + (b.scratch / "server" / "repos").string();
  const std::string port = "--port=" + std::to_string(b.daemonPort);
  std::vector<const char*> argv{"git",  "daemon",          "--export-all", "--reuseaddr", "--listen=127.0.0.1",
                                "--informative-errors", repos.c_str(), port.c_str(), nullptr};
  // The readiness probes below connect and hang up, which the daemon
  // reports on its error output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // posix_spawnp returns an error number instead of setting errno, so anything but 0 is a failure.
  // A daemon that starts and then exits is caught by the probes below.
  const int spawned =
      posix_spawnp(&b.daemon, "git", &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0)
    return false;
  // Waits up to 500 times 10 ms, about 5 seconds plus the probes, and stops at the first accepted
  // connection. A last probe after the loop gives the result.
  for (int i = 0; i < 500 && !zorcollab::acceptsConnections("127.0.0.1", b.daemonPort); ++i)
    usleep(10000);
  return zorcollab::acceptsConnections("127.0.0.1", b.daemonPort);
}

// Returns a path not used before, such as copies/git7, without creating it. The number comes from
// the shared round, so a checkout never lands in an earlier one's folder.
fs::path nextFolder(const char* kind) {
  Bench& b = bench();
  return b.scratch / "copies" / (std::string(kind) + std::to_string(++b.round));
}

void PluginCheckout(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no server");
    return;
  }
  zorcollab::CResourceScope scope;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path root = nextFolder("plugin");
    fs::create_directories(root);
    std::ofstream(root / "sample.conf") << "{}";
    // Written before the manager is made, so that WorkPath already names this round's root when
    // the checkout starts.
    CQdUiRegistryWriteAccess(HKEY_CURRENT_USER, L"Software\\OrbelCAD\\R1\\ZorClient\\")
        .SetString(L"WorkPath", qvwin::wide(root.string()).c_str());
    auto* manager = new CProjectMgr;
    state.ResumeTiming();
    CProject* project = manager->checkoutProject(bench().url, L"", nullptr);
    // Stops the clock before the result is looked at. The manager is deleted before its root is
    // removed, and neither is counted as checkout time.
    state.PauseTiming();
    if (!project)
      state.SkipWithError("checkout failed");
    delete manager;
    fs::remove_all(root);
    state.ResumeTiming();
  }
  // Counts drawings and not checkouts, so items per second is comparable between the four
  // benchmarks.
  state.SetItemsProcessed(state.iterations() * kDrawings);
}

void LibraryCheckout(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no server");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = nextFolder("library");
    const std::wstring work = qvwin::wide(folder.string()) + L"/";
    state.ResumeTiming();
    bool built = gCommandBuild(work.c_str(), bench().url.c_str(), nullptr, nullptr, nullptr);
    // Disconnecting takes the same work path as the build, slash included, and belongs to the
    // measured time. It runs whether or not the build succeeded, which is why the result is kept
    // and tested later.
    gCommandDisconnect(work.c_str());
    state.PauseTiming();
    if (!built)
      state.SkipWithError("checkout failed");
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDrawings);
}

// The library's checkout followed by the revision log the plug-in's
// checkout downloads: what the plug-in adds besides.
void LibraryCheckoutAndLog(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no server");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = nextFolder("log");
    const std::wstring work = qvwin::wide(folder.string()) + L"/";
    state.ResumeTiming();
    bool built = gCommandBuild(work.c_str(), bench().url.c_str(), nullptr, nullptr, nullptr);
    gRevSpec* spec = gRevSpecNew();
    // The list is freed as soon as it arrives; what counts is fetching it. This row less
    // LibraryCheckout is roughly the cost of the log.
    gRevListFree(gCommandLog(work.c_str(), spec));
    gRevSpecFree(spec);
    gCommandDisconnect(work.c_str());
    state.PauseTiming();
    if (!built)
      state.SkipWithError("checkout failed");
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDrawings);
}

void GitClone(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no server");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = nextFolder("git");
    const std::string source = "git://127.0.0.1:" + std::to_string(bench().daemonPort) + "/rerir/drawings";
    std::vector<const char*> argv{"git", "clone", "-q", source.c_str(), folder.c_str(), nullptr};
    state.ResumeTiming();
    // The time covers starting the git process and waiting for its end, while the library's
    // checkout runs inside this process. status stays -1 if the spawn fails, so the check below
    // reports that too.
    pid_t child = -1;
    int status = -1;
    if (posix_spawnp(&child, "git", nullptr, nullptr, const_cast<char* const*>(argv.data()), environ) == 0)
      waitpid(child, &status, 0);
    state.PauseTiming();
    // An exit status of 0 is not enough: the clone must hold all 200 drawings. The error code lets
    // a folder that was never made count as 0 drawings instead of throwing.
    int drawings = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
      drawings += entry.path().extension() == ".dwx";
    if (status != 0 || drawings != kDrawings)
      state.SkipWithError("git clone failed");
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDrawings);
}

BENCHMARK(PluginCheckout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(LibraryCheckout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(LibraryCheckoutAndLog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(GitClone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Bench& b = bench();
  // The daemon is stopped and reaped before the server goes, since it serves that server's
  // folders. With no setup done, its -1 and the empty scratch path make both steps fall away.
  if (b.daemon > 0) {
    kill(b.daemon, SIGTERM);
    waitpid(b.daemon, nullptr, 0);
  }
  delete b.server;
  b.server = nullptr;
  gLoginInfoClear();
  gGlobalCleanup();
  QvHost::instance().shutDown();
  if (!b.scratch.empty())
    fs::remove_all(b.scratch);
  return 0;
}
