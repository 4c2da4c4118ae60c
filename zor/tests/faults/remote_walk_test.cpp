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

#include "faults/road_server.h"
#include "fixtures/granting_rights.h"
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
const uint64_t kCheckoutFileCap = 24, kCheckoutAllocationCap = 12;
const wchar_t kUser[] = L"walker";
const char kLogin[] = "X-ZOR-USER: walker\r\nX-ZOR-CODE: any\r\n";

// One server for every walk of the suite, on a rights table that grants
// the walker everything.
class RemoteWalks : public RoadWalks {
protected:
    static void SetUpTestSuite()
    {
        prepareSuite();
        serve(xGrantingRights(kUser));
        gLoginInfoSet(kUser, nullptr, L"any");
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
};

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

// The first step of the road: a working copy made from the server, in a
// folder of its own that each run starts empty. A failed checkout leaves
// no working copy there (what a failed removal sets aside is none), a
// successful one the copy a checkout makes when nothing fails; lock files
// left go with the recovery, as for every working copy walked.
TEST_F(RemoteWalks, Checkout)
{
    const std::string clones = root_ + "/clones";
    fs::remove_all(clones);
    fs::create_directories(clones);
    // The branches' tip gets a parent no working copy makes itself: a new
    // copy's own first commit is the server's first when both are made in
    // the same second, and a copy would then hold the tip's parent by
    // chance, unlike the copies made in other seconds.
    gRepository *served = gRepositoryOpenBare(Widen(xRunFolderOf(repos()) + "/ann/plan").c_str());
    gTree *tree = served ? gTreeByref(served, L"refs/heads/master") : nullptr;
    gCommit *tip = tree ? gCommitCreate(served, L"refs/heads/master", L"maker", L"second", tree) : nullptr;
    gBranch *side = tip ? gBranchCreate(served, L"side", tip, true) : nullptr;
    EXPECT_NE(side, nullptr);
    gBranchFree(side);
    gCommitFree(tip);
    gTreeFree(tree);
    gRepositoryFree(served);
    fs::copy(xRunFolderOf(repos()), repos(), fs::copy_options::recursive);
    WorkState server = xCaptureRepositories(repos());
    ASSERT_TRUE(checkOut(root_ + "/whole"));
    WorkState completed = xCaptureState(root_ + "/whole");
    completed.parts.erase("locks");
    static std::string target;
    target = xRunFolderOf(clones) + "/plan";
    FsckOnce fsck;
    auto judge = [&](const std::string &, bool done) -> std::string {
        WorkState ends = xCaptureRepositories(xRunFolderOf(repos()));
        if (!(ends == server))
            return "the server's repositories changed:" + ends.differences(server);
        if (!fs::exists(target))
            return done ? "success reported, but there is no working copy" : "";
        WorkState made = xCaptureState(target);
        made.parts.erase("locks");
        if (!(made == completed))
            return std::string(done ? "success reported, but" : "a failed checkout left a working copy:") +
                   made.differences(completed);
        return xRecoversWhole(target, fsck);
    };
    xExpectWalkSound("checkout", xWalkJudged(copy(), [](gRepository *) { return checkOut(target); },
                                             kCheckoutAllocationCap, judge, {repos(), clones}, kCheckoutFileCap));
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

// The folder routes that change what a folder holds, on a folder Docs/Old
// that the route making folders made.
TEST_F(RemoteWalks, FolderRoutes)
{
    auto ask = [](const std::string &name, const std::string &args) {
        return "{\"query\":{\"target\":\"directories\",\"name\":\"" + name + "\",\"args\":{" + args +
               ",\"ref\":\"HEAD\"}}}";
    };
    RawReply made = Exchange(port_, "POST", "/repos/ann/plan/rms", ask("create", "\"path\":\"Docs/Old\""), kLogin);
    ASSERT_EQ(made.status, 200) << made.body;
    static const struct Route {
        const char *name;
        std::string body;
    } routes[] = {
        {"folder delete", ask("delete", "\"path\":\"Docs\"")},
        {"folder rename", ask("rename", "\"path\":\"Docs/Old\",\"newname\":\"New\"")},
    };
    static const Route *current;
    for (const Route &route : routes) {
        current = &route;
        walk(route.name,
             [](gRepository *) {
                 RawReply reply = Exchange(port_, "POST", "/repos/ann/plan/rms", current->body, kLogin);
                 return reply.ok && reply.status == 200;
             },
             kRouteFileCap, kRouteAllocationCap);
    }
}

} // namespace
