// The remote's operations against a live server: batches of table rows,
// packs of bounded size, the search for the commits the server lacks, and
// the server's references.
#include <string>
#include <vector>

#include "repository_support.h"
#include <filesystem>

#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/i18n.h"
#include "zor/pathspec.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/login.h"
#include "zor/object.h"
#include "zor/remote.h"
#include "zor/stream.h"
#include "zor/table.h"
#include "zor/tree.h"

namespace {

// Every remote of a test counts what goes through its table.
struct Counts {
    // The packs are kept as one length for each download, so that a test can check both the number
    // of packs and how the objects were shared out.
    int exists = 0;
    std::vector<uint64_t> packs;
};
// This has to be global, because the class table takes plain functions that cannot carry a pointer
// to the test. SetUp clears it, since it outlives each test.
Counts counts;

// Counts the question and passes it on, so the server is still asked for real.
int countedExists(gRemote *remote, const gOid *id)
{
    ++counts.exists;
    return gHttpRemoteObjectExists(remote, id);
}

bool countedPack(gRemote *remote, gOidList *ids)
{
    counts.packs.push_back(gOidListLength(ids));
    return gHttpRemoteDownloadPack(remote, ids);
}

// Gives each test an empty local repository and a remote that points at the live server's
// ann/plan. Two entries of the remote's class table are replaced by the counting functions above.
class RemoteTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        counts = Counts();
        // The login is set before the remote is created, and TearDown clears it again, because it
        // belongs to the process and not to the remote.
        gLoginInfoSet(L"writer", nullptr, Widen(kUserCode).c_str());
        local_ = Repository(gRepositoryInit(Widen(root() + "/local").c_str(), false));
        ASSERT_TRUE(local_);
        std::wstring url = L"http://127.0.0.1:" + std::to_wstring(port()) + L"/repos/ann/plan";
        remote_ = gRemoteCreate(local_.get(), url.c_str());
        ASSERT_NE(remote_, nullptr) << Narrow(gErrorDetail());
        // Batches of tens of thousands of keys take the sanitized server long on a busy machine.
        gRemoteSetTimeout(remote_, 100000);
        // The table is copied before it is changed, so the library's own table keeps its functions
        // for other remotes.
        klass_ = *gHttpRemoteClass();
        klass_.objectExists = countedExists;
        klass_.downloadPack = countedPack;
        // From here on the remote points into this fixture, so it must be closed before the
        // fixture goes away.
        remote_->klass = &klass_;
    }
    void TearDown() override
    {
        // The remote was created in the local repository and is closed before it. A test that
        // replaces remote_ must leave an open one here.
        gRemoteClose(remote_);
        local_.reset();
        gLoginInfoClear();
        RepositoryTest::TearDown();
    }

    // The number fills both parts of the key, so each n gives a different key. The caller owns the
    // slice.
    static gSlice *Key(uint64_t n)
    {
        gDwxKey key = {n, static_cast<int64_t>(n)};
        return gDwxKeyToSlice(&key);
    }
    static gSliceList *Keys(uint64_t count)
    {
        gSliceList *keys = gSliceListNew();
        for (uint64_t n = 1; n <= count; ++n)
            gSliceListPush(keys, Key(n));
        return keys;
    }
    // Rows n -> "v<n>" for the keys 1 to count, stored in one import.
    static void Fill(gTable *table, uint64_t count)
    {
        // Collects all rows in a temporary stream first, so that the table gets them in a single
        // import.
        gStream *rows = gTempStream();
        for (uint64_t n = 1; n <= count; ++n) {
            gSlice *key = Key(n);
            std::string text = "v" + std::to_string(n);
            gSlice *value = gSliceNew(text.data(), text.size());
            gSliceWriteOctet(key, rows);
            gSliceWriteOctet(value, rows);
            gSliceFree(key);
            gSliceFree(value);
        }
        // A count of zero ends the rows, just as it ends the body of a push. The stream must then
        // be rewound, since writing has left it at its end.
        gStreamWrUInt32(rows, 0);
        gStreamRewind(rows);
        // A failed assertion leaves only this function and not the test that called it, so that
        // test goes on with an empty table.
        ASSERT_TRUE(gTableImport(table, rows));
        gStreamFree(rows);
    }
    // The tag counter of the server's table: the server adds one for every
    // pull and push it serves.
    uint64_t ServerTag(const gOid *id)
    {
        // The repository is opened anew for each reading. Tests compare readings taken before and
        // after a call to learn how many requests it made.
        Repository server = Open();
        gTable *table = gTableByid(server.get(), id);
        uint64_t tag = gTableTagGet(table);
        gTableFree(table);
        return tag;
    }

    Repository local_;
    gRemote *remote_ = nullptr;
    gRemoteClass klass_{};
};

