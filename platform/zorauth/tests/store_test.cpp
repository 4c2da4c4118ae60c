/*
 * Runs the Store against a database file and Git repositories in a fresh temporary directory, so
 * that no data passes from one test to the next. The fixture opens a store with the administrator
 * "rerir", and its helpers add accounts, create repositories and read the summaries from disk. The
 * tests call the store's methods and judge the status codes, the JSON answers and, in places, the
 * raw files. JSON and names handed out by the store belong to the test, which frees them with
 * gJsonFree and gFree.
 */
#include <gtest/gtest.h>
#include <git2.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "jsonmake.h"
#include "passcode.h"
#include "store.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/repository.h"
#include "zor/rights.h"

using namespace zorauth;

namespace {

// A file that cannot be opened reads as empty text, so callers that need the file to exist must
// check for that.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Widens byte by byte without decoding, which is right for ASCII only: the temporary paths and the
// hexadecimal codes used here.
std::wstring widen(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

// The marker keeps a missing value apart from an empty one, and avoids building a std::wstring
// from a null pointer.
std::wstring text(const gJson *json, const wchar_t *path)
{
    const wchar_t *value = gJsonPathGetString(json, path);
    return value ? value : L"<none>";
}

struct RepositoryFree {
    void operator()(gRepository *repository) const { gRepositoryFree(repository); }
};
using RepositoryPtr = std::unique_ptr<gRepository, RepositoryFree>;

// Each test gets its own directory, store and libgit2 reference. The store must be open before
// addUser is called, and code_ must be set, as addUser passes it on.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        git_libgit2_init();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zorauth-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_TRUE(gDirMake(widen(root_ + "/conf").c_str(), true));
        store_ = open(L"rerir", L"rerir");
        ASSERT_TRUE(store_);
        code_ = widen(passwordCode(L"secret"));
    }
    void TearDown() override
    {
        // The store goes first, so that it is destroyed before the directory holding its database
        // is removed.
        store_.reset();
        gDirRemove(widen(root_).c_str(), true, true);
        git_libgit2_shutdown();
    }

    // Each call uses the same database path, so a second call opens the existing data or, once the
    // file is gone, starts anew. Returns null when the store does not open.
    std::unique_ptr<Store> open(const wchar_t *admin, const wchar_t *password)
    {
        Settings settings;
        settings.database = widen(root_ + "/rights.db");
        settings.summaryFolder = widen(root_ + "/conf");
        settings.adminLogin = admin;
        settings.adminPassword = password;
        // Far below the 200000 rounds that hashCode uses by default, to keep tests that create
        // many accounts quick.
        settings.hashIterations = 1000;
        auto store = std::make_unique<Store>(settings);
        return store->open() ? std::move(store) : nullptr;
    }

    // The name may contain a slash: "ann/plan" becomes repos/ann/plan below the root.
    RepositoryPtr repository(const std::string &name)
    {
        return RepositoryPtr(gRepositoryInit(widen(root_ + "/repos/" + name).c_str(), true));
    }

    std::string serverSummary() const { return readFile(root_ + "/conf/AUTHZ"); }
    std::string repositorySummary(const std::string &name) const
    {
        return readFile(root_ + "/repos/" + name + "/AUTHZ");
    }

    // Gives every account the password "secret", the name "Name" and the mail "m@x"; later checks
    // count on these. A failed ASSERT leaves only this helper, and the calling test goes on.
    void addUser(const wchar_t *login, bool power = false)
    {
        ASSERT_EQ(store_->userCreate(login, L"Name", code_.c_str(), L"m@x", power, false), kOk) << login;
    }

    std::string root_;
    std::unique_ptr<Store> store_;
    // The code of "secret" as a client would send it, widened for the store's calls.
    std::wstring code_;
};

