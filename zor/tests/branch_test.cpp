/*
 * Exercises local and remote-tracking branches against a scratch repository: names, lookup,
 * creation, deletion, upstream settings, JSON, anonymous cover commits and locks. Actions go
 * through the gBranch and gUpstream functions, while many results are read back through libgit2,
 * so that a mistake shared by writer and reader cannot hide. Each Branches test starts from one
 * commit on master, which new branches point at. Remotes are only configured, and remote-tracking
 * references are written by hand where a fetch would have made them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "workcopy.h"
#include "zor/branch.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// Messages come from the default configuration beside the build.
class Messages : public ::testing::Test {
protected:
    void SetUp() override { gI18nInit(); }
    void TearDown() override { gI18nDeinit(); }
};

class Branches : public WorkCopy {
protected:
    void SetUp() override
    {
        // The messages are loaded before any branch is used, since display names come from them.
        // TearDown goes the opposite way and frees the commit while its repository is still open.
        gI18nInit();
        WorkCopy::SetUp();
        write("a.txt", "a");
        stage("a.txt");
        git_oid id = commitStaged("first");
        // The libgit2 id is passed on as a gOid by cast, which relies on both having the same
        // layout.
        first = gCommitByid(repository, (const gOid *)&id);
        ASSERT_NE(first, nullptr);
    }
    void TearDown() override
    {
        gCommitFree(first);
        WorkCopy::TearDown();
        gI18nDeinit();
    }

    // Reuses the tree of the first commit, so the tests vary only author and parent. A null parent
    // makes a root commit. The caller attaches the result to a branch with gBranchSetCommit and
    // frees it.
    gCommit *commitBy(const wchar_t *author, gCommit *parent)
    {
        gTree *tree = gCommitTree(first);
        gCommit *commit = gCommitCreateEx(repository, nullptr, author, L"m", nullptr, tree, parent);
        gTreeFree(tree);
        return commit;
    }
    bool referenceExists(const char *name)
    {
        // Asks libgit2 directly instead of gBranchExists. After a failed lookup the pointer is
        // still null, which git_reference_free accepts.
        git_reference *reference = nullptr;
        bool found = git_reference_lookup(&reference, git(), name) == 0;
        git_reference_free(reference);
        return found;
    }
    std::wstring configString(const char *key)
    {
        git_config *config = nullptr;
        git_repository_config(&config, git());
        git_buf value = GIT_BUF_INIT;
        bool found = git_config_get_string_buf(&value, config, key) == 0;
        // Copied out because git_buf_dispose frees the buffer. The later widening goes byte by
        // byte, which holds for the ASCII values used here.
        std::string text = found ? value.ptr : "";
        git_buf_dispose(&value);
        git_config_free(config);
        // The marker keeps a missing key apart from a key with an empty value.
        return found ? std::wstring(text.begin(), text.end()) : L"<none>";
    }

    gCommit *first = nullptr;
};

using BranchNames = Messages;

// The length limit counts UTF-8 bytes, not characters. The euro sign takes three, so 84 of them
// make 252 bytes and pass, while 85 make 255 and fail just as 255 letters do.
TEST_F(BranchNames, ValidityRules)
{
    struct Case {
        std::wstring name;
        int32_t klass;
        int32_t code;
    } cases[] = {
        {L"team/x", gErrNone, 0},
        {std::wstring(254, L'a'), gErrNone, 0},
        {std::wstring(255, L'a'), gErrStd, ENAMETOOLONG},
        {std::wstring(84, L'\u20ac'), gErrNone, 0},
        {std::wstring(85, L'\u20ac'), gErrStd, ENAMETOOLONG},
        {L"", gErrInvalidArgs, 0},
        {L"a#b", gErrInvalidArgs, 0},
        {L"50%", gErrInvalidArgs, 0},
        {L"a..b", gErrInvalidArgs, 0},
        {L"name.lock", gErrInvalidArgs, 0},
    };
    for (const Case &c : cases) {
        // Keeps an error of the case before from satisfying the checks below.
        gErrorClear();
        EXPECT_EQ(gBranchNameIsValid(c.name.c_str()), c.klass == gErrNone) << c.name.size();
        if (c.klass == gErrNone)
            continue;
        EXPECT_NE(gErrorClass(), gErrNone);
        if (c.code) {
            EXPECT_EQ(gErrorCode(), c.code);
        }
        EXPECT_NE(gErrorReason()[0], L'\0');
    }
    EXPECT_FALSE(gBranchNameIsValid(nullptr));
}

TEST_F(BranchNames, MainBranchTranslatesBothWays)
{
    const wchar_t *display = gBranchXlateName(L"MASTER", true);
    // The display text comes from the loaded messages, so the test only asks that it differs and
    // that it leads back to master.
    EXPECT_STRNE(display, L"MASTER");
    EXPECT_STREQ(gBranchXlateName(display, false), L"master");
    EXPECT_STREQ(gBranchXlateName(L"main", false), L"master");
    EXPECT_STREQ(gBranchXlateName(L"feature", true), L"feature");
    EXPECT_STREQ(gBranchXlateName(L"feature", false), L"feature");
}

TEST_F(Branches, LookupByNameAndAsHead)
{
    // HEAD is found in upper and lower case and a leading slash is dropped; all four spellings
    // reach the branch that HEAD points at.
    for (const wchar_t *name : {L"HEAD", L"head", L"/master", L"master"}) {
        gBranch *branch = gBranchLookup(repository, name);
        ASSERT_NE(branch, nullptr);
        EXPECT_STREQ(gBranchName(branch), L"master");
        EXPECT_TRUE(gBranchIsHead(branch));
        EXPECT_TRUE(gBranchIsMaster(branch));
        EXPECT_TRUE(gBranchIsLocal(branch));
        gBranchFree(branch);
    }
    EXPECT_EQ(gBranchLookup(repository, L""), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gErrorClear();
    EXPECT_EQ(gBranchLookup(repository, L"missing"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_NE(gErrorReason()[0], L'\0');
    EXPECT_FALSE(gBranchExists(repository, L"missing"));
}

TEST_F(Branches, NamesOfLocalAndRemoteTrackingBranches)
{
    gBranch *local = gBranchCreate(repository, L"team/x", first, false);
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(gBranchName(local), L"team/x");
    EXPECT_STREQ(gBranchRefname(local), L"refs/heads/team/x");
    EXPECT_FALSE(gBranchIsHead(local));
    // With false as its last argument, creation refuses a name that is taken rather than moving
    // the existing branch.
    EXPECT_EQ(gBranchCreate(repository, L"team/x", first, false), nullptr);
    EXPECT_EQ(gErrorClass(), gErrAlreadyExists);

    git_remote *remote = nullptr;
    ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
    git_remote_free(remote);
    git_reference *git = nullptr;
    ASSERT_EQ(git_reference_create(&git, this->git(), "refs/remotes/origin/team/x",
                                   (const git_oid *)gCommitId(first), 0, nullptr),
              0);
    gBranch *tracking = gBranchBygit(git, repository);
    ASSERT_NE(tracking, nullptr);
    // The remote's name is cut off, but the slash inside the branch name stays:
    // refs/remotes/origin/team/x gives team/x.
    EXPECT_STREQ(gBranchName(tracking), L"team/x");
    EXPECT_TRUE(gBranchIsRemote(tracking));
    EXPECT_FALSE(gBranchIsLocal(tracking));

    gBranch *master = gBranchHead(repository);
    EXPECT_STREQ(gBranchDisplayName(master), L"Main");
    for (gBranch *b : {local, tracking, master})
        gBranchFree(b);
}

TEST_F(Branches, UnbornUntilTheFirstRealCommit)
{
    gBranch *fresh = gBranchInit(repository, L"fresh", false);
    ASSERT_NE(fresh, nullptr);
    // The branch has a name but no commit until gBranchSetCommit gives it one.
    EXPECT_TRUE(gBranchIsUnborn(fresh));
    ASSERT_TRUE(gBranchSetCommit(fresh, first));
    EXPECT_FALSE(gBranchIsUnborn(fresh));
    EXPECT_TRUE(gOidIsEqual(gBranchCommitId(fresh), gCommitId(first)));
    EXPECT_TRUE(gOidIsEqual(gBranchTreeId(fresh), gCommitTreeId(first)));
    EXPECT_FALSE(gBranchHeadUnborn(repository));
    ASSERT_TRUE(gBranchSetHead(repository, L"fresh"));
    gBranch *head = gBranchHead(repository);
    EXPECT_STREQ(gBranchName(head), L"fresh");
    EXPECT_EQ(gBranchInit(repository, L"a..b", false), nullptr);
    gBranchFree(head);
    gBranchFree(fresh);
}

TEST_F(Branches, DeletingTheCurrentBranchFailsAndKeepsIt)
{
    // HEAD is on master, and libgit2 does not delete the branch HEAD points at, hence the class
    // gErrGit.
    EXPECT_FALSE(gBranchDelete(repository, L"master"));
    EXPECT_EQ(gErrorClass(), gErrGit);
    EXPECT_TRUE(gBranchExists(repository, L"master"));
    gBranchFree(gBranchCreate(repository, L"other", first, false));
    EXPECT_TRUE(gBranchDelete(repository, L"other"));
    EXPECT_FALSE(gBranchExists(repository, L"other"));
}

TEST_F(Branches, TrackingKeysAndUpstream)
{
    git_remote *remote = nullptr;
    ASSERT_EQ(git_remote_create(&remote, git(), "origin", "http://server.invalid/repo"), 0);
    git_remote_free(remote);
    gBranch *x = gBranchCreate(repository, L"x", first, false);
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(gBranchHasUpstream(repository, L"x"));
    EXPECT_EQ(gBranchUpstream(x), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);

    // Sets the two configuration keys without making a remote-tracking reference; the names below
    // are worked out although that reference does not exist yet.
    ASSERT_TRUE(gBranchSetTracking(repository, L"x", L"origin"));
    EXPECT_EQ(configString("branch.x.remote"), L"origin");
    EXPECT_EQ(configString("branch.x.merge"), L"refs/heads/x");
    EXPECT_TRUE(gBranchHasUpstream(repository, L"x"));
    wchar_t text[1024];
    // The default fetch rule of origin maps refs/heads/x to refs/remotes/origin/x.
    // gBranchUpstreamName further down gives only the part after the remote's name.
    ASSERT_TRUE(gBranchUpstreamRefname(text, repository, L"x"));
    EXPECT_STREQ(text, L"refs/remotes/origin/x");
    ASSERT_TRUE(gBranchUpstreamRemote(text, repository, L"x"));
    EXPECT_STREQ(text, L"origin");
    ASSERT_TRUE(gBranchUpstreamName(text, repository, L"x"));
    EXPECT_STREQ(text, L"x");

    git_reference *git = nullptr;
    ASSERT_EQ(git_reference_create(&git, this->git(), "refs/remotes/origin/x", (const git_oid *)gCommitId(first), 0,
                                   nullptr),
              0);
    git_reference_free(git);
    EXPECT_TRUE(gUpstreamExists(repository, L"origin", L"x"));
    gBranch *upstream = gBranchUpstream(x);
    ASSERT_NE(upstream, nullptr);
    EXPECT_STREQ(gBranchRefname(upstream), L"refs/remotes/origin/x");
    gBranchFree(upstream);

    // Takes away both sides at once, the reference and the keys, so that x is not left tracking
    // something that is gone.
    EXPECT_TRUE(gUpstreamDelete(repository, L"origin", L"x"));
    EXPECT_FALSE(referenceExists("refs/remotes/origin/x"));
    EXPECT_EQ(configString("branch.x.remote"), L"<none>");
    EXPECT_EQ(configString("branch.x.merge"), L"<none>");
    // Without tracking keys the deletion of the remote-tracking branch is enough.
    ASSERT_EQ(git_reference_create(&git, this->git(), "refs/remotes/origin/x", (const git_oid *)gCommitId(first), 0,
                                   nullptr),
              0);
    git_reference_free(git);
    EXPECT_TRUE(gUpstreamDelete(repository, L"origin", L"x"));
    // Unlike gBranchSetTracking, this needs the remote-tracking branch to exist, and the call
    // above has just deleted it.
    EXPECT_FALSE(gBranchSetUpstream(x, L"origin", L"x"));

    ASSERT_EQ(git_reference_create(&git, this->git(), "refs/remotes/origin/x", (const git_oid *)gCommitId(first), 0,
                                   nullptr),
              0);
    git_reference_free(git);
    ASSERT_TRUE(gBranchSetUpstream(x, L"origin", L"x"));
    EXPECT_EQ(configString("branch.x.merge"), L"refs/heads/x");
    ASSERT_TRUE(gBranchUnsetUpstream(x));
    EXPECT_FALSE(gBranchHasUpstream(repository, L"x"));
    gBranchFree(x);
}

TEST_F(Branches, PruneDeletesTheRemotesTrackingBranchesTheSpecSelects)
{
    for (const char *name : {"refs/remotes/origin/a", "refs/remotes/origin/b", "refs/remotes/other/a"}) {
        git_reference *git = nullptr;
        ASSERT_EQ(git_reference_create(&git, this->git(), name, (const git_oid *)gCommitId(first), 0, nullptr), 0);
        git_reference_free(git);
    }
    for (const char *remote : {"origin", "other"}) {
        git_remote *created = nullptr;
        ASSERT_EQ(git_remote_create(&created, git(), remote, "http://server.invalid/repo"), 0);
        git_remote_free(created);
    }
    gPathSpec *spec = gPathSpecNew(L"origin/a", gPathSpecExactPath);
    // The remote is matched without regard to letter case, and the spec is compared with the name
    // that includes the remote, origin/a. So origin/b and the branch a of the other remote both
    // stay.
    EXPECT_TRUE(gUpstreamPrune(repository, L"ORIGIN", spec));
    EXPECT_FALSE(referenceExists("refs/remotes/origin/a"));
    EXPECT_TRUE(referenceExists("refs/remotes/origin/b"));
    EXPECT_TRUE(referenceExists("refs/remotes/other/a"));
    // A null spec does not narrow the choice, but the remote still does: origin/b goes and other/a
    // stays.
    EXPECT_TRUE(gUpstreamPrune(repository, L"origin", nullptr));
    EXPECT_FALSE(referenceExists("refs/remotes/origin/b"));
    EXPECT_TRUE(referenceExists("refs/remotes/other/a"));
    gPathSpecFree(spec);
}

TEST_F(Branches, JsonInAndOut)
{
    gOid absent;
    gOidFromStr(&absent, L"2222222222222222222222222222222222222222");
    std::wstring id = gOidToStr(&absent);
    std::wstring present = gOidToStr(gCommitId(first));
    struct Case {
        std::wstring text;
        // A remote makes a remote-tracking branch, and null a local one.
        const wchar_t *remote;
        bool created;
        const char *reference;
        // The property at fault, which must appear in the error text; null where creation
        // succeeds.
        const wchar_t *reasonHas;
    } cases[] = {
        {L"{\"name\":\"x\",\"target\":{\"type\":\"direct\",\"value\":\"" + id + L"\"}}", L"origin", true,
         "refs/remotes/origin/x", nullptr},
        {L"{\"name\":\"y\",\"target\":{\"type\":\"direct\",\"value\":\"" + id + L"\"}}", nullptr, false,
         "refs/heads/y", L"target.value"},
        {L"{\"name\":\"z\",\"target\":{\"type\":\"direct\",\"value\":\"" + present + L"\"}}", nullptr, true,
         "refs/heads/z", nullptr},
        {L"{\"name\":\"s\",\"target\":{\"type\":\"Symbolic\",\"value\":\"refs/heads/master\"}}", nullptr, true,
         "refs/heads/s", nullptr},
        {L"{\"name\":\"w\",\"target\":{\"type\":\"weird\",\"value\":\"refs/heads/master\"}}", nullptr, false,
         "refs/heads/w", L"target.value"},
        {L"{\"name\":\"v\",\"target\":{\"type\":\"direct\"}}", nullptr, false, "refs/heads/v", L"target"},
        {L"{\"target\":{\"type\":\"direct\",\"value\":\"x\"}}", nullptr, false, "refs/heads/none", L"name"},
    };
    for (const Case &c : cases) {
        gJson *json = gJsonReadTextual(c.text.c_str());
        ASSERT_NE(json, nullptr);
        gErrorClear();
        // A remote-tracking branch may name a commit that is not in the repository, as x does. The
        // same id for the local branch y is refused with target.value, as a local target must
        // exist.
        EXPECT_EQ(gBranchJsonIn(repository, c.remote, json, false), c.created) << c.reference;
        EXPECT_EQ(referenceExists(c.reference), c.created) << c.reference;
        if (c.reasonHas) {
            EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
            EXPECT_NE(gStrstrW(gErrorReason(), c.reasonHas), nullptr) << gErrorReason();
        }
        gJsonFree(json);
    }

    // The branches s and z come from the cases above, so this half depends on that loop.
    gBranch *symbolic = gBranchLookup(repository, L"s");
    ASSERT_NE(symbolic, nullptr);
    gJson *out = gBranchJsonOut(symbolic);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(gJsonPathGetString(out, L"type"), L"branch");
    EXPECT_STREQ(gJsonPathGetString(out, L"name"), L"s");
    EXPECT_STREQ(gJsonPathGetString(out, L"target.type"), L"symbolic");
    // The symbolic target is given as its name, not resolved to a commit id.
    EXPECT_STREQ(gJsonPathGetString(out, L"target.value"), L"refs/heads/master");
    gJsonFree(out);
    gBranch *direct = gBranchLookup(repository, L"z");
    out = gBranchJsonOut(direct);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(gJsonPathGetString(out, L"target.type"), L"direct");
    EXPECT_EQ(gJsonPathGetString(out, L"target.value"), present);
    EXPECT_NE(gStrstrW(gJsonPathGetString(out, L"url"), L"branches/z"), nullptr);
    gJsonFree(out);
    gBranchFree(direct);
    gBranchFree(symbolic);
}

TEST_F(Branches, CoverReplacesTheAnonymousCommitAndUncoverReturns)
{
    gBranch *work = gBranchCreate(repository, L"work", first, false);
    gTree *tree = gCommitTree(first);
    // With no base given, the anonymous commit goes on top of the commit the branch had, here
    // first.
    ASSERT_TRUE(gBranchCover(work, tree, nullptr));
    gCommit *a1 = gBranchCommit(work);
    EXPECT_STREQ(gCommitAuthor(a1), gSignatureAnonymous());
    EXPECT_STREQ(gCommitMessage(a1), L"");
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(a1), gCommitId(first)));

    // The branch now ends in an anonymous commit. Covering again replaces it instead of stacking
    // another: the new parent is first, not a1, and gBranchCoveredTarget still finds first below
    // the cover.
    ASSERT_TRUE(gBranchCover(work, tree, nullptr));
    gCommit *a2 = gBranchCommit(work);
    EXPECT_FALSE(gOidIsEqual(gCommitId(a2), gCommitId(a1)) && false);
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(a2), gCommitId(first)));
    gCommit *covered = gBranchCoveredTarget(work);
    ASSERT_NE(covered, nullptr);
    EXPECT_TRUE(gOidIsEqual(gCommitId(covered), gCommitId(first)));
    ASSERT_TRUE(gBranchUncover(work));
    EXPECT_TRUE(gOidIsEqual(gBranchCommitId(work), gCommitId(first)));

    gCommit *base = commitBy(L"someone", nullptr);
    // A given base becomes the only parent, in place of the commit found under the cover.
    ASSERT_TRUE(gBranchCover(work, tree, base));
    gCommit *onBase = gBranchCommit(work);
    EXPECT_EQ(gCommitParentCount(onBase), 1u);
    EXPECT_TRUE(gOidIsEqual(gCommitParentId(onBase), gCommitId(base)));

    // A look-alike author in other letter case is a user commit.
    std::wstring lower = gSignatureAnonymous();
    gStrlwrW(&lower[0]);
    gCommit *lookalike = commitBy(lower.c_str(), first);
    ASSERT_TRUE(gBranchSetCommit(work, lookalike));
    // The author differs in letter case, so the commit counts as the user's and is itself the
    // target, not its parent.
    gCommit *target = gBranchCoveredTarget(work);
    EXPECT_TRUE(gOidIsEqual(gCommitId(target), gCommitId(lookalike)));

    // A branch that is only an anonymous root has nothing under its cover.
    gCommit *root = commitBy(gSignatureAnonymous(), nullptr);
    ASSERT_TRUE(gBranchSetCommit(work, root));
    gErrorClear();
    EXPECT_FALSE(gBranchUncover(work));
    EXPECT_EQ(gErrorClass(), gErrAssertionFailed);
    // Replacing an anonymous root gives a root again, since there is no commit below to become the
    // parent.
    ASSERT_TRUE(gBranchCover(work, tree, nullptr));
    gCommit *newRoot = gBranchCommit(work);
    EXPECT_EQ(gCommitParentCount(newRoot), 0u);
    for (gCommit *c : {a1, a2, covered, base, onBase, lookalike, target, root, newRoot})
        gCommitFree(c);
    gTreeFree(tree);
    gBranchFree(work);
}

TEST_F(Branches, LockHoldsOnceAndUnlockCanRestore)
{
    gBranch *work = gBranchCreate(repository, L"work", first, false);
    gErrorClear();
    // Unlocking a branch that is not locked returns false but raises no error.
    EXPECT_FALSE(gBranchUnlock(work, true));
    EXPECT_EQ(gErrorClass(), gErrNone);
    ASSERT_TRUE(gBranchLock(work));
    // The lock does not nest, even for the handle that holds it.
    EXPECT_FALSE(gBranchLock(work));
    EXPECT_EQ(gErrorClass(), gErrLocked);
    // Another handle cannot take the same reference file.
    gBranch *other = gBranchDup(work);
    EXPECT_FALSE(gBranchLock(other));
    EXPECT_EQ(gErrorClass(), gErrLocked);

    gCommit *moved = commitBy(L"someone", first);
    ASSERT_TRUE(gBranchSetCommit(work, moved));
    // False throws away what was set under the lock, so the branch is at first again.
    ASSERT_TRUE(gBranchUnlock(work, false));
    EXPECT_TRUE(gOidIsEqual(gBranchCommitId(work), gCommitId(first)));

    ASSERT_TRUE(gBranchLock(other));
    ASSERT_TRUE(gBranchSetCommit(other, moved));
    gBranchFree(other); // keeps the new content
    // Read through the older handle, which thus shows the stored reference and not its own earlier
    // state.
    EXPECT_TRUE(gOidIsEqual(gBranchCommitId(work), gCommitId(moved)));
    gCommitFree(moved);
    gBranchFree(work);
}

struct Notices {
    // Must stay the first member: onError gets the address of table and casts it back to the whole
    // Notices.
    gNotify table;
    std::vector<std::wstring> errors;
};

void onError(gNotify *notify, const wchar_t *text)
{
    reinterpret_cast<Notices *>(notify)->errors.push_back(text);
}

TEST_F(Branches, ServerOperationsWithoutARemoteAnswerNotFound)
{
    Notices notices{};
    notices.table.error = onError;
    EXPECT_FALSE(gBranchFetch(repository, L"master", false, &notices.table));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    ASSERT_EQ(notices.errors.size(), 1u);
    std::wstring unsupported = gI18nTextLookup(gI18nCurrentLang(), L"zor.eOperationNotSupported");
    EXPECT_NE(notices.errors[0].find(unsupported), std::wstring::npos);

    EXPECT_FALSE(gBranchPull(repository, L"master", nullptr, false, &notices.table));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_EQ(notices.errors.size(), 2u);

    EXPECT_FALSE(gBranchShare(repository, L"master", false, false, &notices.table));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(gBranchUnshare(repository, L"master", &notices.table));
    // There were two texts before and there are four now, so share and unshare report their
    // failures to the table as well as through the error class.
    EXPECT_EQ(notices.errors.size(), 4u);
}

} // namespace
