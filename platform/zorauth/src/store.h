// The rights data of one server: users, departments (groups), and per
// repository its roles, their members and the privileges they grant on
// paths, kept in one SQLite database. Every change also rewrites the rights
// summary it touches ("AUTHZ" in the configuration folder for users and
// departments, in the repository folder for roles and settings), so that
// the summaries' hashes change whenever the data does.
#ifndef ZORAUTH_STORE_H
#define ZORAUTH_STORE_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "database.h"
#include "passcode.h"

struct gJson;
struct gRepository;

namespace zorauth {

// Statuses of the operations beyond the table's own 100 and 104.
enum Status : int32_t {
    kOk = 100,
    kBadArgument = 103,
    kExists = 104,
    kNotFound = 105,
    kLoginRefused = 108,
    kNotPowerUser = 109,
    kLocked = 110,
    kStorageFailed = 120
};

struct Settings {
    std::wstring database;              // the SQLite file
    std::wstring summaryFolder;         // where the server-wide "AUTHZ" goes
    std::wstring adminLogin = L"rerir"; // the built-in administrator
    std::wstring adminPassword = L"rerir"; // its password when the data is new
    int hashIterations = kHashIterations;
};

// Privilege of a repository that nobody has set one for: no rights.
const int32_t kNewRepositoryDefault = 1;

class Store {
public:
    explicit Store(Settings settings);
    // Opens or creates the database; a new one gets the administrator
    // account and the root department (id 0). A file that is not a sound
    // database of this schema is refused: failure() says why.
    bool open();
    const std::string &failure() const { return failure_; }
    bool isAdministrator(const wchar_t *login) const;

    int32_t userCreate(const wchar_t *login, const wchar_t *name, const wchar_t *code, const wchar_t *mail,
                       bool power, bool lock);
    int32_t userModify(const wchar_t *login, const wchar_t *newLogin, const wchar_t *name, const wchar_t *mail,
                       bool power, bool lock);
    int32_t userDelete(const wchar_t *login);
    int32_t userResetPassword(const wchar_t *login, const wchar_t *code);
    int32_t userGetInfo(const wchar_t *login, gJson **info);
    int32_t userList(gJson **users);
    int32_t userLogin(const wchar_t *login, const wchar_t *code, bool power);
    int32_t userCheck(const wchar_t *login, const wchar_t *code, bool power);

    int32_t groupCreate(const wchar_t *name, int32_t parent, int32_t *id);
    int32_t groupGet(int32_t parent, const wchar_t *name, int32_t *id);
    int32_t groupGetName(int32_t id, wchar_t **name);
    int32_t groupDelete(int32_t id);
    int32_t groupGetRoot(int32_t *id);
    int32_t groupRename(int32_t id, const wchar_t *name);
    int32_t groupSetParent(int32_t id, int32_t parent);
    int32_t groupAddMember(int32_t id, const wchar_t *login);
    int32_t groupRemoveMember(int32_t id, const wchar_t *login);
    int32_t groupMemberList(int32_t id, gJson **members);

    int32_t roleCreate(gRepository *repository, const wchar_t *role);
    int32_t roleDelete(gRepository *repository, const wchar_t *role);
    int32_t roleRename(gRepository *repository, const wchar_t *role, const wchar_t *newName);
    int32_t roleList(gRepository *repository, gJson **roles);
    int32_t roleAddUser(gRepository *repository, const wchar_t *role, const wchar_t *login);
    int32_t roleRemoveUser(gRepository *repository, const wchar_t *role, const wchar_t *login);
    int32_t roleAddGroup(gRepository *repository, const wchar_t *role, int32_t group);
    int32_t roleRemoveGroup(gRepository *repository, const wchar_t *role, int32_t group);
    int32_t roleMemberList(gRepository *repository, const wchar_t *role, gJson **members);
    int32_t roleMemberPurge(gRepository *repository, const wchar_t *role);

