// Roles of one repository: named sets of users and departments to which
// the repository's privilege settings are granted.
#include "jsonmake.h"
#include "store.h"
#include "text.h"

namespace zorauth {

// Builds the member array for roleList and roleMemberList: departments by number, then users by
// login key. Departments are listed as such, not resolved to their users. Their number is stored
// under "id", while groupMemberList uses "gid". The caller owns the result; null means failure.
gJson *Store::roleMembers(int64_t role)
{
    JsonPtr list = newArray();
    Statement groups(database_.connection(), "SELECT gid FROM role_groups WHERE role_id = ? ORDER BY gid");
    groups.bind(role);
    while (groups.step()) {
        JsonPtr item = newObject();
        if (!setBool(item.get(), L"isgroup", true) || !setInt(item.get(), L"id", groups.integer(0)) ||
            !push(list.get(), std::move(item)))
            return nullptr;
    }
    Statement users(database_.connection(), "SELECT users.login FROM role_users JOIN users USING(uid) "
                                            "WHERE role_id = ? ORDER BY users.login_key");
    users.bind(role);
    while (users.step()) {
        JsonPtr item = newObject();
        if (!setBool(item.get(), L"isgroup", false) || !setText(item.get(), L"username", users.text(0)) ||
            !push(list.get(), std::move(item)))
            return nullptr;
    }
    // If the array could not be allocated, release() gives null, so that case is also reported as
    // a failure.
    return groups.ok() && users.ok() ? list.release() : nullptr;
}

int32_t Store::roleCreate(gRepository *repository, const wchar_t *role)
{
    // The transaction starts first so that the name check and the insert see the same data, but
    // its result is tested after the arguments: a bad argument is reported as such even when the
    // database is locked.
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(role))
        return keyFailure(key, repository);
    if (!transaction.ok())
        return kStorageFailed;
    // Role names need to be unique only within one repository, so the key is part of the lookup.
    if (roleId(key, role) >= 0)
        return kExists;
    Statement add(database_.connection(), "INSERT INTO roles(rid, name, name_key) VALUES(?, ?, ?)");
    if (!add.bind(key).bind(utf8(role)).bind(foldedKey(role)).run())
        return kStorageFailed;
    // Changes to roles end here with the transaction still open; returning without this call would
    // let the destructor undo the insert.
    return finishRepositoryChange(transaction, key, repository);
}

int32_t Store::roleDelete(gRepository *repository, const wchar_t *role)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty())
        return keyFailure(key, repository);
    if (!transaction.ok())
        return kStorageFailed;
    // A negative id stands for no such role, and the name is examined only then, to tell a blank
    // argument from an unknown role.
    int64_t id = roleId(key, role);
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    Statement remove(database_.connection(), "DELETE FROM roles WHERE role_id = ?");
    if (!remove.bind(id).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

int32_t Store::roleRename(gRepository *repository, const wchar_t *role, const wchar_t *newName)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(newName))
        return keyFailure(key, repository);
    if (!transaction.ok())
        return kStorageFailed;
    int64_t id = roleId(key, role);
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    int64_t other = roleId(key, newName);
    // Finding the role itself under the new name is no clash; only a different role's id is.
    if (other >= 0 && other != id)
        return kExists;
    Statement rename(database_.connection(), "UPDATE roles SET name = ?, name_key = ? WHERE role_id = ?");
    if (!rename.bind(utf8(newName)).bind(foldedKey(newName)).bind(id).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

int32_t Store::roleList(gRepository *repository, gJson **roles)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || !roles)
        return keyFailure(key, repository);
    JsonPtr list = newArray();
    Statement rows(database_.connection(), "SELECT role_id, name FROM roles WHERE rid = ? ORDER BY name_key");
    rows.bind(key);
    while (rows.step()) {
        JsonPtr item = newObject();
        // roleMembers returns null on failure and put refuses null, so a failed member query fails
        // the whole list instead of leaving a role without its members.
        if (!setText(item.get(), L"name", rows.text(1)) ||
            !put(item.get(), L"members", JsonPtr(roleMembers(rows.integer(0)))) || !push(list.get(), std::move(item)))
            return kStorageFailed;
    }
    // The loop ends the same way on an error as after the last row, so ok() decides whether the
    // list is complete.
    if (!rows.ok() || !list)
        return kStorageFailed;
    *roles = list.release();
    return kOk;
}

// The common path for adding and removing users and departments. The sql must take the role id as
// its first parameter and the member id as its second. A negative member means it was not found,
// and memberMissing says that this was because the argument was blank.
int32_t Store::changeRoleMember(gRepository *repository, const wchar_t *role, int64_t member, bool memberMissing,
                                const char *sql, bool adding)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty())
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    if (!transaction.ok())
        return kStorageFailed;
    // An unknown login arrives as a negative member with memberMissing false and gives kNotFound;
    // a blank role or login gives kBadArgument.
    if (id < 0 || member < 0)
        return blank(role) || memberMissing ? kBadArgument : kNotFound;
    Statement change(database_.connection(), sql);
    if (!change.bind(id).bind(member).run())
        return kStorageFailed;
    // Zero changed rows means the opposite for the two uses: when adding, the pair was already
    // there; when removing, it never was.
    if (database_.changes() == 0)
        return adding ? kExists : kNotFound;
    return finishRepositoryChange(transaction, key, repository);
}

int32_t Store::roleAddUser(gRepository *repository, const wchar_t *role, const wchar_t *login)
{
    return changeRoleMember(repository, role, userId(login), blank(login),
                            "INSERT OR IGNORE INTO role_users(role_id, uid) VALUES(?, ?)", true);
}

int32_t Store::roleRemoveUser(gRepository *repository, const wchar_t *role, const wchar_t *login)
{
    return changeRoleMember(repository, role, userId(login), blank(login),
                            "DELETE FROM role_users WHERE role_id = ? AND uid = ?", false);
}

int32_t Store::roleAddGroup(gRepository *repository, const wchar_t *role, int32_t group)
{
    // An unknown department is turned into -1, so it is answered with kNotFound before the insert
    // is tried.
    return changeRoleMember(repository, role, groupExists(group) ? group : -1, false,
                            "INSERT OR IGNORE INTO role_groups(role_id, gid) VALUES(?, ?)", true);
}

int32_t Store::roleRemoveGroup(gRepository *repository, const wchar_t *role, int32_t group)
{
    // The number needs no lookup here: a department that does not exist matches no row and gives
    // kNotFound.
    return changeRoleMember(repository, role, group, false, "DELETE FROM role_groups WHERE role_id = ? AND gid = ?",
                            false);
}

// Read-only, so it opens no transaction. Unlike roleList, it sets the out-value to null when
// building the array fails.
int32_t Store::roleMemberList(gRepository *repository, const wchar_t *role, gJson **members)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || !members)
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    *members = roleMembers(id);
    return *members ? kOk : kStorageFailed;
}

// Empties the role but keeps it. The number of deleted rows is not looked at, so purging a role
// without members succeeds too.
int32_t Store::roleMemberPurge(gRepository *repository, const wchar_t *role)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty())
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    if (!transaction.ok())
        return kStorageFailed;
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    Statement users(database_.connection(), "DELETE FROM role_users WHERE role_id = ?");
    Statement groups(database_.connection(), "DELETE FROM role_groups WHERE role_id = ?");
    // Both deletes share one transaction: if the second fails, the users removed by the first come
    // back.
    if (!users.bind(id).run() || !groups.bind(id).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

} // namespace zorauth
