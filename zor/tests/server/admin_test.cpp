/*
 * Drives the administration client against a running server: logging in, then managing users,
 * departments, roles, privileges and repositories, and last what a user without the right may do.
 * Most tests log in first and pass the session to each call, which returns a status or a bool and
 * hands lists, names and ids back through out parameters. The tests then read the state back
 * through other calls, so a change is confirmed by what the server reports. Column() and Taken()
 * turn results into plain values and free them on the way.
 */
#include "repository_support.h"

#include <set>

#include "zor/admin.h"
#include "zor/memory.h"
#include "zor/uri.h"

namespace {

// The code of the password "abc".
const wchar_t kAbcCode[] = L"9f04f41a848514162050e3d68c1a7abb441dc2b5";

// Lets a unique_ptr log the session out at the end of a test, also when a fatal assertion leaves
// the test early.
struct SessionCloser {
    void operator()(gAdminSession *session) const { gAdminLogoutRms(session); }
};
using Session = std::unique_ptr<gAdminSession, SessionCloser>;

// A text handed out by the library.
std::string Taken(wchar_t *text)
{
    // The text is copied before it goes back to the library's own gFree, so the pointer is dead
    // once this returns.
    std::string narrow = Narrow(text);
    gFree(text);
    return narrow;
}

// The texts at a path of each entry of a JSON array, or the entries
// themselves without a path; the array is the caller's and freed.
std::set<std::string> Column(gJson *array, const wchar_t *path = nullptr)
{
    // A set makes the comparison independent of the order in which the server lists entries. It
    // also merges duplicates, so a size counts distinct texts. A null array gives an empty set.
    std::set<std::string> texts;
    for (uint64_t i = 0; array && i < gJsonArraySize(array); ++i) {
        const gJson *entry = gJsonArrayAt(array, i);
        texts.insert(path ? Text(entry, path) : Narrow(gJsonGetString(entry)));
    }
    gJsonFree(array);
    return texts;
}

class AdminTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the server address is built from its port.
        RepositoryTest::SetUp();
        server = L"http://127.0.0.1:" + std::to_wstring(port());
        userCode = Widen(kUserCode);
        adminCode = Widen(kAdminCode);
    }

    Session LogIn(const wchar_t *login, const wchar_t *password, bool hashed = false, bool power = false)
    {
        gAdminSession *session = nullptr;
        int32_t status = gAdminLoginRms(server.c_str(), login, password, hashed, power, &session);
        // A session must be handed out exactly when the status is gAuthOk. On a refusal the
        // returned holder is empty, which the callers test with ASSERT_TRUE.
        EXPECT_EQ(status == gAuthOk, session != nullptr) << status;
        return Session(session);
    }

    std::wstring server, userCode, adminCode;
};

