// Privilege settings of one repository: bits granted to a role on a path,
// and the default for paths and users without a setting.
#include <map>

#include "jsonmake.h"
#include "store.h"
#include "text.h"
#include "zor/rights.h"

namespace zorauth {

namespace {

// A path is kept without trailing separators; the top folder is "/".
std::string settingPath(const wchar_t *path)
{
    std::wstring text = path;
    // Only the end is trimmed, and both kinds of separator count: "/docs//" becomes "/docs", while
    // "\" or "/" becomes empty and is stored as "/" below. Separators inside the path and letter
    // case stay as given, so paths differing there are separate settings.
    while (!text.empty() && (text.back() == L'/' || text.back() == L'\\'))
        text.pop_back();
    return text.empty() ? std::string("/") : utf8(text);
}

// Builds the nested form {"setting": {"path": ..., "privilege": ...}} shared by settingsOfRole()
// and settingsOfUser(). The inner object moves into the outer one, so a single pointer owns the
// whole item; null means a part could not be built.
JsonPtr settingItem(const std::string &path, int64_t privilege)
{
    JsonPtr setting = newObject();
    JsonPtr item = newObject();
    if (!setText(setting.get(), L"path", path) || !setInt(setting.get(), L"privilege", privilege) ||
        !put(item.get(), L"setting", std::move(setting)))
        return nullptr;
    return item;
}

} // namespace

// Sets the value used where no role setting applies. The UPDATE needs no check for a missing row,
// because repositoryKey() has either found the repository's row or inserted it.
int32_t Store::settingsSetDefault(gRepository *repository, int32_t privilege)
{
    // Opened before repositoryKey() is called, so that registering a repository on first sight
    // joins this transaction instead of being committed on its own.
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty())
        return keyFailure(key, repository);
    Statement change(database_.connection(), "UPDATE repositories SET privilege = ? WHERE rid = ?");
    if (!transaction.ok() || !change.bind(static_cast<int64_t>(privilege)).bind(key).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

// Answers from defaults_ as long as the data is unchanged since the value was read. The entry does
// double duty: repositoryKey() takes a current one as proof that the repository is registered.
int32_t Store::settingsGetDefault(gRepository *repository, int32_t *privilege)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || !privilege)
        return keyFailure(key, repository);
    auto kept = defaults_.find(key);
    // The generation covers the whole database, so a changed row of another repository also forces
    // a new read here.
    if (kept == defaults_.end() || kept->second.generation != generation()) {
        Statement find(database_.connection(), "SELECT privilege FROM repositories WHERE rid = ?");
        find.bind(key);
        if (!find.step())
            return kStorageFailed;
        // insert_or_assign() is needed because an outdated entry may be present, which a plain
        // insert would leave in place. Its iterator lets both paths share the return below.
        kept = defaults_.insert_or_assign(key, Kept<int32_t>{generation(), static_cast<int32_t>(find.integer(0))}).first;
    }
    *privilege = kept->second.value;
    return kOk;
}

// Sets the role's complete privilege on the path; it does not add bits to what was there. With 2
// stored, a call with 4 leaves 4, not 6, since (role_id, path) is the primary key and the old row
// is replaced.
int32_t Store::settingsAdd(gRepository *repository, const wchar_t *path, const wchar_t *role, int32_t privilege)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(path))
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    // Tested before the role id is judged, because roleId() also gives -1 when its query fails,
    // and a transaction that never began should not be reported as a missing role.
    if (!transaction.ok())
        return kStorageFailed;
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    Statement set(database_.connection(),
                  "INSERT OR REPLACE INTO role_settings(role_id, path, privilege) VALUES(?, ?, ?)");
    if (!set.bind(id).bind(settingPath(path)).bind(static_cast<int64_t>(privilege)).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

int32_t Store::settingsRemove(gRepository *repository, const wchar_t *path, const wchar_t *role)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(path))
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    if (!transaction.ok())
        return kStorageFailed;
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    Statement remove(database_.connection(), "DELETE FROM role_settings WHERE role_id = ? AND path = ?");
    if (!remove.bind(id).bind(settingPath(path)).run())
        return kStorageFailed;
    // A DELETE that matches no row still succeeds, so the count of changed rows is what tells a
    // missing setting from a removed one. The summary is not rewritten in that case.
    if (database_.changes() == 0)
        return kNotFound;
    return finishRepositoryChange(transaction, key, repository);
}

// Drops the settings of every role on exactly this path; folders below it keep theirs. Unlike
// settingsRemove(), it returns kOk when there was nothing to delete.
int32_t Store::settingsClear(gRepository *repository, const wchar_t *path)
{
    Transaction transaction(database_);
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(path))
        return keyFailure(key, repository);
    // role_settings has no repository column, so the subquery keeps the same path in other
    // repositories untouched.
    Statement remove(database_.connection(), "DELETE FROM role_settings WHERE path = ? AND role_id IN "
                                             "(SELECT role_id FROM roles WHERE rid = ?)");
    if (!transaction.ok() || !remove.bind(settingPath(path)).bind(key).run())
        return kStorageFailed;
    return finishRepositoryChange(transaction, key, repository);
}

