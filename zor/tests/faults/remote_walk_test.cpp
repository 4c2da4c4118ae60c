// The collaboration road walked over its failure points: a remote commit
// (the push), an update from a live server, and the server's write routes.
// The server runs on a thread of this program, so that its file calls and
// allocations count on the same switch as the client's: each one of both
// ends fails in turn. After every failed run the working copy and the
// server's repositories must each be as before or as completed, and git's
// fsck must find both ends whole.
#include <gtest/gtest.h>
#include <git2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "faults/walk.h"
#include "fixtures/granting_rights.h"
#include "network/http/repositories.h"
#include "network/serve.h"
#include "server/server_support.h"
#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/login.h"
#include "zor/pathspec.h"
#include "zor/server.h"
#include "zor/shell.h"
#include "zor/table.h"
#include "zor/tag.h"
#include "zor/tree.h"

namespace fs = std::filesystem;

namespace {

// File calls and allocations walked per operation at most; more are walked
// evenly spread. Each run talks to the server over HTTP, so a walk of every
// call of a push (some 600) would take minutes.
const uint64_t kRoadFileCap = 50, kRoadAllocationCap = 25;
const uint64_t kRouteFileCap = 12, kRouteAllocationCap = 8;
const wchar_t kUser[] = L"walker";
const char kLogin[] = "X-ZOR-USER: walker\r\nX-ZOR-CODE: any\r\n";

// One server for every walk of the suite. Its repositories are the run
// folder of the template "repos": each run starts them afresh, and the
// server opens a repository per request.
class RemoteWalks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(gGlobalInit(nullptr, nullptr));
        char pattern[] = "/tmp/zorroad.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(xRunFolderOf(repos()));
        port_ = FreePort();
        std::string configuration = "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":" +
                                    std::to_string(port_) + "},\"path\":{\"root\":\"" + root_ + "\",\"repos\":\"" +
                                    xRunFolderOf(repos()) + "\"}}";
        server_ = std::thread([configuration] {
            gThreadInit();
            gJson *document = gJsonReadTextual(Widen(configuration).c_str());
            xServerServe(document, xGrantingRights(kUser));
            gJsonFree(document);
            gThreadCleanup();
        });
        // Served once a connection is taken; a start that failed ends the
        // thread and the wait with it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Exchange(port_, "GET", "/repos").ok && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(Exchange(port_, "GET", "/repos").ok) << "the server did not start";
        gLoginInfoSet(kUser, nullptr, L"any");
    }
    static void TearDownTestSuite()
    {
        gLoginInfoClear();
        gServerShutdown();
        if (server_.joinable())
            server_.join();
        fs::remove_all(root_);
        gGlobalCleanup();
    }

    // The server's ann/plan with a file on master, a side branch and a
    // tag, and a working copy of it; the templates are taken after the
    // test's own setup, in walk().
    void SetUp() override
    {
        xRepositoryForget(Widen(xRunFolderOf(repos())).c_str());
        for (const std::string &folder : {repos(), xRunFolderOf(repos()), copy(), other()})
            fs::remove_all(folder);
        gRepository *server = gRepositoryInit(Widen(xRunFolderOf(repos()) + "/ann/plan").c_str(), true);
        ASSERT_NE(server, nullptr);
        gTreeBuilder *builder = gTreeBuilderNew(server, nullptr);
        gBlob *blob = gBlobCreate(server, "first", 5);
        ASSERT_TRUE(blob && gTreeBuilderInsert(builder, L"notes.txt", gBlobId(blob)));
        gTree *tree = gTreeBuilderWrite(builder, server);
        gCommit *commit = tree ? gCommitCreate(server, L"refs/heads/master", L"maker", L"first", tree) : nullptr;
        ASSERT_NE(commit, nullptr);
        head_ = Narrow(gOidToStr(gCommitId(commit)));
        gBranch *side = gBranchCreate(server, L"side", commit, true);
        gTag *tag = gTagCreate(server, L"v1", commit, L"maker", L"release", nullptr, true);
        EXPECT_TRUE(side && tag);
        gTagFree(tag);
        gBranchFree(side);
        gCommitFree(commit);
        gTreeFree(tree);
        gBlobFree(blob);
        gTreeBuilderFree(builder);
        gRepositoryFree(server);
        ASSERT_TRUE(checkOut(copy())) << Narrow(gErrorDetail());
    }

    static std::string repos() { return root_ + "/repos"; }
    static std::string copy() { return root_ + "/copy"; }
    static std::string other() { return root_ + "/other"; }
    static std::wstring url() { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/repos/ann/plan"; }

    static bool checkOut(const std::string &folder)
    {
        return gRepositoryCheckout(url().c_str(), Widen(folder).c_str(), nullptr, nullptr, nullptr);
    }

    // A drawing as the drawing writer leaves it, its records in a table of
    // its own, and a changed file beside it.
    static void changeIn(const std::string &folder, const std::string &drawingPath, const std::string &notes)
    {
        gRepository *repository = gRepositoryOpen(Widen(folder).c_str());
        gTable *table = gTableRand(repository);
        ASSERT_NE(table, nullptr);
        gDrawing *drawing = gDrawingNew(nullptr, nullptr);
        gDrawingTableIdSet(drawing, gTableId(table));
        EXPECT_TRUE(gDrawingTableBackwardRefSet(table, nullptr, Widen(drawingPath).c_str()));
        auto put = [table](const gDwxKey *key, const std::string &text) {
            gSlice *stored = gDwxKeyToSlice(key);
            gSlice *value = gSliceNew(text.data(), text.size());
            EXPECT_TRUE(gTablePut(table, stored, value));
            gSliceFree(stored);
            gSliceFree(value);
        };
        put(gDrawingHeaderSet(drawing, table), "header");
        put(gDrawingSummarySet(drawing, table), "summary");
        put(gDrawingDSSet(drawing, table), "ds");
        for (int64_t handle = 1; handle <= 3; ++handle)
            put(gDrawingObjectAdd(drawing, table, handle), "record " + std::to_string(handle));
        fs::create_directories(fs::path(folder + "/" + drawingPath).parent_path());
        EXPECT_TRUE(gDrawingWrite(drawing, Widen(folder + "/" + drawingPath).c_str()));
        std::ofstream(folder + "/notes.txt", std::ios::binary) << notes;
        gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
        EXPECT_TRUE(gShellAdd(repository, spec));
        gPathSpecFree(spec);
        gDrawingFree(drawing);
        gTableFree(table);
        gRepositoryFree(repository);
    }

    static bool commitAll(gRepository *repository)
    {
        gPathSpec *spec = gPathSpecNewMulti(0, nullptr, 0);
        bool committed = spec && gShellCommit(repository, spec, kUser, L"a drawing");
        gPathSpecFree(spec);
        return committed;
    }

    // Walks the operation with the working copy and the server's
    // repositories as the test's first walk finds them as the templates.
    void walk(const char *name, const Operation &operation, uint64_t fileCap, uint64_t allocationCap)
    {
        if (!fs::exists(repos()))
            fs::copy(xRunFolderOf(repos()), repos(), fs::copy_options::recursive);
        xExpectWalkSound(name, xWalk(copy(), operation, allocationCap, {repos()}, fileCap));
    }

    static std::string root_;
    static int port_;
    static std::thread server_;
    static std::string head_;
};