TEST_F(AdminTest, LogInStatusesComeFromTheServerOrFromTheClientBeforeSending)
{
    // Nothing listens there: whatever is sent answers without a status.
    const std::wstring dead = L"http://127.0.0.1:" + std::to_wstring(FreePort());
    // The two names lie on either side of the longest accepted login: 64 characters are sent to
    // the server, 65 are refused by the client. longCode is one character longer than a real code.
    const std::wstring wrongCode(40, L'f'), longCode = adminCode + L"0", name64(64, L'a'), name65(65, L'a');
    const std::wstring beyond = server + L"/rms", tooLong = server + L"/" + std::wstring(G_URL_BUFFER, L'x');
    // The dead address tells where a refusal is made. A bad name or a missing argument gets its
    // own status even there, so the client decided before sending, whereas the valid 64-character
    // name is sent and ends in gAdminNoStatus. An overlong server address counts as a missing
    // argument, as does a code of the wrong length.
    const struct {
        const wchar_t *server, *login, *password;
        bool hashed, power;
        int32_t status;
    } cases[] = {
        {server.c_str(), L"rerir", L"rerir", false, true, gAuthOk},
        {server.c_str(), L"rerir", adminCode.c_str(), true, true, gAuthOk},
        {server.c_str(), L"writer", userCode.c_str(), true, false, gAuthOk},
        {server.c_str(), L"writer", userCode.c_str(), true, true, 109},
        {server.c_str(), L"writer", wrongCode.c_str(), true, false, 108},
        // Not marked as a code, the code is hashed as a password.
        {server.c_str(), L"writer", userCode.c_str(), false, false, 108},
        {server.c_str(), name64.c_str(), L"abc", false, false, 108},
        {server.c_str(), name65.c_str(), L"abc", false, false, gAdminBadName},
        {dead.c_str(), name65.c_str(), L"abc", false, false, gAdminBadName},
        {dead.c_str(), L"carl@home", L"abc", false, false, gAdminBadName},
        {dead.c_str(), L"carl\tmeyer", L"abc", false, false, gAdminBadName},
        {dead.c_str(), name64.c_str(), L"abc", false, false, gAdminNoStatus},
        {dead.c_str(), L"rerir", nullptr, false, false, gAdminMissingArgs},
        {nullptr, L"rerir", L"rerir", false, false, gAdminMissingArgs},
        {tooLong.c_str(), L"rerir", L"rerir", false, false, gAdminMissingArgs},
        {dead.c_str(), L"rerir", longCode.c_str(), true, false, gAdminMissingArgs},
        // The server answers a path beyond its rights route with 400.
        {beyond.c_str(), L"rerir", L"rerir", false, false, gAdminNoReply},
    };
    // All three ways to check a login must agree on the status for each row, and only
    // gAdminLoginRms hands out a session.
    for (const auto &c : cases) {
        std::string label = Narrow(c.login) + " on " + (c.server ? Narrow(c.server) : "none");
        EXPECT_EQ(gAdminLogin(c.server, c.login, c.password, c.hashed, c.power), c.status) << label;
        EXPECT_EQ(gAdminCheckUser(c.server, c.login, c.password, c.hashed, c.power), c.status) << label;
        gAdminSession *session = nullptr;
        EXPECT_EQ(gAdminLoginRms(c.server, c.login, c.password, c.hashed, c.power, &session), c.status) << label;
        EXPECT_EQ(session != nullptr, c.status == gAuthOk) << label;
        gAdminLogoutRms(session);
    }
    // The login itself is right; the call is refused because there is nowhere to put the session.
    EXPECT_EQ(gAdminLoginRms(server.c_str(), L"rerir", L"rerir", false, false, nullptr), gAdminMissingArgs);
    gAdminLogoutRms(nullptr);
}