TEST_F(StoreTest, NewDataHasTheConfiguredAdministratorAndTheRootDepartment)
{
    std::wstring admin = widen(passwordCode(L"rerir"));
    // The login differs in case from the configured one and must still match. Passing true also
    // requires the account to be a power user.
    EXPECT_EQ(store_->userCheck(L"RERIR", admin.c_str(), true), kOk);
    int32_t root = -1;
    EXPECT_EQ(store_->groupGetRoot(&root), kOk);
    EXPECT_EQ(root, 0);

    // Another administrator setting takes effect for new data only.
    store_.reset();
    // The file can be replaced only after the store is closed. If it stayed, the old administrator
    // would still be in the data.
    ASSERT_EQ(remove((root_ + "/rights.db").c_str()), 0);
    store_ = open(L"boss", L"s3cret");
    ASSERT_TRUE(store_);
    // The earlier administrator is now an unknown login, and its once valid code is refused.
    EXPECT_EQ(store_->userCheck(L"rerir", admin.c_str(), false), kLoginRefused);
    std::wstring boss = widen(passwordCode(L"s3cret"));
    EXPECT_EQ(store_->userCheck(L"Boss", boss.c_str(), true), kOk);
    EXPECT_TRUE(store_->isAdministrator(L"BOSS"));
}

TEST_F(StoreTest, CodesAreKeptOnlyAsSaltedSlowHashes)
{
    addUser(L"ann");
    addUser(L"bob");
    // Searches the raw bytes of the database, so a code stored as plain text in any column would
    // be found.
    std::string data = readFile(root_ + "/rights.db");
    EXPECT_EQ(data.find(passwordCode(L"secret")), std::string::npos);
    EXPECT_EQ(data.find(passwordCode(L"rerir")), std::string::npos);
    EXPECT_NE(data.find("pbkdf2-sha256$"), std::string::npos);

    std::string first = hashCode("0123"), second = hashCode("0123");
    // rfind with position 0 can match only at the start, so this tests a prefix: the scheme and
    // the default number of rounds.
    EXPECT_EQ(first.rfind("pbkdf2-sha256$200000$", 0), 0u);
    // The same code hashed twice must differ, which shows that each hash has a salt of its own.
    EXPECT_NE(first, second);
    EXPECT_TRUE(verifyCode(first, "0123"));
    EXPECT_FALSE(verifyCode(first, "0124"));
    // A stored hash with parts that are not hexadecimal must be refused, not accepted or crash.
    EXPECT_FALSE(verifyCode("pbkdf2-sha256$1$zz$00", "0123"));
    // The code of a password is the one clients send: SHA-1 of UTF-16LE.
    EXPECT_EQ(passwordCode(L"abc"), "9f0583d73885cedf7f6e5ffa0d6caa8814296f4d");
    // U+1F600 lies beyond 16 bits and must be hashed as the surrogate pair D83D DE00, the bytes 3D
    // D8 00 DE.
    EXPECT_EQ(passwordCode(L"\U0001F600"), "bd225c1d5de114c4b99d63c779242dc526d9c197");
}