std::string RemoteWalks::root_;
int RemoteWalks::port_ = 0;
std::thread RemoteWalks::server_;
std::string RemoteWalks::head_;

// The commit updates first: on a copy updated already that step leaves
// the copy as it was, so a failure after it must too.
TEST_F(RemoteWalks, RemoteCommit)
{
    gRepository *mine = gRepositoryOpen(Widen(copy()).c_str());
    ASSERT_TRUE(gShellUpdate(mine, nullptr, nullptr)) << Narrow(gErrorDetail());
    gRepositoryFree(mine);
    changeIn(copy(), "plans/floor.dwx", "second");
    walk("remote commit", commitAll, kRoadFileCap, kRoadAllocationCap);
}

TEST_F(RemoteWalks, Update)
{
    ASSERT_TRUE(checkOut(other()));
    changeIn(other(), "plans/floor.dwx", "theirs");
    gRepository *theirs = gRepositoryOpen(Widen(other()).c_str());
    ASSERT_TRUE(commitAll(theirs)) << Narrow(gErrorDetail());
    gRepositoryFree(theirs);
    walk("update", [](gRepository *repository) { return gShellUpdate(repository, nullptr, nullptr); }, kRoadFileCap,
         kRoadAllocationCap);
}

// The server's write routes a push does not take, each with a request that
// succeeds when nothing fails.
TEST_F(RemoteWalks, WriteRoutes)
{
    static const struct Route {
        const char *name, *method, *path;
        std::string body;
    } routes[] = {
        {"branch create", "POST", "/repos/ann/plan/branches",
         "{\"query\":{\"name\":\"work\",\"force\":false,\"target\":{\"type\":\"direct\",\"value\":\"" + head_ +
             "\"}}}"},
        {"branch delete", "DELETE", "/repos/ann/plan/branches/side", ""},
        {"tag create", "POST", "/repos/ann/plan/tags",
         "{\"query\":{\"name\":\"v2\",\"tagger\":\"ann\",\"message\":\"second\",\"target\":\"" + head_ + "\"}}"},
        {"tag delete", "DELETE", "/repos/ann/plan/tags/v1", ""},
        {"folder create", "POST", "/repos/ann/plan/rms",
         "{\"query\":{\"target\":\"directories\",\"name\":\"create\",\"args\":{\"path\":\"Plans\",\"ref\":\"HEAD\"}}}"},
        {"repository create", "POST", "/repos", "{\"query\":{\"owner\":\"bob\",\"name\":\"extra\"}}"},
        {"repository rename", "POST", "/repos/ann/plan", "{\"query\":{\"newname\":\"renamed\"}}"},
        {"repository delete", "DELETE", "/repos/ann/plan", ""},
    };
    static const Route *current;
    for (const Route &route : routes) {
        current = &route;
        walk(route.name,
             [](gRepository *) {
                 RawReply reply = Exchange(port_, current->method, current->path, current->body, kLogin);
                 return reply.ok && reply.status == 200;
             },
             kRouteFileCap, kRouteAllocationCap);
    }
}

} // namespace