    int32_t settingsSetDefault(gRepository *repository, int32_t privilege);
    int32_t settingsGetDefault(gRepository *repository, int32_t *privilege);
    int32_t settingsAdd(gRepository *repository, const wchar_t *path, const wchar_t *role, int32_t privilege);
    int32_t settingsRemove(gRepository *repository, const wchar_t *path, const wchar_t *role);
    int32_t settingsClear(gRepository *repository, const wchar_t *path);
    int32_t settingsList(gRepository *repository, const wchar_t *path, gJson **settings);
    int32_t settingsOfRole(gRepository *repository, const wchar_t *role, gJson **settings);
    int32_t settingsOfUser(gRepository *repository, const wchar_t *login, gJson **settings);

private:
    bool refuse(const std::string &reason);
    bool soundSchema();
    // Row ids, -1 when missing.
    int64_t userId(const wchar_t *login);
    bool groupExists(int64_t id);
    int64_t roleId(const std::string &repository, const wchar_t *role);
    // The repository's key in the data, registering it (and adopting the
    // roles of a rights summary copied in from a template) on first sight,
    // as part of the change under way if any; empty on failure.
    std::string repositoryKey(gRepository *repository);
    bool adoptSummary(const std::string &key, gRepository *repository);
    // The status when an operation cannot start: the repository's key could
    // not be had, or an argument is missing.
    static int32_t keyFailure(const std::string &key, gRepository *repository)
    {
        return key.empty() && repository ? kStorageFailed : kBadArgument;
    }
    // The role's members as the table's member items.
    gJson *roleMembers(int64_t role);
    // Adds or removes one member row of a role (the statement binds the
    // role and the member); a member below 0 is missing.
    int32_t changeRoleMember(gRepository *repository, const wchar_t *role, int64_t member, bool memberMissing,
                             const char *sql, bool adding);

    bool writeServerSummary();
    bool writeRepositorySummary(const std::string &key, gRepository *repository);
    // The summary in a folder as it was before a change: put back whole
    // (or removed, when there was none) when the change fails.
    class KeptSummary {
    public:
        explicit KeptSummary(const wchar_t *folder);
        void putBack() const;

    private:
        std::wstring path_;
        bool read_ = false;
        bool existed_ = false;
        std::string bytes_;
    };
    // Commits a change after rewriting its summary; the change is rolled
    // back when either fails.
    int32_t finishServerChange(Transaction &transaction);
    int32_t finishRepositoryChange(Transaction &transaction, const std::string &key, gRepository *repository);

    int32_t verify(const wchar_t *login, const wchar_t *code, bool power, int64_t *user);

    Settings settings_;
    std::string failure_;
    Database database_;
    // Codes verified since the library was loaded, so that a request does
    // not pay for the slow hash again: per login, a digest of a process
    // secret, the stored hash and the code.
    std::array<unsigned char, 32> secret_{};
    std::unordered_map<std::string, std::array<unsigned char, 32>> verified_;

    // What the requests of a running server ask most is answered from
    // memory: an answer is kept with the state of the data it was read
    // from, and asked of the database again once any row has changed since,
    // through this connection or another.
    struct Account {
        bool found = false;
        int64_t uid = -1;
        bool power = false;
        bool locked = false;
        std::string hash;
    };
    // The state of the data an answer was read from: the rows this
    // connection changed, and SQLite's count of what other connections
    // (another server on the same data) committed.
    struct Generation {
        int64_t own, others;
        bool operator==(const Generation &other) const { return own == other.own && others == other.others; }
        bool operator!=(const Generation &other) const { return !(*this == other); }
    };
    template <typename Value> struct Kept {
        Generation generation;
        Value value;
    };
    bool account(const std::string &key, Account &out);
    bool grantsOf(int64_t user, const std::string &key, std::map<std::string, int64_t> &granted);
    // A state no kept answer has when the count cannot be read.
    Generation generation();
    int64_t unreadable_ = 0;
    std::unordered_map<std::string, Kept<Account>> accounts_;
    std::unordered_map<std::string, Kept<std::map<std::string, int64_t>>> grants_;
    std::unordered_map<std::string, Kept<int32_t>> defaults_;
};

} // namespace zorauth

#endif
