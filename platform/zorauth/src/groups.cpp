// Departments: a tree of groups under the root (id 0), whose members are
// users; a role granted to a department reaches the members of the
// departments below it too.
#include "jsonmake.h"
#include "store.h"
#include "text.h"
#include "zor/strings.h"

namespace zorauth {

namespace {

// Deleting and moving refuse this id; renaming accepts it.
const int64_t kRootGroup = 0;

// Whether a group of that name exists under the parent, other than the
// group itself.
bool siblingNamed(sqlite3 *connection, int64_t parent, const wchar_t *name, int64_t self)
{
    // Names are compared by their folded key, not their spelling. The last condition lets a group
    // keep its own name; groupCreate passes -1 because the new group has no id yet.
    Statement find(connection, "SELECT 1 FROM groups WHERE parent = ? AND name_key = ? AND gid <> ?");
    find.bind(parent).bind(foldedKey(name)).bind(self);
    return find.step();
}

// Whether the group lies in the subtree of the ancestor (itself included).
bool inSubtree(sqlite3 *connection, int64_t group, int64_t ancestor)
{
    // Climbs from the group through its parents. With 5 under 3 under 0, starting at 5 yields 5, 3
    // and 0, so ancestor 3 is found. UNION drops repeated ids, so the walk ends even if the
    // parents formed a loop.
    Statement walk(connection, "WITH RECURSIVE up(gid) AS (SELECT ? UNION "
                               "SELECT groups.parent FROM groups JOIN up ON groups.gid = up.gid "
                               "WHERE groups.parent IS NOT NULL) SELECT 1 FROM up WHERE gid = ?");
    walk.bind(group).bind(ancestor);
    return walk.step();
}

} // namespace

int32_t Store::groupCreate(const wchar_t *name, int32_t parent, int32_t *id)
{
    if (blank(name))
        return kBadArgument;
    // The transaction opens before the checks, so no other writer can take the name or delete the
    // parent between check and insert. Each early return below rolls back through the destructor.
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    if (!groupExists(parent))
        return kNotFound;
    if (siblingNamed(database_.connection(), parent, name, -1))
        return kExists;
    Statement add(database_.connection(), "INSERT INTO groups(name, name_key, parent) VALUES(?, ?, ?)");
    if (!add.bind(utf8(name)).bind(foldedKey(name)).bind(static_cast<int64_t>(parent)).run())
        return kStorageFailed;
    // Read right after the insert, since a later insert on this connection would replace the
    // value.
    int64_t made = database_.lastInsertId();
    int32_t status = finishServerChange(transaction);
    // The id is optional and is written only on success, so the caller gets no number for a row
    // that was rolled back.
    if (status == kOk && id)
        *id = static_cast<int32_t>(made);
    return status;
}

int32_t Store::groupGet(int32_t parent, const wchar_t *name, int32_t *id)
{
    if (blank(name) || !id)
        return kBadArgument;
    Statement find(database_.connection(), "SELECT gid FROM groups WHERE parent = ? AND name_key = ?");
    find.bind(static_cast<int64_t>(parent)).bind(foldedKey(name));
    // step() is false both for no row and for an error; ok() separates the two.
    if (!find.step())
        return find.ok() ? kNotFound : kStorageFailed;
    *id = static_cast<int32_t>(find.integer(0));
    return kOk;
}

int32_t Store::groupGetName(int32_t id, wchar_t **name)
{
    if (!name)
        return kBadArgument;
    Statement find(database_.connection(), "SELECT name FROM groups WHERE gid = ?");
    find.bind(static_cast<int64_t>(id));
    if (!find.step())
        return find.ok() ? kNotFound : kStorageFailed;
    *name = gStrdupW(wide(find.text(0)).c_str());
    return *name ? kOk : kStorageFailed;
}

int32_t Store::groupDelete(int32_t id)
{
    // Since deletion cascades to the departments below, deleting the root would take the whole
    // tree.
    if (id == kRootGroup)
        return kBadArgument;
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    if (!groupExists(id))
        return kNotFound;
    // The departments below go with it (the foreign keys cascade).
    Statement remove(database_.connection(), "DELETE FROM groups WHERE gid = ?");
    if (!remove.bind(static_cast<int64_t>(id)).run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

int32_t Store::groupGetRoot(int32_t *id)
{
    if (!id)
        return kBadArgument;
    // A missing root means unusable data rather than a wrong argument, hence kStorageFailed and
    // not kNotFound.
    if (!groupExists(kRootGroup))
        return kStorageFailed;
    *id = static_cast<int32_t>(kRootGroup);
    return kOk;
}

int32_t Store::groupRename(int32_t id, const wchar_t *name)
{
    if (blank(name))
        return kBadArgument;
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    Statement find(database_.connection(), "SELECT parent FROM groups WHERE gid = ?");
    find.bind(static_cast<int64_t>(id));
    if (!find.step())
        return find.ok() ? kNotFound : kStorageFailed;
    // A group with a NULL parent has no siblings to clash with. Passing its own id lets a group
    // take a new spelling that folds to the same key.
    if (!find.isNull(0) && siblingNamed(database_.connection(), find.integer(0), name, id))
        return kExists;
    Statement rename(database_.connection(), "UPDATE groups SET name = ?, name_key = ? WHERE gid = ?");
    if (!rename.bind(utf8(name)).bind(foldedKey(name)).bind(static_cast<int64_t>(id)).run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

// Moves a department with everything below it, since only its own parent changes. If 5 lies under
// 3, moving 3 under 5 walks up from 5, meets 3 and gives kBadArgument; otherwise the two would
// form a loop cut off from the root.
int32_t Store::groupSetParent(int32_t id, int32_t parent)
{
    if (id == kRootGroup)
        return kBadArgument;
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    Statement find(database_.connection(), "SELECT name FROM groups WHERE gid = ?");
    find.bind(static_cast<int64_t>(id));
    // When the department is found but the parent is not, find is still ok, so the answer is
    // kNotFound.
    if (!find.step() || !groupExists(parent))
        return find.ok() ? kNotFound : kStorageFailed;
    // A department cannot move below itself.
    if (inSubtree(database_.connection(), parent, id))
        return kBadArgument;
    std::wstring name = wide(find.text(0));
    // The name must be free among the new parent's children. The department itself is left out, so
    // setting the parent it already has is no clash.
    if (siblingNamed(database_.connection(), parent, name.c_str(), id))
        return kExists;
    Statement move(database_.connection(), "UPDATE groups SET parent = ? WHERE gid = ?");
    if (!move.bind(static_cast<int64_t>(parent)).bind(static_cast<int64_t>(id)).run())
        return kStorageFailed;
    return finishServerChange(transaction);
}

int32_t Store::groupAddMember(int32_t id, const wchar_t *login)
{
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    int64_t user = userId(login);
    // A blank login counts as a bad argument even if the department is missing too; an unknown
    // login or department gives kNotFound.
    if (user < 0 || !groupExists(id))
        return blank(login) ? kBadArgument : kNotFound;
    Statement add(database_.connection(), "INSERT OR IGNORE INTO group_users(gid, uid) VALUES(?, ?)");
    if (!add.bind(static_cast<int64_t>(id)).bind(user).run())
        return kStorageFailed;
    // INSERT OR IGNORE skips a pair already in the table without an error, so zero changed rows is
    // the only sign of an existing member. The count must be read before another statement changes
    // rows.
    if (database_.changes() == 0)
        return kExists;
    return finishServerChange(transaction);
}

int32_t Store::groupRemoveMember(int32_t id, const wchar_t *login)
{
    Transaction transaction(database_);
    if (!transaction.ok())
        return kStorageFailed;
    int64_t user = userId(login);
    if (user < 0)
        return blank(login) ? kBadArgument : kNotFound;
    // The department is not looked up first: an unknown one matches no row and ends as kNotFound
    // below, just like a user who is not a member.
    Statement remove(database_.connection(), "DELETE FROM group_users WHERE gid = ? AND uid = ?");
    if (!remove.bind(static_cast<int64_t>(id)).bind(user).run())
        return kStorageFailed;
    if (database_.changes() == 0)
        return kNotFound;
    return finishServerChange(transaction);
}

// Lists direct members only: first the departments one level down by gid, then the users by login
// key. The isgroup flag tells a reader whether to expect "gid" or "username". The out-value is
// written only on success.
int32_t Store::groupMemberList(int32_t id, gJson **members)
{
    if (!members)
        return kBadArgument;
    if (!groupExists(id))
        return kNotFound;
    JsonPtr list = newArray();
    Statement groups(database_.connection(), "SELECT gid FROM groups WHERE parent = ? ORDER BY gid");
    groups.bind(static_cast<int64_t>(id));
    while (groups.step()) {
        // A failed allocation shows up as a false setter or push; returning then frees the item
        // and the list through their JsonPtr.
        JsonPtr item = newObject();
        if (!setBool(item.get(), L"isgroup", true) || !setInt(item.get(), L"gid", groups.integer(0)) ||
            !push(list.get(), std::move(item)))
            return kStorageFailed;
    }
    Statement users(database_.connection(), "SELECT users.login FROM group_users JOIN users USING(uid) "
                                            "WHERE gid = ? ORDER BY users.login_key");
    users.bind(static_cast<int64_t>(id));
    while (users.step()) {
        JsonPtr item = newObject();
        if (!setBool(item.get(), L"isgroup", false) || !setText(item.get(), L"username", users.text(0)) ||
            !push(list.get(), std::move(item)))
            return kStorageFailed;
    }
    // Both loops also stop on an error, so without these tests a cut-off list would look complete.
    // The list is tested because with no rows push never gets to notice a null array.
    if (!groups.ok() || !users.ok() || !list)
        return kStorageFailed;
    *members = list.release();
    return kOk;
}

} // namespace zorauth