TEST_F(StoreTest, LoginAndCheck)
{
    addUser(L"ann");
    addUser(L"pat", true);
    // The only locked account here; null name and mail are allowed.
    ASSERT_EQ(store_->userCreate(L"lok", nullptr, code_.c_str(), nullptr, false, true), kOk);
    std::wstring wrong = widen(passwordCode(L"wrong"));
    // An unknown login, a wrong code and a null argument all give kLoginRefused, so the answer
    // does not reveal which logins exist. A correct code gets a more exact reason: kNotPowerUser
    // or kLocked.
    struct Case {
        const wchar_t *login;
        const wchar_t *code;
        bool power;
        int32_t status;
    } cases[] = {
        {L"ann", code_.c_str(), false, kOk},
        {L"ANN", code_.c_str(), false, kOk},
        {L"ann", wrong.c_str(), false, kLoginRefused},
        {L"ann", code_.c_str(), true, kNotPowerUser},
        {L"pat", code_.c_str(), true, kOk},
        {L"nobody", code_.c_str(), false, kLoginRefused},
        {L"lok", code_.c_str(), false, kLocked},
        {nullptr, code_.c_str(), false, kLoginRefused},
        {L"ann", nullptr, false, kLoginRefused},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(store_->userCheck(c.login, c.code, c.power), c.status) << (c.login ? c.login : L"-");
        // A check verified once is remembered; a wrong code still fails.
        EXPECT_EQ(store_->userCheck(c.login, c.code, c.power), c.status) << (c.login ? c.login : L"-");
    }

    gJson *info = nullptr;
    ASSERT_EQ(store_->userGetInfo(L"ann", &info), kOk);
    // An account that never logged in has an empty time, not a missing one. The checks above must
    // not have set it.
    EXPECT_EQ(text(info, L"user.lastlogin"), L"");
    gJsonFree(info);
    EXPECT_EQ(store_->userLogin(L"ann", code_.c_str(), false), kOk);
    ASSERT_EQ(store_->userGetInfo(L"ann", &info), kOk);
    // The UTC time has 20 characters; the length is tested because the value changes from run to
    // run.
    EXPECT_EQ(text(info, L"user.lastlogin").size(), 20u);
    gJsonFree(info);

    std::wstring fresh = widen(passwordCode(L"fresh"));
    EXPECT_EQ(store_->userResetPassword(L"ann", fresh.c_str()), kOk);
    // The old code was verified several times above, so a remembered answer that outlived the
    // reset would show up here as kOk.
    EXPECT_EQ(store_->userCheck(L"ann", code_.c_str(), false), kLoginRefused);
    EXPECT_EQ(store_->userCheck(L"ann", fresh.c_str(), false), kOk);
}

// Two servers may share the data: what one changes, the other answers at
// its next request, though it keeps answers of its own in memory.
TEST_F(StoreTest, ChangesMadeByAnotherServerAreSeenAtOnce)
{
    addUser(L"ann");
    auto repo = repository("ann/plan");
    ASSERT_EQ(store_->roleCreate(repo.get(), L"team"), kOk);
    ASSERT_EQ(store_->roleAddUser(repo.get(), L"team", L"ann"), kOk);
    ASSERT_EQ(store_->settingsAdd(repo.get(), L"/", L"team", 0x30), kOk);
    // A second store on the same database file stands for the other server.
    std::unique_ptr<Store> other = open(L"rerir", L"rerir");
    ASSERT_TRUE(other);
    int32_t privilege = 0;
    gJson *granted = nullptr;
    // Answers kept: the account, the default, the grants.
    ASSERT_EQ(store_->userCheck(L"ann", code_.c_str(), false), kOk);
    ASSERT_EQ(store_->settingsGetDefault(repo.get(), &privilege), kOk);
    ASSERT_EQ(store_->settingsOfUser(repo.get(), L"ann", &granted), kOk);
    EXPECT_EQ(gJsonArraySize(granted), 1u);
    gJsonFree(granted);

    // The null texts leave login, name and mail alone, so only the lock changes.
    ASSERT_EQ(other->userModify(L"ann", nullptr, nullptr, nullptr, false, true), kOk);
    ASSERT_EQ(other->settingsSetDefault(repo.get(), 0x10), kOk);
    ASSERT_EQ(other->roleRemoveUser(repo.get(), L"team", L"ann"), kOk);
    // The remembered answer was kOk; kLocked shows that the store noticed the change made through
    // the other one.
    EXPECT_EQ(store_->userCheck(L"ann", code_.c_str(), false), kLocked);
    ASSERT_EQ(store_->settingsGetDefault(repo.get(), &privilege), kOk);
    EXPECT_EQ(privilege, 0x10);
    granted = nullptr;
    ASSERT_EQ(store_->settingsOfUser(repo.get(), L"ann", &granted), kOk);
    // The grant to the role still exists, but ann is no longer a member. A user without grants
    // gets an empty array, not an error.
    EXPECT_EQ(gJsonArraySize(granted), 0u);
    gJsonFree(granted);
}