TEST_F(RemoteTest, TablePullsGoInBatchesOfFiftyThousandKeys)
{
    gOid id;
    gOidRand(&id);
    {
        // The block closes this handle on the server's repository before the remote begins its
        // requests.
        Repository server = Open();
        gTable *table = gTableByid(server.get(), &id);
        Fill(table, 120000);
        gTableFree(table);
    }
    // Read after the table is filled, so that only the requests that follow are counted.
    uint64_t before = ServerTag(&id);
    gTable *table = gTableByid(local_.get(), &id);
    gSliceList *keys = Keys(120000);
    ASSERT_TRUE(gRemoteUpdateTable(remote_, table, keys, false)) << Narrow(gErrorDetail());
    EXPECT_EQ(ServerTag(&id), before + 3) << "50,000, 50,000 and 20,000 keys";
    // The last key lies in the third and shorter batch, so its value shows that the remainder was
    // fetched too.
    gSlice *last = Key(120000);
    gSlice *value = gTableGet(table, last);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gSliceData(value)), gSliceSize(value)), "v120000");
    gSliceFree(value);
    gSliceFree(last);

    // Everything is here now: one request with no keys.
    ASSERT_TRUE(gRemoteUpdateTable(remote_, table, keys, false));
    // The keys held locally are not asked for again, but the one request still raises the server's
    // counter, from three above the start to four.
    EXPECT_EQ(ServerTag(&id), before + 4);
    gSliceListFree(keys);
    gTableFree(table);
}

// The 60,000 rows go out as one batch of 50,000 and one of 10,000. Each push raises the server's
// tag, so the local table must end with the tag of the last reply.
TEST_F(RemoteTest, TablePushesGoInBatchesAndKeepTheLastTag)
{
    gTable *table = gTableRand(local_.get());
    Fill(table, 60000);
    gSliceList *keys = Keys(60000);
    ASSERT_TRUE(gRemoteCommitTable(remote_, table, keys, false)) << Narrow(gErrorDetail());
    // The id is copied out, because the table that holds it is freed before the id is used again.
    gOid id = *gTableId(table);
    uint64_t stored = gTableTagGet(table);
    gSliceListFree(keys);
    gTableFree(table);
    EXPECT_EQ(stored, ServerTag(&id)) << "the tag of the second batch's reply";
    Repository server = Open();
    gTable *served = gTableByid(server.get(), &id);
    // The last key belongs to the second batch, so finding it on the server shows that both
    // arrived.
    gSlice *key = Key(60000);
    EXPECT_TRUE(gTableKeyExist(served, key));
    gSliceFree(key);
    gTableFree(served);
}

TEST_F(RemoteTest, TreeDownloadsGatherSmallObjectsIntoPacksOfSixteenMebibytes)
{
    std::map<std::string, std::string> files;
    // Each file has a letter of its own, which gives 18 different objects. Each is one or two
    // bytes longer than 1 MiB because of the number at its end.
    for (int i = 0; i < 18; ++i)
        files["blob" + std::to_string(i)] = std::string(1 << 20, static_cast<char>('a' + i)) + std::to_string(i);
    // This object alone reaches 16 MiB, so it must not appear in the pack counts.
    files["big"] = std::string(16 << 20, 'z');
    std::string tree = StoreTree(files);
    gOid id;
    ASSERT_TRUE(gOidFromStr(&id, Widen(tree).c_str()));
    ASSERT_TRUE(gRemoteDownloadTree(remote_, &id, gOTypeAny, nullptr)) << Narrow(gErrorDetail());
    uint64_t total = 0;
    for (uint64_t count : counts.packs)
        total += count;
    EXPECT_EQ(total, 18u) << "the 16 MiB object travels alone";
    // Fifteen of the small objects stay below 16 MiB and the sixteenth takes the sum just past it,
    // which closes the first pack. The other two form the second.
    EXPECT_EQ(counts.packs, (std::vector<uint64_t>{16, 2}));

    // A complete tree asks nothing more.
    counts.packs.clear();
    // The list was emptied first, so anything in it afterwards would come from this second call.
    ASSERT_TRUE(gRemoteDownloadTree(remote_, &id, gOTypeAny, nullptr));
    EXPECT_TRUE(counts.packs.empty());
}

