// The rights summaries "AUTHZ": compact JSON pictures of the data, one for
// the server (users and departments) and one per repository (its default,
// roles, members and settings). The server's rights routes stamp them by
// their hashes; a repository made from a template brings the template's
// summary along, and its roles are adopted from it.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jsonmake.h"
#include "store.h"
#include "text.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/repository.h"

namespace zorauth {

namespace {

const wchar_t kSummaryName[] = L"AUTHZ";

// The buffer must hold G_PATH_MAX characters. A null or empty folder gives false, which makes the
// writers fail, while KeptSummary and adoptSummary() then have nothing to do.
bool summaryPath(wchar_t *path, const wchar_t *folder)
{
    return folder && *folder && gPathBuild(path, folder, kSummaryName, NULL);
}

// A summary is replaced whole, written beside and renamed over, so that a
// write that fails leaves the one before.
std::wstring siblingOf(const wchar_t *path)
{
    // Staying in the same folder keeps the rename within one file system, and the process id keeps
    // two servers from writing the same file: process 4711 writes "AUTHZ.new-4711".
    return std::wstring(path) + L".new-" + std::to_wstring(getpid());
}

// Finishes both writeWhole() forms. Whether the write or the move failed, the sibling is deleted,
// so no partial file stays behind.
bool installed(const std::wstring &sibling, const wchar_t *path, bool written)
{
    if (written && gMove(sibling.c_str(), path, true))
        return true;
    unlink(utf8(sibling).c_str());
    return false;
}

bool writeWhole(const gJson *summary, const wchar_t *path)
{
    std::wstring sibling = siblingOf(path);
    return installed(sibling, path, gJsonWriteFile(summary, sibling.c_str()));
}

// Takes the bytes as they were read, without parsing, so a summary put back has the same hash as
// before.
bool writeWhole(const std::string &bytes, const wchar_t *path)
{
    std::wstring sibling = siblingOf(path);
    FILE *file = gFileOpen(sibling.c_str(), L"wb");
    bool written = file && gFileWrite(file, bytes.data(), bytes.size()) == bytes.size();
    // The close stands before the test of written so that it also happens after a short write; the
    // other way round, the file would stay open. Its result counts because buffered bytes may
    // reach the disk only then.
    written = file && gFileClose(file) && written;
    return installed(sibling, path, written);
}

} // namespace

// Must be constructed before the new summary is written, since it copies the file's content at
// that moment. Without a usable folder read_ stays false and putBack() does nothing.
Store::KeptSummary::KeptSummary(const wchar_t *folder)
{
    wchar_t path[G_PATH_MAX];
    if (!summaryPath(path, folder))
        return;
    path_ = path;
    std::ifstream in(utf8(path_), std::ios::binary);
    existed_ = in.is_open();
    std::ostringstream bytes;
    if (existed_)
        bytes << in.rdbuf();
    read_ = !existed_ || !in.bad();
    bytes_ = bytes.str();
}

void Store::KeptSummary::putBack() const
{
    if (!read_)
        return;
    // A summary that was there is rewritten from memory; where there was none, the one written by
    // the failed change is removed.
    if (existed_)
        writeWhole(bytes_, path_.c_str());
    else
        unlink(utf8(path_).c_str());
}

// Runs inside the open transaction on the same connection, so it sees the change that is not yet
// committed. Code hashes and last logins are not selected, and so changes to those alone leave the
// file's content the same.
bool Store::writeServerSummary()
{
    wchar_t path[G_PATH_MAX];
    if (!summaryPath(path, settings_.summaryFolder.c_str()))
        return false;
    JsonPtr users = newArray();
    // The fixed order here and in the queries below makes equal data give equal bytes, and so an
    // equal hash.
    Statement userRows(database_.connection(),
                       "SELECT login, name, mail, power, locked FROM users ORDER BY login_key");
    while (userRows.step()) {
        JsonPtr user = newObject();
        if (!setText(user.get(), L"login", userRows.text(0)) || !setText(user.get(), L"name", userRows.text(1)) ||
            !setText(user.get(), L"mail", userRows.text(2)) ||
            !setBool(user.get(), L"power", userRows.integer(3) != 0) ||
            !setBool(user.get(), L"lock", userRows.integer(4) != 0) || !push(users.get(), std::move(user)))
            return false;
    }
    JsonPtr groups = newArray();
    // The root group has no parent and is written with -1, because 0 is a valid group id, that of
    // the root itself.
    Statement groupRows(database_.connection(), "SELECT gid, name, coalesce(parent, -1) FROM groups ORDER BY gid");
    while (groupRows.step()) {
        JsonPtr group = newObject();
        JsonPtr members = newArray();
        Statement memberRows(database_.connection(), "SELECT users.login FROM group_users JOIN users USING(uid) "
                                                     "WHERE gid = ? ORDER BY users.login_key");
        memberRows.bind(groupRows.integer(0));
        while (memberRows.step()) {
            JsonPtr login(gJsonNewString(wide(memberRows.text(0)).c_str()));
            if (!push(members.get(), std::move(login)))
                return false;
        }
        // The member loop also ends on a read error, so ok() is asked before the group is added;
        // otherwise a shortened member list would pass as complete.
        if (!memberRows.ok() || !setInt(group.get(), L"gid", groupRows.integer(0)) ||
            !setText(group.get(), L"name", groupRows.text(1)) ||
            !setInt(group.get(), L"parent", groupRows.integer(2)) ||
            !put(group.get(), L"members", std::move(members)) || !push(groups.get(), std::move(group)))
            return false;
    }
    JsonPtr summary = newObject();
    // The outer queries are checked before writeWhole(), so a list that broke off never replaces
    // the summary in place.
    return userRows.ok() && groupRows.ok() && put(summary.get(), L"users", std::move(users)) &&
           put(summary.get(), L"groups", std::move(groups)) && writeWhole(summary.get(), path);
}

// Like writeServerSummary(), this reads the uncommitted state, here limited to one repository. Its
// layout of roles, members and settings is what adoptSummary() reads back.
bool Store::writeRepositorySummary(const std::string &key, gRepository *repository)
{
    wchar_t path[G_PATH_MAX];
    if (!summaryPath(path, gRepositoryPath(repository)))
        return false;
    Statement fallback(database_.connection(), "SELECT privilege FROM repositories WHERE rid = ?");
    fallback.bind(key);
    JsonPtr summary = newObject();
    // The repository must be registered: without its row step() gives false and nothing is
    // written.
    if (!fallback.step() || !setText(summary.get(), L"id", key) ||
        !setInt(summary.get(), L"default", fallback.integer(0)))
        return false;
    JsonPtr roles = newArray();
    Statement roleRows(database_.connection(), "SELECT role_id, name FROM roles WHERE rid = ? ORDER BY name_key");
    roleRows.bind(key);
    while (roleRows.step()) {
        JsonPtr role = newObject();
        JsonPtr settings = newArray();
        Statement settingRows(database_.connection(),
                              "SELECT path, privilege FROM role_settings WHERE role_id = ? ORDER BY path");
        settingRows.bind(roleRows.integer(0));
        while (settingRows.step()) {
            JsonPtr setting = newObject();
            if (!setText(setting.get(), L"path", settingRows.text(0)) ||
                !setInt(setting.get(), L"privilege", settingRows.integer(1)) ||
                !push(settings.get(), std::move(setting)))
                return false;
        }
        // roleMembers() returns a raw pointer, which is wrapped at once so that it has an owner
        // when put() takes it.
        if (!settingRows.ok() || !setText(role.get(), L"name", roleRows.text(1)) ||
            !put(role.get(), L"members", JsonPtr(roleMembers(roleRows.integer(0)))) ||
            !put(role.get(), L"settings", std::move(settings)) || !push(roles.get(), std::move(role)))
            return false;
    }
    return roleRows.ok() && put(summary.get(), L"roles", std::move(roles)) && writeWhole(summary.get(), path);
}

// Called by repositoryKey() right after the repository's row is inserted, within a transaction.
// False is returned only when the database refuses a write, and the registration then fails with
// it.
bool Store::adoptSummary(const std::string &key, gRepository *repository)
{
    wchar_t path[G_PATH_MAX];
    if (!summaryPath(path, gRepositoryPath(repository)) || !gPathFileExists(path))
        return true;
    JsonPtr summary(gJsonReadFile(path));
    const gJson *roles = summary ? gJsonPathGet(summary.get(), L"roles") : nullptr;
    // A summary that cannot be parsed or has no roles array is passed over, and the repository
    // starts with no roles and the default it was registered with.
    if (!roles || !gJsonIsArray(roles))
        return true;
    // Replaces the kNewRepositoryDefault just inserted; a summary without this entry leaves that
    // value standing.
    if (gJsonPathExists(summary.get(), L"default")) {
        Statement fallback(database_.connection(), "UPDATE repositories SET privilege = ? WHERE rid = ?");
        if (!fallback.bind(gJsonPathGetLarge(summary.get(), L"default")).bind(key).run())
            return false;
    }
    for (uint64_t i = 0; i < gJsonArraySize(roles); ++i) {
        const gJson *role = gJsonArrayAt(roles, i);
        const wchar_t *name = gJsonPathGetString(role, L"name");
        // Names are compared by folded key, so of two entries with the same key the first is taken
        // and the second is skipped with its members and settings. Inserting it would break
        // UNIQUE(rid, name_key) and fail the whole adoption.
        if (blank(name) || roleId(key, name) >= 0)
            continue;
        Statement add(database_.connection(), "INSERT INTO roles(rid, name, name_key) VALUES(?, ?, ?)");
        if (!add.bind(key).bind(utf8(name)).bind(foldedKey(name)).run())
            return false;
        // Taken at once, because the inserts of members and settings below move the last insert id
        // on.
        int64_t id = database_.lastInsertId();
        const gJson *members = gJsonPathGet(role, L"members");
        for (uint64_t m = 0; m < gJsonArraySize(members); ++m) {
            const gJson *member = gJsonArrayAt(members, m);
            // Members who are gone from the server are left out.
            bool ok = true;
            if (gJsonPathGetBool(member, L"isgroup")) {
                int64_t group = gJsonPathGetLarge(member, L"id");
                // Selecting from groups makes a missing department insert no row, where a direct
                // insert of its id would violate the foreign key. OR IGNORE covers a member listed
                // twice.
                Statement join(database_.connection(), "INSERT OR IGNORE INTO role_groups(role_id, gid) "
                                                       "SELECT ?, gid FROM groups WHERE gid = ?");
                ok = join.bind(id).bind(group).run();
            } else {
                int64_t user = userId(gJsonPathGetString(member, L"username"));
                Statement join(database_.connection(), "INSERT OR IGNORE INTO role_users(role_id, uid) VALUES(?, ?)");
                // Users are matched by login rather than by id; a login unknown here counts as
                // success and is skipped.
                ok = user < 0 || join.bind(id).bind(user).run();
            }
            if (!ok)
                return false;
        }
        const gJson *settings = gJsonPathGet(role, L"settings");
        for (uint64_t s = 0; s < gJsonArraySize(settings); ++s) {
            const gJson *setting = gJsonArrayAt(settings, s);
            const wchar_t *settingPath = gJsonPathGetString(setting, L"path");
            if (blank(settingPath))
                continue;
            // If a role lists the same path twice, the later entry replaces the earlier one.
            Statement grant(database_.connection(),
                            "INSERT OR REPLACE INTO role_settings(role_id, path, privilege) VALUES(?, ?, ?)");
            if (!grant.bind(id).bind(utf8(settingPath)).bind(gJsonPathGetLarge(setting, L"privilege")).run())
                return false;
        }
    }
    return true;
}

} // namespace zorauth