TEST_F(StoreTest, UsersAreCreatedModifiedListedAndDeleted)
{
    addUser(L"ann");
    // Logins are unique without regard to case, so "ANN" collides with "ann".
    EXPECT_EQ(store_->userCreate(L"ANN", nullptr, code_.c_str(), nullptr, false, false), kExists);
    EXPECT_EQ(store_->userCreate(L"", nullptr, code_.c_str(), nullptr, false, false), kBadArgument);
    EXPECT_EQ(store_->userCreate(L"cy", nullptr, nullptr, nullptr, false, false), kBadArgument);
    int32_t group = -1;
    ASSERT_EQ(store_->groupCreate(L"design", 0, &group), kOk);
    // The membership is set before the rename, to show that it hangs on the account and not on the
    // login text.
    ASSERT_EQ(store_->groupAddMember(group, L"ann"), kOk);

    // A new login keeps the account's memberships; missing texts stay.
    ASSERT_EQ(store_->userModify(L"ann", L"anna", nullptr, L"new@x", true, false), kOk);
    gJson *info = nullptr;
    ASSERT_EQ(store_->userGetInfo(L"Anna", &info), kOk);
    EXPECT_EQ(text(info, L"user.login"), L"anna");
    EXPECT_EQ(text(info, L"user.name"), L"Name");
    EXPECT_EQ(text(info, L"user.mail"), L"new@x");
    EXPECT_TRUE(gJsonPathGetBool(info, L"user.power"));
    EXPECT_FALSE(gJsonPathGetBool(info, L"user.lock"));
    gJsonFree(info);
    gJson *members = nullptr;
    ASSERT_EQ(store_->groupMemberList(group, &members), kOk);
    ASSERT_EQ(gJsonArraySize(members), 1u);
    EXPECT_EQ(text(gJsonArrayAt(members, 0), L"username"), L"anna");
    gJsonFree(members);
    // The old login is free again. userGetInfo writes its result only on success, so the freed
    // pointer in info is not used.
    EXPECT_EQ(store_->userGetInfo(L"ann", &info), kNotFound);

    addUser(L"bob");
    // Taking another account's login is refused, even in other case.
    EXPECT_EQ(store_->userModify(L"bob", L"ANNA", nullptr, nullptr, false, false), kExists);
    EXPECT_EQ(store_->userModify(L"zed", nullptr, nullptr, nullptr, false, false), kNotFound);

    gJson *users = nullptr;
    ASSERT_EQ(store_->userList(&users), kOk);
    // The accounts anna, bob and the administrator rerir, sorted by folded login.
    ASSERT_EQ(gJsonArraySize(users), 3u);
    EXPECT_EQ(text(gJsonArrayAt(users, 0), L"user.login"), L"anna");
    EXPECT_EQ(text(gJsonArrayAt(users, 2), L"user.login"), L"rerir");
    gJsonFree(users);

    EXPECT_EQ(store_->userDelete(L"anna"), kOk);
    EXPECT_EQ(store_->userDelete(L"anna"), kNotFound);
    // Deleting the account must also remove its membership, though the department itself stays.
    ASSERT_EQ(store_->groupMemberList(group, &members), kOk);
    EXPECT_EQ(gJsonArraySize(members), 0u);
    gJsonFree(members);
    // A new account of a deleted login inherits nothing.
    addUser(L"anna");
    ASSERT_EQ(store_->groupMemberList(group, &members), kOk);
    EXPECT_EQ(gJsonArraySize(members), 0u);
    gJsonFree(members);
}