// A server line of five commits and a local line of eleven on top of it.
class CommitLine : public RemoteTest {
protected:
    // The server's last commit is brought over together with its tree, since the local commits are
    // built on both. Only the eleven commits added here are unknown to the server.
    void SetUp() override
    {
        RemoteTest::SetUp();
        std::string served;
        for (int i = 0; i < 5; ++i)
            served = CommitFiles({{"f", std::to_string(i)}});
        ASSERT_TRUE(gOidFromStr(&served_, Widen(served).c_str()));
        gObject *base = gRemotePeelObject(remote_, &served_, gOTypeCommit);
        ASSERT_NE(base, nullptr) << Narrow(gErrorDetail());
        ASSERT_TRUE(gRemoteDownloadTree(remote_, gCommitTreeId(base), gOTypeAny, nullptr));
        tip_ = Extend(base, 11, &line_);
        gObjectFree(base);
    }

    // Count commits on the parent (none: a new root) with a file of their
    // own; the tip, and each id newest first into the line.
    gOid Extend(gCommit *parent, int count, std::vector<std::wstring> *line)
    {
        // The parent is duplicated so that the loop can free each commit it leaves behind in the
        // same way, without taking the caller's own.
        gCommit *at = parent ? gObjectDup(parent) : nullptr;
        for (int i = 0; i < count; ++i) {
            std::string text = "local " + std::to_string(i);
            gBlob *blob = gBlobCreate(local_.get(), text.data(), text.size());
            // A root commit has no tree to start from, so its builder begins without one.
            gTree *base = at ? gCommitTree(at) : nullptr;
            gTreeBuilder *builder = gTreeBuilderNew(local_.get(), base);
            // The same file gets a new text each time, so every commit has a tree different from
            // the one before.
            gTreeBuilderInsert(builder, L"local.txt", gBlobId(blob));
            gTree *tree = gTreeBuilderWrite(builder, local_.get());
            gCommit *next = gCommitCreateEx(local_.get(), nullptr, L"ann", L"local", nullptr, tree, at);
            EXPECT_NE(next, nullptr);
            // Inserting at the front turns the order of creation into newest first, which is the
            // order gRemoteMissingCommits is expected to give.
            line->insert(line->begin(), gOidToStr(gCommitId(next)));
            gTreeFree(tree);
            gTreeBuilderFree(builder);
            gTreeFree(base);
            gBlobFree(blob);
            gCommitFree(at);
            at = next;
        }
        // The id is copied before the commit that holds it is freed.
        gOid tip = *gCommitId(at);
        gCommitFree(at);
        return tip;
    }

    // The first-parent depth from the server's commit down to base.
    int DepthOnServer(const gOid *commit, const gOid *base)
    {
        // Steps from parent to parent and counts until base is met, so a commit equal to base
        // gives 0 and one with eleven commits above base gives 11. If the line ends without
        // meeting base the result is -1, which keeps a wrong history apart from a short one.
        Repository server = Open();
        gCommit *at = gCommitByid(server.get(), commit);
        int depth = 0;
        while (at && !gOidIsEqual(gCommitId(at), base)) {
            gCommit *parent = gCommitParent(at);
            gCommitFree(at);
            at = parent;
            ++depth;
        }
        gCommitFree(at);
        return at || !base ? depth : -1;
    }

    gOid served_{}, tip_{};
    std::vector<std::wstring> line_;
};

