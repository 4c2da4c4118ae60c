/*
 * Calls the server's rights table directly, in the test's own process, and checks how the
 * resulting rights turn into privileges for a request. The fixture starts a server, fetches the
 * table and makes a repository without going through the create route. The first test is one long
 * chain: users, groups, roles and settings are built up, evaluated for hand-made requests and then
 * taken down again, so each step relies on those before it. The second creates a repository over
 * HTTP and checks the rights its creator receives.
 */
#include <string>

#include "server_support.h"
#include "zor/http.h"
#include "zor/httpserver.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/repository.h"
#include "zor/rights.h"
#include "zor/server.h"

namespace {

// The code clients send for "rerir", the administrator's default password.
const wchar_t kAdminCode[] = L"374e5f38d0889c80a26e399b8d6d39408742f260";

std::wstring Text(const gJson *json, const wchar_t *path)
{
    const wchar_t *value = gJsonPathGetString(json, path);
    return value ? value : L"<none>";
}

// Derives from ServerTest directly, so none of the users, roles and settings of the repository
// fixture exist here and the counts below start without them.
class RightsServiceTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(Start(Configuration()));
        rights_ = gServerAuth();
        ASSERT_NE(rights_, nullptr);
        std::wstring folder = Widen(root() + "/repos/ann/plan");
        // Made directly and not through the route, so no creator is entered as administrator; the
        // role count of one further down depends on that.
        repository_ = gRepositoryInit(folder.c_str(), true);
        ASSERT_NE(repository_, nullptr);
    }
    void TearDown() override
    {
        // The repository handle is released before the base class tears down its part.
        gRepositoryFree(repository_);
        ServerTest::TearDown();
    }

    // Sets the account on the request itself, with no header lines involved. The caller frees the
    // request.
    gHttpRequest *Request(const wchar_t *login, const wchar_t *code)
    {
        gHttpRequest *request = gHttpRequestNew(nullptr);
        gHttpRequestSetAccount(request, login, code);
        return request;
    }

    // Belongs to the server and is not freed here, whereas repository_ is owned by the fixture and
    // freed in TearDown.
    gAuthService *rights_ = nullptr;
    gRepository *repository_ = nullptr;
};