TEST_F(StoreTest, DepartmentsFormATree)
{
    int32_t a = -1, b = -1, c = -1;
    // Builds the chain root, a, b, c. The id 0 is the root department, which exists in new data.
    ASSERT_EQ(store_->groupCreate(L"a", 0, &a), kOk);
    ASSERT_EQ(store_->groupCreate(L"b", a, &b), kOk);
    ASSERT_EQ(store_->groupCreate(L"c", b, &c), kOk);
    int32_t again = -1;
    // Names must be unique among the children of one parent, without regard to case. On failure
    // the output stays as it was, hence the -1 below.
    EXPECT_EQ(store_->groupCreate(L"A", 0, &again), kExists);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(store_->groupCreate(L"x", 999, &again), kNotFound);

    int32_t found = -1;
    EXPECT_EQ(store_->groupGet(a, L"B", &found), kOk);
    EXPECT_EQ(found, b);
    // The search covers direct children only: b lies under a, so it is not found under the root.
    EXPECT_EQ(store_->groupGet(0, L"b", &found), kNotFound);
    wchar_t *name = nullptr;
    ASSERT_EQ(store_->groupGetName(c, &name), kOk);
    EXPECT_STREQ(name, L"c");
    gFree(name);

    EXPECT_EQ(store_->groupRename(c, L"see"), kOk);
    int32_t sibling = -1;
    ASSERT_EQ(store_->groupCreate(L"d", b, &sibling), kOk);
    // A rename obeys the same rule as creation: c is now called "see", and its sibling d may not
    // become "SEE".
    EXPECT_EQ(store_->groupRename(sibling, L"SEE"), kExists);
    // No department moves below itself; the root stays where it is.
    EXPECT_EQ(store_->groupSetParent(a, c), kBadArgument);
    EXPECT_EQ(store_->groupSetParent(a, a), kBadArgument);
    EXPECT_EQ(store_->groupSetParent(0, a), kBadArgument);
    // From here on c hangs directly under the root, which decides what the deletion at the end
    // leaves.
    EXPECT_EQ(store_->groupSetParent(c, 0), kOk);

    addUser(L"ann");
    EXPECT_EQ(store_->groupAddMember(b, L"ann"), kOk);
    EXPECT_EQ(store_->groupAddMember(b, L"ANN"), kExists);
    EXPECT_EQ(store_->groupAddMember(b, L"nobody"), kNotFound);
    gJson *members = nullptr;
    ASSERT_EQ(store_->groupMemberList(b, &members), kOk);
    // Departments and users share one list, departments first. c has moved away, so b holds d and
    // ann.
    ASSERT_EQ(gJsonArraySize(members), 2u);
    EXPECT_TRUE(gJsonPathGetBool(gJsonArrayAt(members, 0), L"isgroup"));
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(members, 0), L"gid"), sibling);
    EXPECT_FALSE(gJsonPathGetBool(gJsonArrayAt(members, 1), L"isgroup"));
    EXPECT_EQ(text(gJsonArrayAt(members, 1), L"username"), L"ann");
    gJsonFree(members);
    EXPECT_EQ(store_->groupRemoveMember(b, L"ann"), kOk);
    EXPECT_EQ(store_->groupRemoveMember(b, L"ann"), kNotFound);

    // Deleting a department deletes those below it.
    EXPECT_EQ(store_->groupDelete(0), kBadArgument);
    // Takes a, b and d with it; c survives because it was moved to the root before.
    EXPECT_EQ(store_->groupDelete(a), kOk);
    EXPECT_EQ(store_->groupGetName(sibling, &name), kNotFound);
    EXPECT_EQ(store_->groupGetName(c, &name), kOk);
    gFree(name);
}