TEST_F(CommitLine, TheCommitsTheServerLacksAreFoundByBisection)
{
    std::vector<std::wstring> unrelated;
    // This line has a root of its own and shares nothing with the server, so all three of its
    // commits are missing.
    gOid root = Extend(nullptr, 3, &unrelated);
    struct Case {
        const gOid *commit;
        const std::vector<std::wstring> missing;
    } cases[] = {{&tip_, line_}, {&served_, {}}, {&root, unrelated}};
    for (const Case &c : cases) {
        // Reset for every case, because the bound below holds for one search.
        counts.exists = 0;
        gOidList *missing = gRemoteMissingCommits(remote_, c.commit);
        // A commit the server has gives an empty list, not null, so null would mean that the
        // search failed.
        ASSERT_NE(missing, nullptr);
        std::vector<std::wstring> ids;
        for (uint64_t i = 0; i < gOidListLength(missing); ++i)
            ids.push_back(gOidToStr(gOidListEntry(missing, i)));
        EXPECT_EQ(ids, c.missing) << "newest first";
        // Asking commit by commit from the tip would take twelve questions for the line of eleven:
        // eleven absent and then one present. The bound of five therefore rules that out.
        EXPECT_LE(counts.exists, 5) << "about log2 of the line's length";
        gOidListFree(missing);
    }
}

TEST_F(CommitLine, RevisionsArePublishedOneByOneOrSquashed)
{
    // The squashed push goes first. It adds a single new commit on top of served_, so the eleven
    // local ones are still unknown to the server when the second pass publishes them one by one.
    for (bool squash : {true, false}) {
        gOid published;
        ASSERT_TRUE(gRemotePushRevisions(&published, remote_, &tip_, squash)) << Narrow(gErrorDetail());
        EXPECT_EQ(DepthOnServer(&published, &served_), squash ? 1 : 11);
        Repository server = Open();
        gCommit *commit = gCommitByid(server.get(), &published);
        ASSERT_NE(commit, nullptr);
        gCommit *local = gCommitByid(local_.get(), &tip_);
        // The trees must be equal in both passes, so squashing may shorten the history but not
        // change the files.
        EXPECT_TRUE(gOidIsEqual(gCommitTreeId(commit), gCommitTreeId(local))) << "the newest tree";
        gCommitFree(local);
        gCommitFree(commit);
    }
    // Nothing is missing any more: the local tip itself is published.
    gOid published;
    // The commit given here is one the server already has, so no new one is made and the same id
    // comes back.
    ASSERT_TRUE(gRemotePushRevisions(&published, remote_, &served_, false));
    EXPECT_TRUE(gOidIsEqual(&published, &served_));
}

TEST_F(RemoteTest, ObjectQuestionsTellAbsentFromFailed)
{
    gOid absent;
    gOidRand(&absent);
    EXPECT_EQ(gRemoteObjectExists(remote_, &absent), 0);
    gOid stored;
    ASSERT_TRUE(gOidFromStr(&stored, Widen(StoreBlob("x")).c_str()));
    EXPECT_EQ(gRemoteObjectExists(remote_, &stored), 1);
    // The question after this is about the object that was just found, so only the stopped server
    // can explain the change from 1 to -1.
    Stop();
    EXPECT_EQ(gRemoteObjectExists(remote_, &stored), -1);
}

} // namespace