// Lists the roles set on exactly this path, without those set on folders above it. Here "setting"
// is the bare privilege number, not the nested object that settingItem() makes.
int32_t Store::settingsList(gRepository *repository, const wchar_t *path, gJson **settings)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || blank(path) || !settings)
        return keyFailure(key, repository);
    JsonPtr list = newArray();
    Statement rows(database_.connection(), "SELECT roles.name, role_settings.privilege FROM role_settings "
                                           "JOIN roles USING(role_id) WHERE roles.rid = ? AND role_settings.path = ? "
                                           "ORDER BY roles.name_key");
    rows.bind(key).bind(settingPath(path));
    while (rows.step()) {
        JsonPtr item = newObject();
        if (!setText(item.get(), L"role", rows.text(0)) || !setInt(item.get(), L"setting", rows.integer(1)) ||
            !push(list.get(), std::move(item)))
            return kStorageFailed;
    }
    // step() returns false at the end of the rows and on an error alike; ok() tells them apart, so
    // a list cut short is never handed out. The output is assigned only on success, and release()
    // passes ownership to the caller.
    if (!rows.ok() || !list)
        return kStorageFailed;
    *settings = list.release();
    return kOk;
}

int32_t Store::settingsOfRole(gRepository *repository, const wchar_t *role, gJson **settings)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || !settings)
        return keyFailure(key, repository);
    int64_t id = roleId(key, role);
    // A blank name is the caller's mistake and gives kBadArgument; a name without a row gives
    // kNotFound.
    if (id < 0)
        return blank(role) ? kBadArgument : kNotFound;
    JsonPtr list = newArray();
    Statement rows(database_.connection(),
                   "SELECT path, privilege FROM role_settings WHERE role_id = ? ORDER BY path");
    rows.bind(id);
    while (rows.step())
        if (!push(list.get(), settingItem(rows.text(0), rows.integer(1))))
            return kStorageFailed;
    if (!rows.ok() || !list)
        return kStorageFailed;
    *settings = list.release();
    return kOk;
}

// Gives the union of what the user's roles grant, path by path, without filling in the repository
// default for paths that have no setting.
int32_t Store::settingsOfUser(gRepository *repository, const wchar_t *login, gJson **settings)
{
    std::string key = repositoryKey(repository);
    if (key.empty() || !settings)
        return keyFailure(key, repository);
    int64_t user = userId(login);
    if (user < 0)
        return blank(login) ? kBadArgument : kNotFound;
    // Joins repository and uid into one map key, with a newline keeping the parts distinct: for
    // uid 7 it is the repository key, a newline and "7".
    std::string asked = key + '\n' + std::to_string(user);
    auto kept = grants_.find(asked);
    if (kept == grants_.end() || kept->second.generation != generation()) {
        std::map<std::string, int64_t> granted;
        // A failed read returns before anything is stored, so a partial map cannot be served
        // later.
        if (!grantsOf(user, key, granted))
            return kStorageFailed;
        kept = grants_.insert_or_assign(asked, Kept<std::map<std::string, int64_t>>{generation(), granted}).first;
    }
    JsonPtr list = newArray();
    for (auto &entry : kept->second.value) {
        int64_t privilege = entry.second;
        // A real grant wins over a denial: when one role gives gPrivNone and another a bit of
        // gPrivAll on the same path, the gPrivNone bit is dropped. This works on a copy, so the
        // kept map retains the raw union. The cast precedes ~ to make the mask 64 bits wide.
        if (privilege & gPrivAll)
            privilege &= ~static_cast<int64_t>(gPrivNone);
        if (!push(list.get(), settingItem(entry.first, privilege)))
            return kStorageFailed;
    }
    if (!list)
        return kStorageFailed;
    *settings = list.release();
    return kOk;
}

// Walks from the user's departments up through their parents, then collects roles by user and by
// department. In group 5 under 2 under 0, the user gets the roles of 5, 2 and 0. UNION drops
// repeated ids, which also ends the recursion should the parents form a loop. Roles are gathered
// across the server and cut to one repository at the end.
bool Store::grantsOf(int64_t user, const std::string &key, std::map<std::string, int64_t> &granted)
{
    // The user's roles: his own, and those of his departments and of every
    // department above them.
    Statement rows(database_.connection(),
                   "WITH RECURSIVE up(gid) AS (SELECT gid FROM group_users WHERE uid = ?1 UNION "
                   "SELECT groups.parent FROM groups JOIN up ON groups.gid = up.gid WHERE groups.parent IS NOT NULL), "
                   "mine(role_id) AS (SELECT role_id FROM role_users WHERE uid = ?1 UNION "
                   "SELECT role_id FROM role_groups WHERE gid IN (SELECT gid FROM up)) "
                   "SELECT path, privilege FROM role_settings JOIN roles USING(role_id) "
                   "WHERE roles.rid = ?2 AND role_id IN (SELECT role_id FROM mine)");
    rows.bind(user).bind(key);
    // Several roles on one path grant what each of them grants.
    while (rows.step())
        granted[rows.text(0)] |= rows.integer(1);
    // A path seen for the first time starts at 0, so privileges 2 and 4 from two roles add up to
    // 6. On false the map may be partly filled and must not be used.
    return rows.ok();
}

} // namespace zorauth