TEST_F(StoreTest, RolesAndTheirMembers)
{
    RepositoryPtr plan = repository("ann/plan");
    ASSERT_TRUE(plan);
    addUser(L"ann");
    int32_t team = -1;
    ASSERT_EQ(store_->groupCreate(L"team", 0, &team), kOk);

    EXPECT_EQ(store_->roleCreate(plan.get(), L"editor"), kOk);
    // Role names are unique within a repository without regard to case.
    EXPECT_EQ(store_->roleCreate(plan.get(), L"Editor"), kExists);
    EXPECT_EQ(store_->roleCreate(nullptr, L"x"), kBadArgument);
    EXPECT_EQ(store_->roleAddUser(plan.get(), L"editor", L"ann"), kOk);
    EXPECT_EQ(store_->roleAddUser(plan.get(), L"editor", L"ann"), kExists);
    EXPECT_EQ(store_->roleAddUser(plan.get(), L"nobody", L"ann"), kNotFound);
    EXPECT_EQ(store_->roleAddGroup(plan.get(), L"editor", team), kOk);
    EXPECT_EQ(store_->roleAddGroup(plan.get(), L"editor", 777), kNotFound);

    gJson *members = nullptr;
    ASSERT_EQ(store_->roleMemberList(plan.get(), L"EDITOR", &members), kOk);
    // The role holds a department and a user, with the department listed first. Its id is under
    // "id" here, while groupMemberList calls it "gid".
    ASSERT_EQ(gJsonArraySize(members), 2u);
    EXPECT_TRUE(gJsonPathGetBool(gJsonArrayAt(members, 0), L"isgroup"));
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(members, 0), L"id"), team);
    EXPECT_EQ(text(gJsonArrayAt(members, 1), L"username"), L"ann");
    gJsonFree(members);

    EXPECT_EQ(store_->roleRename(plan.get(), L"editor", L"writer"), kOk);
    ASSERT_EQ(store_->roleCreate(plan.get(), L"reader"), kOk);
    EXPECT_EQ(store_->roleRename(plan.get(), L"reader", L"WRITER"), kExists);
    gJson *roles = nullptr;
    ASSERT_EQ(store_->roleList(plan.get(), &roles), kOk);
    ASSERT_EQ(gJsonArraySize(roles), 2u);
    // The roles come sorted by name, so "reader" is at 0 and "writer" at 1. The renamed role has
    // kept both its members.
    EXPECT_EQ(text(gJsonArrayAt(roles, 1), L"name"), L"writer");
    EXPECT_EQ(gJsonArraySize(gJsonPathGet(gJsonArrayAt(roles, 1), L"members")), 2u);
    gJsonFree(roles);

    EXPECT_EQ(store_->roleRemoveGroup(plan.get(), L"writer", team), kOk);
    EXPECT_EQ(store_->roleRemoveGroup(plan.get(), L"writer", team), kNotFound);
    EXPECT_EQ(store_->roleRemoveUser(plan.get(), L"writer", L"ann"), kOk);
    // Puts ann back, so that the purge below has a member to remove.
    ASSERT_EQ(store_->roleAddUser(plan.get(), L"writer", L"ann"), kOk);
    EXPECT_EQ(store_->roleMemberPurge(plan.get(), L"writer"), kOk);
    ASSERT_EQ(store_->roleMemberList(plan.get(), L"writer", &members), kOk);
    EXPECT_EQ(gJsonArraySize(members), 0u);
    gJsonFree(members);
    // The role survives the purge, so the first deletion succeeds and only the second finds
    // nothing.
    EXPECT_EQ(store_->roleDelete(plan.get(), L"writer"), kOk);
    EXPECT_EQ(store_->roleDelete(plan.get(), L"writer"), kNotFound);

    // Roles belong to their repository.
    RepositoryPtr other = repository("ann/other");
    ASSERT_EQ(store_->roleList(other.get(), &roles), kOk);
    EXPECT_EQ(gJsonArraySize(roles), 0u);
    gJsonFree(roles);
}