namespace {

TEST_F(RemoteTest, ARemoteNeedsAnOriginAndAnAnonymousOneCleansUp)
{
    // This repository never had a remote created in it, so opening one without a name has no
    // origin to fall back on.
    Repository bare(gRepositoryInit(Widen(root() + "/alone").c_str(), false));
    EXPECT_EQ(gRemoteOpen(bare.get(), nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_STREQ(gErrorMsg(), gI18nTextLookup(gI18nCurrentLang(), L"odb.eNoRemoteSpecified"));
    // The fixture's remote belongs to a named repository and must refuse a redirect; only the
    // anonymous one below accepts it.
    EXPECT_FALSE(gRemoteRedirectAnonymous(remote_, L"http://127.0.0.1:1/repos/a/b"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);

    gRemote *anonymous = gRemoteAnonymous(gRemoteUrl(remote_), nullptr);
    ASSERT_NE(anonymous, nullptr);
    // The path is copied into a string of its own, because the repository it comes from is closed
    // with the remote before the last check.
    std::string folder = Narrow(gRepositoryWorkdir(gRemoteOwner(anonymous)));
    EXPECT_TRUE(gRemoteRedirectAnonymous(anonymous, L"http://127.0.0.1:1/repos/a/b"));
    EXPECT_STREQ(gRemoteUrl(anonymous), L"http://127.0.0.1:1/repos/a/b");
    EXPECT_TRUE(std::filesystem::exists(folder));
    // Closing the anonymous remote also removes the folder of the repository made for it, which
    // the check before shows to have existed.
    gRemoteClose(anonymous);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The first update fills in the server's id, the second meets the same id and passes. After the
// local id is replaced by a random one, the third must fail instead of overwriting it.
TEST_F(RemoteTest, TheSummaryAdoptsTheServersIdAndRefusesAnother)
{
    ASSERT_TRUE(gRemoteUpdateSummary(remote_)) << Narrow(gErrorDetail());
    Json served = Body(Call("GET", ""));
    EXPECT_EQ(Narrow(gOidToStr(gRepositoryId(local_.get(), false))), Text(served.get(), L"data.id"));
    EXPECT_TRUE(gRemoteUpdateSummary(remote_)) << "the same id again";
    gOid other;
    gOidRand(&other);
    ASSERT_TRUE(gRepositorySetId(local_.get(), &other));
    EXPECT_FALSE(gRemoteUpdateSummary(remote_));
    EXPECT_STREQ(gErrorMsg(), gI18nTextLookup(gI18nCurrentLang(), L"net.eUnmatchedRepositoryId"));
}

TEST_F(RemoteTest, BranchesOfTheServerAreListedCreatedFetchedAndPruned)
{
    // The writer's login is not enough here, since creating and deleting branches needs the
    // reference right.
    gLoginInfoSet(L"rerir", nullptr, Widen(kAdminCode).c_str());
    gRemoteClose(remote_);
    // The remote is opened again under the new login, and without a name it is the origin made in
    // SetUp. TearDown closes this one in place of the first.
    remote_ = gRemoteOpen(local_.get(), nullptr);
    ASSERT_TRUE(gRemoteUpdateAuthdb(remote_)) << Narrow(gErrorDetail());
    gOid head;
    ASSERT_TRUE(gOidFromStr(&head, Widen(Head()).c_str()));
    // The commit has to be in the local repository, because a local branch is created on it
    // further down.
    gCommit *commit = gRemotePeelObject(remote_, &head, gOTypeCommit);
    ASSERT_NE(commit, nullptr);

    EXPECT_EQ(gRemoteBranchExists(remote_, L"team"), 0);
    ASSERT_TRUE(gRemoteCreateBranch(remote_, L"team", &head, false)) << Narrow(gErrorDetail());
    EXPECT_EQ(gRemoteBranchExists(remote_, L"team"), 1);
    EXPECT_TRUE(gUpstreamExists(local_.get(), L"origin", L"team")) << "the reply becomes the tracking branch";

    gPathSpec *branches = gPathSpecNew(L"refs/heads/*", 0);
    gRemoteHeadList *heads = gRemoteListHeads(remote_, branches);
    ASSERT_NE(heads, nullptr);
    std::vector<std::wstring> names;
    for (uint64_t i = 0; i < gRemoteHeadListLength(heads); ++i)
        names.push_back(gRemoteHeadShorthand(gRemoteHeadListEntry(heads, i)));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"master", L"team"}));
    EXPECT_TRUE(gRemoteHeadIsDirect(gRemoteHeadListEntry(heads, 0)));
    // There are two heads, so index 2 is just past the end and must give null.
    EXPECT_EQ(gRemoteHeadListEntry(heads, 2), nullptr);
    gRemoteHeadListFree(heads);
    gPathSpecFree(branches);

    // Gone from the server: its tracking branch and its local branch go.
    gBranch *local = gBranchCreate(local_.get(), L"team", commit, false);
    // The upstream ties the local branch to origin/team. With it set, pruning can tell that this
    // branch followed the one that is gone.
    gBranchSetUpstream(local, L"origin", L"team");
    gBranchFree(local);
    gCommitFree(commit);
    // Deletes the branch on the server; the fetch that follows has to clear what is left of it
    // locally.
    ASSERT_TRUE(gRemoteDeleteBranch(remote_, L"team"));
    ASSERT_TRUE(gRemoteFetchBranches(remote_, nullptr, true, true)) << Narrow(gErrorDetail());
    EXPECT_FALSE(gUpstreamExists(local_.get(), L"origin", L"team"));
    EXPECT_FALSE(gBranchExists(local_.get(), L"team"));
    // The branch the server still has must keep its tracking branch, so pruning removes only what
    // is gone.
    EXPECT_TRUE(gUpstreamExists(local_.get(), L"origin", L"master"));
}

} // namespace