TEST_F(AdminTest, AnAdministratorManagesUsers)
{
    Session admin = LogIn(L"rerir", L"rerir", false, true);
    ASSERT_TRUE(admin);
    EXPECT_EQ(gAdminCreateUser(admin.get(), L"carl", L"Carl", L"abc", L"carl@example.org", false, false), gAuthOk);
    // The login is taken, so the second create is refused although its other arguments differ.
    EXPECT_EQ(gAdminCreateUser(admin.get(), L"carl", nullptr, L"abc", nullptr, false, false), gAuthExists);
    // The password travelled as its code.
    EXPECT_EQ(gAdminCheckUser(server.c_str(), L"carl", kAbcCode, true, false), gAuthOk);
    wchar_t *name = nullptr;
    EXPECT_EQ(gAdminGetUserName(server.c_str(), L"carl", kAbcCode, &name), gAuthOk);
    EXPECT_EQ(Taken(name), "Carl");
    // This call expects the code and not the password, so the plain text is refused. It also sets
    // name to null, which matters because the earlier text has already been freed.
    EXPECT_EQ(gAdminGetUserName(server.c_str(), L"carl", L"abc", &name), 108);
    EXPECT_EQ(name, nullptr);

    // Null arguments leave a field as it is: the login and the mail survive, while the name
    // changes and the power right is granted.
    EXPECT_EQ(gAdminModifyUser(admin.get(), L"carl", nullptr, L"Carl Meyer", nullptr, true, false), gAuthOk);
    gJson *info = nullptr;
    ASSERT_EQ(gAdminGetUserInfo(admin.get(), L"carl", &info), gAuthOk);
    Json held(info);
    EXPECT_EQ(Text(info, L"user.name"), "Carl Meyer");
    EXPECT_EQ(Text(info, L"user.mail"), "carl@example.org");
    EXPECT_TRUE(gJsonPathGetBool(info, L"user.power"));

    EXPECT_EQ(gAdminResetPassword(admin.get(), L"carl", L"new"), gAuthOk);
    // Asking for power succeeds now because the modification above granted it; the old password is
    // refused in the next check.
    EXPECT_EQ(gAdminCheckUser(server.c_str(), L"carl", L"new", false, true), gAuthOk);
    EXPECT_EQ(gAdminCheckUser(server.c_str(), L"carl", L"abc", false, false), 108);

    gJson *users = nullptr;
    ASSERT_EQ(gAdminUserList(admin.get(), &users), gAuthOk);
    // The four users other than carl are there from the start.
    EXPECT_EQ(Column(users, L"user.login"), (std::set<std::string>{"carl", "nobody", "reader", "rerir", "writer"}));

    // Refused by the client, so nothing reaches the server.
    EXPECT_EQ(gAdminDeleteUser(admin.get(), L"RERIR"), gAdminOwnUser);
    EXPECT_EQ(gAdminCreateUser(admin.get(), L"dan:x", nullptr, L"abc", nullptr, false, false), gAdminBadName);
    EXPECT_EQ(gAdminModifyUser(admin.get(), L"carl", L"carl/x", nullptr, nullptr, false, false), gAdminBadName);
    EXPECT_EQ(gAdminCreateUser(admin.get(), nullptr, nullptr, L"abc", nullptr, false, false), gAdminMissingArgs);
    EXPECT_EQ(gAdminCreateUser(nullptr, L"dan", nullptr, L"abc", nullptr, false, false), gAdminMissingArgs);
    EXPECT_EQ(gAdminUserList(admin.get(), nullptr), gAdminMissingArgs);
    EXPECT_EQ(gAdminLogin(server.c_str(), L"rerir", L"rerir", false, true), gAuthOk);
    // Column() has freed the previous list, so users must be filled again before it is read. Five
    // logins show that the refused calls changed nothing.
    ASSERT_EQ(gAdminUserList(admin.get(), &users), gAuthOk);
    EXPECT_EQ(Column(users, L"user.login").size(), 5u);

    EXPECT_EQ(gAdminDeleteUser(admin.get(), L"carl"), gAuthOk);
    EXPECT_EQ(gAdminCheckUser(server.c_str(), L"carl", L"new", false, false), 108);
    // Deleting the same user again gives an error status and not a quiet success.
    EXPECT_EQ(gAdminDeleteUser(admin.get(), L"carl"), 105);
}