TEST_F(StoreTest, SettingsReachUsersThroughRolesAndDepartments)
{
    RepositoryPtr plan = repository("ann/plan");
    addUser(L"ann");
    addUser(L"bob");
    // bob is a member of sub only, while the role goes to top, so his grants must come down
    // through the tree.
    int32_t top = -1, sub = -1;
    ASSERT_EQ(store_->groupCreate(L"top", 0, &top), kOk);
    ASSERT_EQ(store_->groupCreate(L"sub", top, &sub), kOk);
    ASSERT_EQ(store_->groupAddMember(sub, L"bob"), kOk);
    ASSERT_EQ(store_->roleCreate(plan.get(), L"readers"), kOk);
    ASSERT_EQ(store_->roleCreate(plan.get(), L"writers"), kOk);
    ASSERT_EQ(store_->roleAddUser(plan.get(), L"readers", L"ann"), kOk);
    ASSERT_EQ(store_->roleAddUser(plan.get(), L"writers", L"ann"), kOk);
    ASSERT_EQ(store_->roleAddGroup(plan.get(), L"writers", top), kOk);

    int32_t fallback = 0;
    ASSERT_EQ(store_->settingsGetDefault(plan.get(), &fallback), kOk);
    EXPECT_EQ(fallback, kNewRepositoryDefault);
    ASSERT_EQ(store_->settingsSetDefault(plan.get(), 16), kOk);
    ASSERT_EQ(store_->settingsGetDefault(plan.get(), &fallback), kOk);
    EXPECT_EQ(fallback, 16);

    // The trailing slash is dropped: this entry and the next land on the same path, as the list of
    // two for "a/b" confirms.
    ASSERT_EQ(store_->settingsAdd(plan.get(), L"a/b/", L"readers", gPrivRead), kOk);
    ASSERT_EQ(store_->settingsAdd(plan.get(), L"a/b", L"writers", gPrivWrite), kOk);
    ASSERT_EQ(store_->settingsAdd(plan.get(), L"/", L"writers", gPrivNone), kOk);
    ASSERT_EQ(store_->settingsAdd(plan.get(), L"/", L"readers", gPrivRead), kOk);
    EXPECT_EQ(store_->settingsAdd(plan.get(), L"x", L"nobody", gPrivRead), kNotFound);

    gJson *list = nullptr;
    ASSERT_EQ(store_->settingsList(plan.get(), L"a/b", &list), kOk);
    ASSERT_EQ(gJsonArraySize(list), 2u);
    EXPECT_EQ(text(gJsonArrayAt(list, 0), L"role"), L"readers");
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 0), L"setting"), gPrivRead);
    gJsonFree(list);
    ASSERT_EQ(store_->settingsOfRole(plan.get(), L"writers", &list), kOk);
    // The entries of one role are sorted by path, so "/" comes before "a/b".
    ASSERT_EQ(gJsonArraySize(list), 2u);
    EXPECT_EQ(text(gJsonArrayAt(list, 1), L"setting.path"), L"a/b");
    gJsonFree(list);

    // Ann holds both roles: what both grant on a path.
    ASSERT_EQ(store_->settingsOfUser(plan.get(), L"ann", &list), kOk);
    // Entries of several roles on one path are merged: four settings become two. On "/" None and
    // Read give Read; on "a/b" Read and Write give both.
    ASSERT_EQ(gJsonArraySize(list), 2u);
    EXPECT_EQ(text(gJsonArrayAt(list, 0), L"setting.path"), L"/");
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 0), L"setting.privilege"), gPrivRead);
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 1), L"setting.privilege"), gPrivRead | gPrivWrite);
    gJsonFree(list);
    // Bob's department lies below the one that holds the role.
    ASSERT_EQ(store_->settingsOfUser(plan.get(), L"bob", &list), kOk);
    ASSERT_EQ(gJsonArraySize(list), 2u);
    // bob holds only the writers role: None on "/" and Write on "a/b". The path is listed even
    // when the privilege is None.
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 0), L"setting.privilege"), gPrivNone);
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 1), L"setting.privilege"), gPrivWrite);
    gJsonFree(list);
    EXPECT_EQ(store_->settingsOfUser(plan.get(), L"nobody", &list), kNotFound);

    EXPECT_EQ(store_->settingsRemove(plan.get(), L"a/b", L"writers"), kOk);
    EXPECT_EQ(store_->settingsRemove(plan.get(), L"a/b", L"writers"), kNotFound);
    // Clearing drops the entries of both roles on "/". What remains is the readers' entry on
    // "a/b", which does not reach bob.
    EXPECT_EQ(store_->settingsClear(plan.get(), L"/"), kOk);
    ASSERT_EQ(store_->settingsOfUser(plan.get(), L"bob", &list), kOk);
    EXPECT_EQ(gJsonArraySize(list), 0u);
    gJsonFree(list);
}

