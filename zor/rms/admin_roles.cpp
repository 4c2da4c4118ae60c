// Administration of one repository's roles and privilege settings.
#include "rms/admin.h"
#include "zor/rights.h"

namespace {

const wchar_t kSource[] = L"rms/admin";

// For calls whose whole answer is the status: the reply's body is freed on return. Calls that need
// data use xAdminRead, or keep a reply of their own.
int32_t xRepoQuery(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *target,
                   const wchar_t *name, const xAdminArgs &args)
{
    xAdminReply reply;
    return xAdminQuery(session, owner, repo, target, name, args, reply);
}

// A change of one role as a whole: create, delete, member-purge.
int32_t xRoleChange(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *name,
                    const wchar_t *role)
{
    // Tested before the name rule, so a NULL role gives gAdminMissingArgs and not gAdminBadName.
    if (!session || !owner || !repo || !role)
        return X_ADMIN_MISSING(kSource);
    // A name that breaks the rule is answered here, without a request to the server.
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    // In queries on the "role" target the role travels as "name"; the privilege queries further
    // down call it "role".
    return xRepoQuery(session, owner, repo, L"role", name, xAdminArgs().text(L"name", role));
}

// Adds a login to a role or removes it.
int32_t xRoleUser(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *name,
                  const wchar_t *role, const wchar_t *login)
{
    if (!session || !owner || !repo || !role || !login)
        return X_ADMIN_MISSING(kSource);
    // Both names must pass. The status does not tell which of the two was refused.
    if (!xAdminCheckLogin(role) || !xAdminCheckLogin(login))
        return gAdminBadName;
    return xRepoQuery(session, owner, repo, L"role", name, xAdminArgs().text(L"name", role).text(L"user", login));
}

// Adds a department to a role or removes it.
int32_t xRoleGroup(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *name,
                   const wchar_t *role, int32_t group)
{
    // The department is a number, so it has no missing value to test for; 0 or a negative id is
    // sent as it stands.
    if (!session || !owner || !repo || !role)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    return xRepoQuery(session, owner, repo, L"role", name, xAdminArgs().text(L"name", role).integer(L"id", group));
}

} // namespace

int32_t gAdminCreateRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role)
{
    // The query name picks the action, so creating, deleting and purging a role share the same
    // checks and arguments.
    return xRoleChange(session, owner, repo, L"create", role);
}

int32_t gAdminDeleteRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role)
{
    return xRoleChange(session, owner, repo, L"delete", role);
}

int32_t gAdminRenameRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                         const wchar_t *newName)
{
    if (!session || !owner || !repo || !role || !newName)
        return X_ADMIN_MISSING(kSource);
    // The new name has to meet the same rule as the old one, since later calls could not address a
    // role whose name fails it.
    if (!xAdminCheckLogin(role) || !xAdminCheckLogin(newName))
        return gAdminBadName;
    return xRepoQuery(session, owner, repo, L"role", L"rename",
                      xAdminArgs().text(L"name", role).text(L"newname", newName));
}

int32_t gAdminRoleList(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, gJson **roles)
{
    if (!session || !owner || !repo || !roles)
        return X_ADMIN_MISSING(kSource);
    // The list takes no arguments, so an empty "args" object is sent. From here on the out value
    // is NULL unless the query succeeds; after the argument check above it is unchanged.
    return xAdminRead(session, owner, repo, L"role", L"list", xAdminArgs(), roles);
}

int32_t gAdminRoleAddUser(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                          const wchar_t *login)
{
    // Adding and removing a login differ in the query name alone, so a new check belongs in
    // xRoleUser, where both get it.
    return xRoleUser(session, owner, repo, L"add-user", role, login);
}

int32_t gAdminRoleRemoveUser(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                             const wchar_t *login)
{
    return xRoleUser(session, owner, repo, L"remove-user", role, login);
}

int32_t gAdminRoleAddGroup(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                           int32_t group)
{
    // As with logins, adding and removing a department share their checks, which are in
    // xRoleGroup.
    return xRoleGroup(session, owner, repo, L"add-group", role, group);
}

int32_t gAdminRoleRemoveGroup(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                              int32_t group)
{
    return xRoleGroup(session, owner, repo, L"remove-group", role, group);
}