TEST_F(AdminTest, AnAdministratorManagesDepartments)
{
    Session admin = LogIn(L"rerir", adminCode.c_str(), true, true);
    ASSERT_TRUE(admin);
    // The root starts at -5 because the expected id is 0; a call that wrote nothing would be
    // noticed.
    int32_t root = -5, team = 0, again = 0, sub = 0, found = 0;
    ASSERT_EQ(gAdminGetRootGroup(admin.get(), &root), gAuthOk);
    EXPECT_EQ(root, 0);
    ASSERT_EQ(gAdminCreateGroup(admin.get(), L"team", root, &team), gAuthOk);
    EXPECT_GT(team, 0);
    // A refused create still hands out the id the reply carries.
    EXPECT_EQ(gAdminCreateGroup(admin.get(), L"team", root, &again), gAuthExists);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(gAdminCreateGroup(admin.get(), L"sub", root, &sub), gAuthOk);
    // The place for the new id may be null when the caller does not need it.
    EXPECT_EQ(gAdminCreateGroup(admin.get(), L"spare", root, nullptr), gAuthOk);
    EXPECT_EQ(gAdminGetGroupId(admin.get(), root, L"team", &found), gAuthOk);
    EXPECT_EQ(found, team);

    // The department keeps its id through the renaming, so team stays usable below.
    EXPECT_EQ(gAdminRenameGroup(admin.get(), team, L"crew"), gAuthOk);
    wchar_t *name = nullptr;
    EXPECT_EQ(gAdminGetGroupName(admin.get(), team, &name), gAuthOk);
    EXPECT_EQ(Taken(name), "crew");
    // This moves sub from the root to team; the lookup below finds it under its new parent, with
    // the same id.
    EXPECT_EQ(gAdminSetGroupOwner(admin.get(), sub, team), gAuthOk);
    EXPECT_EQ(gAdminGetGroupId(admin.get(), team, L"sub", &found), gAuthOk);
    EXPECT_EQ(found, sub);

    EXPECT_EQ(gAdminGroupAddUser(admin.get(), team, L"writer"), gAuthOk);
    gJson *members = nullptr;
    ASSERT_EQ(gAdminGroupMembers(admin.get(), team, &members), gAuthOk);
    EXPECT_EQ(Column(members, L"username"), (std::set<std::string>{"<none>", "writer"}));
    EXPECT_EQ(gAdminGroupRemoveUser(admin.get(), team, L"writer"), gAuthOk);
    ASSERT_EQ(gAdminGroupMembers(admin.get(), team, &members), gAuthOk);
    EXPECT_EQ(Column(members, L"username"), (std::set<std::string>{"<none>"}));

    // The server refuses a negative department as a bad request.
    EXPECT_EQ(gAdminGroupAddUser(admin.get(), -1, L"writer"), gAdminNoReply);
    // A comma is not allowed in a login, so the client refuses the pair and neither user is added.
    EXPECT_EQ(gAdminGroupAddUser(admin.get(), team, L"writer,reader"), gAdminBadName);
    EXPECT_EQ(gAdminRenameGroup(admin.get(), team, L""), gAdminBadName);
    EXPECT_EQ(gAdminGetGroupName(admin.get(), team, nullptr), gAdminMissingArgs);

    EXPECT_EQ(gAdminDeleteGroup(admin.get(), sub), gAuthOk);
    EXPECT_NE(gAdminGetGroupId(admin.get(), team, L"sub", &found), gAuthOk);
    // found held the id of sub until now; a failed lookup overwrites it with -1, so no stale id is
    // left behind.
    EXPECT_EQ(found, -1);
}