TEST_F(StoreTest, SummariesFollowTheData)
{
    std::string server = serverSummary();
    // The summary must exist as soon as the store is open; an empty text would mean that the file
    // is missing.
    ASSERT_FALSE(server.empty());
    addUser(L"ann");
    std::string withAnn = serverSummary();
    EXPECT_NE(withAnn, server);
    // The summary must show neither the code nor its hash.
    EXPECT_EQ(withAnn.find(passwordCode(L"secret")), std::string::npos);
    EXPECT_EQ(withAnn.find("pbkdf2"), std::string::npos);
    // Logging in changes nothing that the summary shows.
    ASSERT_EQ(store_->userLogin(L"ann", code_.c_str(), false), kOk);
    // userLogin updates lastlogin, so the summary must not include that time.
    EXPECT_EQ(serverSummary(), withAnn);

    RepositoryPtr plan = repository("ann/plan");
    ASSERT_EQ(store_->roleCreate(plan.get(), L"administrator"), kOk);
    // Taken after the role exists, so the difference below comes from the new member and setting
    // alone.
    std::string before = repositorySummary("ann/plan");
    ASSERT_EQ(store_->roleAddUser(plan.get(), L"administrator", L"ann"), kOk);
    ASSERT_EQ(store_->settingsAdd(plan.get(), L"/", L"administrator", gPrivAll), kOk);
    EXPECT_NE(repositorySummary("ann/plan"), before);

    // A repository made from a template brings the template's summary: its
    // roles, members and settings are adopted.
    RepositoryPtr copy = repository("bob/copy");
    ASSERT_TRUE(copy);
    {
        // The temporary stream is destroyed at the end of the statement, so the file is complete
        // before the store first deals with this repository.
        std::ofstream(root_ + "/repos/bob/copy/AUTHZ", std::ios::binary) << repositorySummary("ann/plan");
    }
    // The role was never created here; kExists shows that the summary was adopted before the
    // request was answered.
    EXPECT_EQ(store_->roleCreate(copy.get(), L"administrator"), kExists);
    gJson *list = nullptr;
    ASSERT_EQ(store_->settingsOfUser(copy.get(), L"ann", &list), kOk);
    ASSERT_EQ(gJsonArraySize(list), 1u);
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(list, 0), L"setting.privilege"), gPrivAll);
    gJsonFree(list);
    // The two repositories keep their own data from then on.
    ASSERT_EQ(store_->roleMemberPurge(copy.get(), L"administrator"), kOk);
    ASSERT_EQ(store_->settingsOfUser(plan.get(), L"ann", &list), kOk);
    // The purge in the copy must leave ann's membership in the source repository, and so her grant
    // there, untouched.
    EXPECT_EQ(gJsonArraySize(list), 1u);
    gJsonFree(list);
}

TEST_F(StoreTest, ARepositoryKeepsItsRightsWhenItMoves)
{
    RepositoryPtr plan = repository("ann/plan");
    ASSERT_EQ(store_->roleCreate(plan.get(), L"editor"), kOk);
    // The handle is released before its directory moves.
    plan.reset();
    ASSERT_TRUE(gMove(widen(root_ + "/repos/ann/plan").c_str(), widen(root_ + "/repos/ann/moved").c_str(), false));
    RepositoryPtr moved(gRepositoryOpenBare(widen(root_ + "/repos/ann/moved").c_str()));
    ASSERT_TRUE(moved);
    // kExists shows that the role was found again at the new path, so rights do not depend on
    // where the repository lies.
    EXPECT_EQ(store_->roleCreate(moved.get(), L"editor"), kExists);
}

} // namespace
