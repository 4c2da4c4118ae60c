// The per-repository queries of "/repos/:owner/:repo/rms": roles and
// privilege settings, with the rights summary and the folders beside them.
#include "network/rest/rms/rms.h"

namespace {

// Turns the role and settings queries of one repository into calls on the rights service. A
// handler fetches its required texts, answers a missing one with the bad request, and passes the
// service's status on through xRmsReply, or through xRmsJsonReply when the service also hands back
// JSON. None of them checks who is asking: that is settled beforehand in xAnswer from the access
// column of the table at the end. A handler's entry there is thus part of its protection. Integer
// arguments are not required, and reach the service as 0 when absent.
gHttpResponse *xRoleCreate(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleCreate(q.repository, name));
}

gHttpResponse *xRoleDelete(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleDelete(q.repository, name));
}

gHttpResponse *xRoleRename(xRmsQuery &q)
{
    const wchar_t *name, *newname;
    if (!xRmsRequired(q, {{&name, L"name"}, {&newname, L"newname"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleRename(q.repository, name, newname));
}

// Passes the service's function itself, not its result: xRmsJsonReply calls it with the repository
// and the address of a JSON pointer, then takes ownership of what it gets. Arguments must
// therefore stand in the service's order, without the last one.
gHttpResponse *xRoleList(xRmsQuery &q)
{
    return xRmsJsonReply(q, q.rights->roleList, q.repository);
}

gHttpResponse *xRoleAddUser(xRmsQuery &q)
{
    const wchar_t *name, *user;
    if (!xRmsRequired(q, {{&name, L"name"}, {&user, L"user"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleAddUser(q.repository, name, user));
}

gHttpResponse *xRoleRemoveUser(xRmsQuery &q)
{
    const wchar_t *name, *user;
    if (!xRmsRequired(q, {{&name, L"name"}, {&user, L"user"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleRemoveUser(q.repository, name, user));
}

// Departments are named by number where users are named by login, hence the integer "id". Leaving
// it out is not refused here; the service is asked about 0 and its status decides.
gHttpResponse *xRoleAddGroup(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleAddGroup(q.repository, name, xRmsInt(q, L"id")));
}

gHttpResponse *xRoleRemoveGroup(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleRemoveGroup(q.repository, name, xRmsInt(q, L"id")));
}

// Gives the members of one role as the service's JSON. A confirmed user may ask this, while
// changing the members takes an administrator or power user.
gHttpResponse *xRoleMemberList(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->roleMemberList, q.repository, name);
}

// Needs the role name alone, as it concerns the whole membership and not one user or department.
gHttpResponse *xRoleMemberPurge(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->roleMemberPurge(q.repository, name));
}

// The number goes to the service unchecked, so a request without "setting" asks for the default 0.
gHttpResponse *xSetDefault(xRmsQuery &q)
{
    return xRmsReply(q.request, q.rights->settingsSetDefault(q.repository, xRmsInt(q, L"setting")));
}

gHttpResponse *xGetDefault(xRmsQuery &q)
{
    // Starts at 0 so that the reply holds a defined number even if the service fails without
    // writing one. The result is sent along with a failing status too.
    int32_t privilege = 0;
    int32_t status = q.rights->settingsGetDefault(q.repository, &privilege);
    xJsonPtr result(gJsonNew(gJsonTObject));
    // If the number cannot be stored, the object is dropped and the status still goes out without
    // a result.
    if (!gJsonPathSetInt(result.get(), L"setting", privilege))
        result.reset();
    return xRmsReply(q.request, status, std::move(result));
}

gHttpResponse *xAddSetting(xRmsQuery &q)
{
    const wchar_t *path, *role;
    if (!xRmsRequired(q, {{&path, L"path"}, {&role, L"role"}}))
        return xRmsBadRequest(q.request);
    // Path and role say where the setting applies and are required. The setting itself is an
    // integer and reads as 0 when absent or zero, with no difference visible to the service.
    return xRmsReply(q.request, q.rights->settingsAdd(q.repository, path, role, xRmsInt(q, L"setting")));
}

gHttpResponse *xRemoveSetting(xRmsQuery &q)
{
    const wchar_t *path, *role;
    if (!xRmsRequired(q, {{&path, L"path"}, {&role, L"role"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->settingsRemove(q.repository, path, role));
}

// Takes a path without a role, whereas xRemoveSetting needs both to single out one setting.
gHttpResponse *xClearSettings(xRmsQuery &q)
{
    const wchar_t *path;
    if (!xRmsRequired(q, {{&path, L"path"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->settingsClear(q.repository, path));
}

// The three listings that follow differ in what they are keyed by: this one by path, the next by
// role and the last by user.
gHttpResponse *xListSettings(xRmsQuery &q)
{
    const wchar_t *path;
    if (!xRmsRequired(q, {{&path, L"path"}}))
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->settingsList, q.repository, path);
}

gHttpResponse *xRoleSettings(xRmsQuery &q)
{
    const wchar_t *role;
    if (!xRmsRequired(q, {{&role, L"role"}}))
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->settingsOfRole, q.repository, role);
}

// Reads the "user" argument, which need not be the asker: a confirmed user may ask about someone
// else.
gHttpResponse *xUserSettings(xRmsQuery &q)
{
    const wchar_t *user;
    if (!xRmsRequired(q, {{&user, L"user"}}))
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->settingsOfUser, q.repository, user);
}

} // namespace

// Queries that read are entered as xRmsReading and those that change something as xRmsChanging,
// and a new entry must keep to this because its handler makes no check of its own. Pairs are
// compared without regard to case and the first match wins, so a second entry for the same pair
// would not be reached. The extern declaration in rms.h gives the table external linkage; without
// it a const array would be private to this file and rms.cpp could not link to it.
const xRmsHandler kRepositoryQueries[] = {
    {L"role", L"create", xRmsChanging, xRoleCreate},
    {L"role", L"delete", xRmsChanging, xRoleDelete},
    {L"role", L"rename", xRmsChanging, xRoleRename},
    {L"role", L"list", xRmsReading, xRoleList},
    {L"role", L"add-user", xRmsChanging, xRoleAddUser},
    {L"role", L"remove-user", xRmsChanging, xRoleRemoveUser},
    {L"role", L"add-group", xRmsChanging, xRoleAddGroup},
    {L"role", L"remove-group", xRmsChanging, xRoleRemoveGroup},
    {L"role", L"member-list", xRmsReading, xRoleMemberList},
    {L"role", L"member-purge", xRmsChanging, xRoleMemberPurge},
    {L"settings", L"set-default", xRmsChanging, xSetDefault},
    {L"settings", L"get-default", xRmsReading, xGetDefault},
    {L"settings", L"add-setting", xRmsChanging, xAddSetting},
    {L"settings", L"remove-setting", xRmsChanging, xRemoveSetting},
    {L"settings", L"clear-settings", xRmsChanging, xClearSettings},
    {L"settings", L"list-settings", xRmsReading, xListSettings},
    {L"settings", L"role-settings", xRmsReading, xRoleSettings},
    {L"settings", L"user-settings", xRmsReading, xUserSettings},
    {L"settings", L"local-db", xRmsReading, xRightsSummary},
    {L"directories", L"list", xRmsReading, xDirectoriesList},
    {L"directories", L"create", xRmsChanging, xDirectoriesCreate},
    {L"directories", L"delete", xRmsChanging, xDirectoriesDelete},
    {L"directories", L"rename", xRmsChanging, xDirectoriesRename},
    {nullptr, nullptr, xRmsReading, nullptr},
};