TEST_F(AdminTest, AnAdministratorManagesRolesAndPrivilegesOfARepository)
{
    Session admin = LogIn(L"rerir", L"rerir", false, true);
    ASSERT_TRUE(admin);
    gAdminSession *s = admin.get();
    // Returns the current role names as a set and frees the list. The repository may have roles of
    // its own, so the test compares with a snapshot taken first and not with a fixed list.
    auto roleNames = [&] {
        gJson *roles = nullptr;
        EXPECT_EQ(gAdminRoleList(s, L"ann", L"plan", &roles), gAuthOk);
        return Column(roles, L"name");
    };
    std::set<std::string> before = roleNames();
    EXPECT_EQ(gAdminCreateRole(s, L"ann", L"plan", L"guests"), gAuthOk);
    EXPECT_EQ(gAdminCreateRole(s, L"ann", L"plan", L"guests"), gAuthExists);
    int32_t team = 0;
    ASSERT_EQ(gAdminCreateGroup(s, L"team", 0, &team), gAuthOk);
    EXPECT_EQ(gAdminRoleAddUser(s, L"ann", L"plan", L"guests", L"nobody"), gAuthOk);
    EXPECT_EQ(gAdminRoleAddGroup(s, L"ann", L"plan", L"guests", team), gAuthOk);
    gJson *members = nullptr;
    ASSERT_EQ(gAdminRoleMembers(s, L"ann", L"plan", L"guests", &members), gAuthOk);
    EXPECT_EQ(Column(members, L"username"), (std::set<std::string>{"<none>", "nobody"}));
    EXPECT_EQ(gAdminRoleRemoveGroup(s, L"ann", L"plan", L"guests", team), gAuthOk);
    ASSERT_EQ(gAdminRoleMembers(s, L"ann", L"plan", L"guests", &members), gAuthOk);
    EXPECT_EQ(Column(members, L"username"), (std::set<std::string>{"nobody"}));

    // One setting is now read in three ways: by path, by role and by user. The user nobody has no
    // setting of his own and sees docs only as a member of guests.
    EXPECT_EQ(gAdminSetPrivilege(s, L"ann", L"plan", L"docs", L"guests", gPrivRead), gAuthOk);
    gJson *settings = nullptr;
    ASSERT_EQ(gAdminPrivilegeList(s, L"ann", L"plan", L"docs", &settings), gAuthOk);
    EXPECT_EQ(Column(settings, L"role"), (std::set<std::string>{"guests"}));
    ASSERT_EQ(gAdminRolePrivileges(s, L"ann", L"plan", L"guests", &settings), gAuthOk);
    EXPECT_EQ(Column(settings, L"setting.path"), (std::set<std::string>{"docs"}));
    ASSERT_EQ(gAdminUserPrivileges(s, L"ann", L"plan", L"nobody", &settings), gAuthOk);
    EXPECT_EQ(Column(settings, L"setting.path"), (std::set<std::string>{"docs"}));
    // Removing names the role as well as the path. The user's list is then empty although he is
    // still a member.
    EXPECT_EQ(gAdminRemovePrivilege(s, L"ann", L"plan", L"docs", L"guests"), gAuthOk);
    ASSERT_EQ(gAdminUserPrivileges(s, L"ann", L"plan", L"nobody", &settings), gAuthOk);
    EXPECT_TRUE(Column(settings, L"setting.path").empty());
    EXPECT_EQ(gAdminSetPrivilege(s, L"ann", L"plan", L"docs", L"guests", gPrivAll), gAuthOk);
    // Clearing names only the path and takes the settings there away.
    EXPECT_EQ(gAdminClearPrivilege(s, L"ann", L"plan", L"docs"), gAuthOk);
    ASSERT_EQ(gAdminPrivilegeList(s, L"ann", L"plan", L"docs", &settings), gAuthOk);
    EXPECT_TRUE(Column(settings, L"role").empty());

    int32_t privilege = 0;
    EXPECT_EQ(gAdminSetDefaultPrivilege(s, L"ann", L"plan", gPrivAll), gAuthOk);
    ASSERT_EQ(gAdminDefaultPrivilege(s, L"ann", L"plan", &privilege), gAuthOk);
    EXPECT_EQ(privilege, gPrivAll);

    EXPECT_EQ(gAdminRenameRole(s, L"ann", L"plan", L"guests", L"visitors"), gAuthOk);
    // Purging empties the role but does not delete it: visitors still appears among the role names
    // below. The rename has already taken effect, so the new name must be used.
    EXPECT_EQ(gAdminRoleMembersPurge(s, L"ann", L"plan", L"visitors"), gAuthOk);
    ASSERT_EQ(gAdminRoleMembers(s, L"ann", L"plan", L"visitors", &members), gAuthOk);
    EXPECT_TRUE(Column(members, L"username").empty());
    std::set<std::string> renamed = before;
    renamed.insert("visitors");
    EXPECT_EQ(roleNames(), renamed);
    EXPECT_EQ(gAdminDeleteRole(s, L"ann", L"plan", L"visitors"), gAuthOk);
    EXPECT_EQ(roleNames(), before);

    // The characters =, ? and # have a meaning in URLs and are refused in role and user names
    // alike.
    EXPECT_EQ(gAdminCreateRole(s, L"ann", L"plan", L"a=b"), gAdminBadName);
    EXPECT_EQ(gAdminRenameRole(s, L"ann", L"plan", L"readers", L"x?"), gAdminBadName);
    EXPECT_EQ(gAdminRoleAddUser(s, L"ann", L"plan", L"readers", L"x#y"), gAdminBadName);
    EXPECT_EQ(gAdminSetPrivilege(s, L"ann", nullptr, L"docs", L"readers", gPrivRead), gAdminMissingArgs);
    // A repository that does not exist answers an error without a status.
    gJson *roles = nullptr;
    EXPECT_EQ(gAdminRoleList(s, L"ann", L"none", &roles), gAdminNoStatus);
    // The out pointer is null after a failure, so there is nothing to free.
    EXPECT_EQ(roles, nullptr);
    // An owner too long for a URL is not dropped from it: the query would
    // reach the repository that the rest of the URL names.
    EXPECT_EQ(gAdminRoleList(s, std::wstring(G_URL_BUFFER, L'x').c_str(), L"ann/plan", &roles), gAdminNoReply);
    EXPECT_EQ(roles, nullptr);
}

