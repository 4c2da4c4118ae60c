// The server that the walks of the collaboration road talk to: it runs on
// a thread of the walk program, so that its file calls and allocations
// count on the same switch as the client's. Its repositories are the run
// folder of the template "repos": each run starts them afresh, and the
// server opens a repository per request.
#ifndef ZOR_TESTS_FAULTS_ROAD_SERVER_H
#define ZOR_TESTS_FAULTS_ROAD_SERVER_H

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "faults/walk.h"
#include "network/http/repositories.h"
#include "network/serve.h"
#include "server/server_support.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/login.h"
#include "zor/rights.h"
#include "zor/server.h"
#include "zor/tag.h"
#include "zor/tree.h"

class RoadWalks : public ::testing::Test {
protected:
    // The library started and the suite's folder made; the server is
    // started by the suite, which may first place what it needs there.
    static void prepareSuite()
    {
        ASSERT_TRUE(gGlobalInit(nullptr, nullptr));
        char pattern[] = "/tmp/zorroad.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(xRunFolderOf(repos()));
    }
    // Serves with the rights table given; auth, when not empty, is the
    // configuration's "auth" object.
    static void serve(gAuthService *rights, const std::string &auth = "")
    {
        port_ = FreePort();
        std::string configuration = "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":" +
                                    std::to_string(port_) + "},\"path\":{\"root\":\"" + root_ + "\",\"repos\":\"" +
                                    xRunFolderOf(repos()) + "\"}" + (auth.empty() ? "" : ",\"auth\":" + auth) + "}";
        server_ = std::thread([configuration, rights] {
            gThreadInit();
            gJson *document = gJsonReadTextual(Widen(configuration).c_str());
            xServerServe(document, rights);
            gJsonFree(document);
            gThreadCleanup();
        });
        // Served once a connection is taken; a start that failed ends the
        // thread and the wait with it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Exchange(port_, "GET", "/repos").ok && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(Exchange(port_, "GET", "/repos").ok) << "the server did not start";
    }
    static void TearDownTestSuite()
    {
        gLoginInfoClear();
        gServerShutdown();
        if (server_.joinable())
            server_.join();
        std::filesystem::remove_all(root_);
        gGlobalCleanup();
    }

    // The server's ann/plan with a file on master, a side branch and a
    // tag, and a working copy of it; the templates are taken after the
    // test's own setup, in walk().
    void SetUp() override
    {
        xRepositoryForget(Widen(xRunFolderOf(repos())).c_str());
        for (const std::string &folder : {repos(), xRunFolderOf(repos()), copy(), other()})
            std::filesystem::remove_all(folder);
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

    // Walks the operation with the working copy and the server's
    // repositories as the test's first walk finds them as the templates.
    static void walk(const char *name, const Operation &operation, uint64_t fileCap, uint64_t allocationCap,
                     const std::vector<WalkStore> &stores = {})
    {
        if (!std::filesystem::exists(repos()))
            std::filesystem::copy(xRunFolderOf(repos()), repos(), std::filesystem::copy_options::recursive);
        xExpectWalkSound(name, xWalk(copy(), operation, allocationCap, {repos()}, fileCap, stores));
    }

    inline static std::string root_;
    inline static int port_ = 0;
    inline static std::thread server_;
    inline static std::string head_;
};

#endif