int32_t gAdminRoleMembers(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                          gJson **members)
{
    if (!session || !owner || !repo || !role || !members)
        return X_ADMIN_MISSING(kSource);
    // This return comes before xAdminRead clears the out value, so after gAdminBadName *members
    // still holds what the caller had in it.
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    return xAdminRead(session, owner, repo, L"role", L"member-list", xAdminArgs().text(L"name", role), members);
}

int32_t gAdminRoleMembersPurge(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role)
{
    // Sends the role's name and no member list; the server is asked to empty the role in one
    // query, not login by login.
    return xRoleChange(session, owner, repo, L"member-purge", role);
}

int32_t gAdminSetDefaultPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, int32_t privilege)
{
    if (!session || !owner || !repo)
        return X_ADMIN_MISSING(kSource);
    // The privilege is sent as given, with no range check on this side. There is no path or role
    // in the query, since the default belongs to the repository as a whole.
    return xRepoQuery(session, owner, repo, L"settings", L"set-default", xAdminArgs().integer(L"setting", privilege));
}

int32_t gAdminDefaultPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, int32_t *privilege)
{
    if (!session || !owner || !repo || !privilege)
        return X_ADMIN_MISSING(kSource);
    xAdminReply reply;
    // On success a reply without an integer at "data.result.setting" gives gPrivNone. On any other
    // status *privilege is not written, so callers must look at the status before using it.
    if (xAdminQuery(session, owner, repo, L"settings", L"get-default", xAdminArgs(), reply) == gAuthOk)
        *privilege = static_cast<int32_t>(reply.number(L"data.result.setting", gPrivNone));
    return reply.status();
}

int32_t gAdminSetPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *path,
                           const wchar_t *role, int32_t privilege)
{
    if (!session || !owner || !repo || !path || !role)
        return X_ADMIN_MISSING(kSource);
    // The role is held to the name rule but the path is not: the rule refuses characters that have
    // a meaning in paths, and a path may need them.
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    // Role and path together say where the privilege applies. The value goes under "setting", the
    // member name the default privilege uses too.
    return xRepoQuery(session, owner, repo, L"settings", L"add-setting",
                      xAdminArgs().text(L"role", role).text(L"path", path).integer(L"setting", privilege));
}

int32_t gAdminRemovePrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *path,
                              const wchar_t *role)
{
    if (!session || !owner || !repo || !path || !role)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    // The pair of role and path is enough to name the setting, so no privilege value is sent.
    return xRepoQuery(session, owner, repo, L"settings", L"remove-setting",
                      xAdminArgs().text(L"role", role).text(L"path", path));
}

int32_t gAdminClearPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *path)
{
    if (!session || !owner || !repo || !path)
        return X_ADMIN_MISSING(kSource);
    // Without a role in the query the request is about the path as a whole, unlike
    // gAdminRemovePrivilege, which names one role on it.
    return xRepoQuery(session, owner, repo, L"settings", L"clear-settings", xAdminArgs().text(L"path", path));
}

int32_t gAdminPrivilegeList(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *path,
                            gJson **settings)
{
    if (!session || !owner || !repo || !path || !settings)
        return X_ADMIN_MISSING(kSource);
    // Lists by path. The two calls below ask the same target by role and by login, and in all
    // three the caller owns the detached result.
    return xAdminRead(session, owner, repo, L"settings", L"list-settings", xAdminArgs().text(L"path", path), settings);
}

int32_t gAdminRolePrivileges(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *role,
                             gJson **settings)
{
    if (!session || !owner || !repo || !role || !settings)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(role))
        return gAdminBadName;
    // No path is sent, so the question is about the role across the repository.
    return xAdminRead(session, owner, repo, L"settings", L"role-settings", xAdminArgs().text(L"role", role), settings);
}

int32_t gAdminUserPrivileges(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *login,
                             gJson **settings)
{
    if (!session || !owner || !repo || !login || !settings)
        return X_ADMIN_MISSING(kSource);
    // Logins follow the same rule as role names, so the one check serves both.
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    // The login travels as "user", the same member name that xRoleUser sends.
    return xAdminRead(session, owner, repo, L"settings", L"user-settings", xAdminArgs().text(L"user", login), settings);
}