TEST_F(AdminTest, AnAdministratorLaysOutRepositoriesAndTheirFolders)
{
    Session admin = LogIn(L"rerir", L"rerir", false, true);
    ASSERT_TRUE(admin);
    gAdminSession *s = admin.get();
    // The array starts as an invalid non-null pointer, so a null afterwards proves that the call
    // wrote it. It must reach Column() only on success, since Column() reads and frees what it
    // gets. The flag tells a null array from an empty one, which Column() reports alike.
    auto folders = [&](bool *listed = nullptr) {
        gJson *array = reinterpret_cast<gJson *>(1);
        bool ok = gAdminRepoDirectories(s, L"ann", L"site", nullptr, &array);
        EXPECT_TRUE(ok);
        if (listed)
            *listed = array != nullptr;
        return Column(ok ? array : nullptr);
    };
    ASSERT_TRUE(gAdminCreateRepo(s, L"ann", L"site"));
    EXPECT_FALSE(gAdminCreateRepo(s, L"ann", L"site"));
    bool listed = true;
    // A new repository has no folders yet: the call succeeds but hands out null instead of an
    // array.
    EXPECT_TRUE(folders(&listed).empty());
    EXPECT_FALSE(listed);

    // A null reference works as HEAD does in the next call. Both levels of Plans/Old are made at
    // once, and the list then names the full path without an entry for Plans alone.
    EXPECT_TRUE(gAdminRepoCreateDir(s, L"ann", L"site", nullptr, L"Plans/Old"));
    EXPECT_TRUE(gAdminRepoCreateDir(s, L"ann", L"site", L"HEAD", L"Docs"));
    // The name differs from the existing folder only in letter case and is refused.
    EXPECT_FALSE(gAdminRepoCreateDir(s, L"ann", L"site", nullptr, L"plans/old"));
    EXPECT_EQ(folders(), (std::set<std::string>{"Docs", "Plans/Old"}));
    // The new name replaces only the last part of the path: Plans/Old with New becomes Plans/New.
    EXPECT_TRUE(gAdminRepoRenameDir(s, L"ann", L"site", nullptr, L"Plans/Old", L"New"));
    EXPECT_EQ(folders(), (std::set<std::string>{"Docs", "Plans/New"}));
    // Deleting a folder takes what lies below it as well, so Plans/New is gone too.
    EXPECT_TRUE(gAdminRepoDeleteDir(s, L"ann", L"site", nullptr, L"Plans"));
    EXPECT_EQ(folders(), (std::set<std::string>{"Docs"}));
    EXPECT_FALSE(gAdminRepoDeleteDir(s, L"ann", L"site", L"refs/heads/none", L"Docs"));
    EXPECT_FALSE(gAdminRepoCreateDir(s, L"ann", L"site", nullptr, nullptr));

    // The new repository is named first and the source second; the renaming then works on the
    // copy.
    EXPECT_TRUE(gAdminCloneRepo(s, L"bob", L"copy", L"ann", L"site"));
    EXPECT_TRUE(gAdminRenameRepo(s, L"bob", L"copy", L"kept"));
    gJson *repositories = nullptr;
    ASSERT_TRUE(gAdminListRepo(s, &repositories));
    // The repository plan is there from the start; the copy is listed under its new name only.
    EXPECT_EQ(Column(repositories, L"repo"), (std::set<std::string>{"kept", "plan", "site"}));
    EXPECT_TRUE(gAdminDestroyRepo(s, L"bob", L"kept"));
    EXPECT_FALSE(gAdminDestroyRepo(s, L"bob", L"kept"));
    ASSERT_TRUE(gAdminListRepo(s, &repositories));
    EXPECT_EQ(Column(repositories, L"repo"), (std::set<std::string>{"plan", "site"}));
}