// The same json variable takes every list in turn, so each result is freed before the next call
// overwrites the pointer.
TEST_F(RightsServiceTest, EveryOperationAnswersThroughTheTable)
{
    const wchar_t *code = L"0123456789abcdef0123456789abcdef01234567";
    gJson *json = nullptr;
    int32_t id = -1, top = -1, privilege = 0;
    wchar_t *name = nullptr;

    EXPECT_EQ(rights_->userCheck(L"rerir", kAdminCode, true), gAuthOk);
    EXPECT_EQ(rights_->userCreate(L"ann", L"Ann", code, L"a@x", false, false), gAuthOk);
    // A second user of the same name is refused, and the changes below apply to the first.
    EXPECT_EQ(rights_->userCreate(L"ann", nullptr, code, nullptr, false, false), gAuthExists);
    EXPECT_EQ(rights_->userModify(L"ann", nullptr, L"Anne", nullptr, false, false), gAuthOk);
    // Resets to the same code, so the login here and the requests further down can go on using it.
    EXPECT_EQ(rights_->userResetPassword(L"ann", code), gAuthOk);
    EXPECT_EQ(rights_->userLogin(L"ann", code, false), gAuthOk);
    EXPECT_EQ(rights_->userGetInfo(L"ann", &json), gAuthOk);
    EXPECT_EQ(Text(json, L"user.name"), L"Anne");
    gJsonFree(json);
    EXPECT_EQ(rights_->userList(&json), gAuthOk);
    // ann and the administrator, who was there from the start.
    EXPECT_EQ(gJsonArraySize(json), 2u);
    gJsonFree(json);

    EXPECT_EQ(rights_->groupGetRoot(&top), gAuthOk);
    EXPECT_EQ(rights_->groupCreate(L"team", top, &id), gAuthOk);
    // Looks the group up by parent and name and overwrites id; the calls below go on with the id
    // found this way.
    EXPECT_EQ(rights_->groupGet(top, L"team", &id), gAuthOk);
    EXPECT_EQ(rights_->groupGetName(id, &name), gAuthOk);
    EXPECT_STREQ(name, L"team");
    // The name is handed over to the caller, who releases it with gFree.
    gFree(name);
    EXPECT_EQ(rights_->groupRename(id, L"crew"), gAuthOk);
    int32_t sub = -1;
    EXPECT_EQ(rights_->groupCreate(L"sub", top, &sub), gAuthOk);
    // Moves sub from the top group into the renamed one, where it counts as a member.
    EXPECT_EQ(rights_->groupSetParent(sub, id), gAuthOk);
    EXPECT_EQ(rights_->groupAddMember(id, L"ann"), gAuthOk);
    EXPECT_EQ(rights_->groupMemberList(id, &json), gAuthOk);
    // Two members of different kinds: the user ann and the group sub.
    EXPECT_EQ(gJsonArraySize(json), 2u);
    gJsonFree(json);
    EXPECT_EQ(rights_->groupRemoveMember(id, L"ann"), gAuthOk);
    // The group in id stays, now without these two members, because the role calls need it.
    EXPECT_EQ(rights_->groupDelete(sub), gAuthOk);

    EXPECT_EQ(rights_->roleCreate(repository_, L"editor"), gAuthOk);
    EXPECT_EQ(rights_->roleCreate(repository_, L"editor"), gAuthExists);
    EXPECT_EQ(rights_->roleRename(repository_, L"editor", L"writer"), gAuthOk);
    EXPECT_EQ(rights_->roleAddUser(repository_, L"writer", L"ann"), gAuthOk);
    EXPECT_EQ(rights_->roleAddGroup(repository_, L"writer", id), gAuthOk);
    EXPECT_EQ(rights_->roleMemberList(repository_, L"writer", &json), gAuthOk);
    // The user ann and the group are counted side by side.
    EXPECT_EQ(gJsonArraySize(json), 2u);
    gJsonFree(json);
    EXPECT_EQ(rights_->roleList(repository_, &json), gAuthOk);
    // Still one role: the refused duplicate added none, and the rename replaced editor.
    EXPECT_EQ(gJsonArraySize(json), 1u);
    gJsonFree(json);
    EXPECT_EQ(rights_->roleRemoveGroup(repository_, L"writer", id), gAuthOk);
    EXPECT_EQ(rights_->roleRemoveUser(repository_, L"writer", L"ann"), gAuthOk);
    // Puts ann back after the removal was checked, since the settings and privileges below reach
    // her through this role.
    EXPECT_EQ(rights_->roleAddUser(repository_, L"writer", L"ann"), gAuthOk);

    EXPECT_EQ(rights_->settingsSetDefault(repository_, gPrivRead), gAuthOk);
    EXPECT_EQ(rights_->settingsGetDefault(repository_, &privilege), gAuthOk);
    EXPECT_EQ(privilege, gPrivRead);
    EXPECT_EQ(rights_->settingsAdd(repository_, L"a/b", L"writer", gPrivRead | gPrivWrite), gAuthOk);
    EXPECT_EQ(rights_->settingsAdd(repository_, L"c", L"writer", gPrivAll), gAuthOk);
    EXPECT_EQ(rights_->settingsList(repository_, L"a/b", &json), gAuthOk);
    // One role has a setting on a/b; the default privilege is not listed as an entry.
    EXPECT_EQ(gJsonArraySize(json), 1u);
    gJsonFree(json);
    EXPECT_EQ(rights_->settingsOfRole(repository_, L"writer", &json), gAuthOk);
    EXPECT_EQ(gJsonArraySize(json), 2u);
    gJsonFree(json);
    EXPECT_EQ(rights_->settingsOfUser(repository_, L"ann", &json), gAuthOk);
    // ann has no settings of her own: the two are those of writer, on a/b and c.
    EXPECT_EQ(gJsonArraySize(json), 2u);
    gJsonFree(json);

    // The privilege walk of the server, on a request of Ann's.
    gHttpRequest *request = Request(L"ann", code);
    // The file has no setting itself and takes the one of the folder a/b above it.
    EXPECT_EQ(gAdminGetPrivilege(request, repository_, L"a/b/c.dwx"), gPrivRead | gPrivWrite);
    // No setting covers z, so the repository's default applies.
    EXPECT_EQ(gAdminGetPrivilege(request, repository_, L"z"), gPrivRead);
    // Full rights on the single folder c are not enough for this.
    EXPECT_FALSE(gAdminAllowProcessRef(request, repository_));
    gHttpRequestFree(request);
    // The login is matched without regard to case, and the administrator needs no role or setting
    // in this repository.
    request = Request(L"RERIR", kAdminCode);
    EXPECT_EQ(gAdminGetPrivilege(request, repository_, L"z"), gPrivAll);
    EXPECT_TRUE(gAdminAllowProcessRef(request, repository_));
    gHttpRequestFree(request);
    request = Request(L"ann", kAdminCode);
    // A wrong code gives no privilege at all, not even the default that ann had on z.
    EXPECT_EQ(gAdminGetPrivilege(request, repository_, L"/"), 0);
    gHttpRequestFree(request);

    // Remove takes away the setting of one role on a path, while clear names just the path.
    EXPECT_EQ(rights_->settingsRemove(repository_, L"c", L"writer"), gAuthOk);
    EXPECT_EQ(rights_->settingsClear(repository_, L"a/b"), gAuthOk);
    EXPECT_EQ(rights_->roleMemberPurge(repository_, L"writer"), gAuthOk);
    EXPECT_EQ(rights_->roleDelete(repository_, L"writer"), gAuthOk);
    EXPECT_EQ(rights_->userDelete(L"ann"), gAuthOk);
    EXPECT_EQ(rights_->groupDelete(id), gAuthOk);

    // The summaries the rights routes stamp exist and follow the data.
    wchar_t conf[G_PATH_MAX];
    ASSERT_TRUE(gPathGetConf(conf));
    // There are two summaries, one in the configuration folder and one in the repository's own;
    // their content is not compared.
    EXPECT_TRUE(gPathFileExists((std::wstring(conf) + L"/AUTHZ").c_str()));
    EXPECT_TRUE(gPathFileExists(Widen(root() + "/repos/ann/plan/AUTHZ").c_str()));
}

// The repository is created with bob's own login, and no role or setting is added by the test, so
// whatever he may do there comes from the create route.
TEST_F(RightsServiceTest, ACreatedRepositoryGetsItsCreatorAsAdministrator)
{
    const wchar_t *code = L"0123456789abcdef0123456789abcdef01234567";
    ASSERT_EQ(rights_->userCreate(L"bob", nullptr, code, nullptr, true, false), gAuthOk);
    RawReply made = Exchange(port(), "POST", "/repos", "{\"query\":{\"owner\":\"bob\",\"name\":\"site\"}}",
                             "X-ZOR-USER: bob\r\nX-ZOR-CODE: 0123456789abcdef0123456789abcdef01234567\r\n");
    ASSERT_EQ(made.status, 200) << made.body;
    gRepository *site = gRepositoryOpenBare(Widen(root() + "/repos/bob/site").c_str());
    ASSERT_NE(site, nullptr);
    gHttpRequest *request = Request(L"bob", code);
    // No setting was made for this path, so full rights here show that the creator's role covers
    // the whole repository.
    EXPECT_EQ(gAdminGetPrivilege(request, site, L"any/path"), gPrivAll);
    gHttpRequestFree(request);
    gRepositoryFree(site);
}

} // namespace