TEST_F(AdminTest, AUserWithoutTheRightReadsButCannotAdminister)
{
    Session writer = LogIn(L"writer", userCode.c_str(), true);
    ASSERT_TRUE(writer);
    gAdminSession *s = writer.get();
    // Starts as an invalid non-null pointer to show that a refused login overwrites it with null.
    gAdminSession *refused = reinterpret_cast<gAdminSession *>(1);
    EXPECT_EQ(gAdminLoginRms(server.c_str(), L"writer", userCode.c_str(), true, true, &refused), 109);
    EXPECT_EQ(refused, nullptr);

    gJson *users = nullptr;
    // Reading needs no special right: the same session lists users and roles and is refused only
    // when it tries to change something.
    ASSERT_EQ(gAdminUserList(s, &users), gAuthOk);
    EXPECT_EQ(Column(users, L"user.login").size(), 4u);
    gJson *roles = nullptr;
    ASSERT_EQ(gAdminRoleList(s, L"ann", L"plan", &roles), gAuthOk);
    gJsonFree(roles);

    // The calls run in order while the array is initialised, before the first check. The text
    // beside each status names the attempt when a check fails.
    const std::pair<const char *, int32_t> changes[] = {
        {"create user", gAdminCreateUser(s, L"mallory", nullptr, L"abc", nullptr, true, false)},
        {"power to self", gAdminModifyUser(s, L"writer", nullptr, nullptr, nullptr, true, false)},
        {"delete user", gAdminDeleteUser(s, L"reader")},
        {"another's password", gAdminResetPassword(s, L"reader", L"abc")},
        {"create department", gAdminCreateGroup(s, L"mine", 0, nullptr)},
        {"create role", gAdminCreateRole(s, L"ann", L"plan", L"mine")},
        {"join a role", gAdminRoleAddUser(s, L"ann", L"plan", L"readers", L"writer")},
        {"grant", gAdminSetPrivilege(s, L"ann", L"plan", L"/", L"writers", gPrivAll)},
        {"default", gAdminSetDefaultPrivilege(s, L"ann", L"plan", gPrivAll)},
    };
    for (const auto &change : changes)
        EXPECT_EQ(change.second, 109) << change.first;
    // These calls return only a bool, so a refusal cannot be told from other failures here.
    EXPECT_FALSE(gAdminRepoCreateDir(s, L"ann", L"plan", nullptr, L"mine"));
    EXPECT_FALSE(gAdminCreateRepo(s, L"writer", L"mine"));
    EXPECT_FALSE(gAdminDestroyRepo(s, L"ann", L"plan"));
    // Reading the state back confirms that the refusals had no effect: there are still four users,
    // and the default privilege was not raised.
    ASSERT_EQ(gAdminUserList(s, &users), gAuthOk);
    EXPECT_EQ(Column(users, L"user.login").size(), 4u);
    int32_t privilege = 0;
    ASSERT_EQ(gAdminDefaultPrivilege(s, L"ann", L"plan", &privilege), gAuthOk);
    EXPECT_NE(privilege, gPrivAll);

    // His own password is his to change; the session then carries a stale
    // code and is refused until he logs in again.
    EXPECT_EQ(gAdminResetPassword(s, L"writer", L"abc"), gAuthOk);
    EXPECT_EQ(gAdminUserList(s, &users), 108);
    EXPECT_EQ(users, nullptr);
    // The new code opens a session again; as a temporary it is logged out at the end of this
    // statement.
    EXPECT_TRUE(LogIn(L"writer", kAbcCode, true));
}

} // namespace
