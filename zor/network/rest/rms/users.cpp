// The server-wide queries of "/rms": users and departments (groups).
#include "network/rest/rms/rms.h"

#include "zor/memory.h"

namespace {

// {member: id} as the result, whatever the status.
gHttpResponse *xWithId(const xRmsQuery &query, int32_t status, const wchar_t *member, int32_t id)
{
    xJsonPtr result(gJsonNew(gJsonTObject));
    // An id that cannot be stored costs the reply its result but not its status.
    if (!gJsonPathSetInt(result.get(), member, id))
        result.reset();
    return xRmsReply(query.request, status, std::move(result));
}

// {"name": name}; NULL without a name.
xJsonPtr xNamed(const wchar_t *name)
{
    xJsonPtr result(name ? gJsonNew(gJsonTObject) : nullptr);
    // An object that could not take the name is dropped, so callers get either a complete object
    // or NULL, and NULL leaves the result out of the reply.
    if (result && !xRestSetTexts(result.get(), {{L"name", name}}))
        result.reset();
    return result;
}

// Login and password are required. The display name and mail may be missing and are then handed to
// the service as NULL; the two flags are handed over as false.
gHttpResponse *xUserCreate(xRmsQuery &q)
{
    const wchar_t *login, *password;
    if (!xRmsRequired(q, {{&login, L"login"}, {&password, L"password"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->userCreate(login, xRmsText(q, L"name"), password, xRmsText(q, L"mail"),
                                                     xRmsBool(q, L"power"), xRmsBool(q, L"lock")));
}

// Absent texts arrive at the service as NULL and can be told from given ones, but an absent
// "power" or "lock" arrives as false. A client that wants to keep a flag set has to send it again
// with each change.
gHttpResponse *xUserModify(xRmsQuery &q)
{
    const wchar_t *login;
    if (!xRmsRequired(q, {{&login, L"login"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request,
                     q.rights->userModify(login, xRmsText(q, L"newlogin"), xRmsText(q, L"name"), xRmsText(q, L"mail"),
                                          xRmsBool(q, L"power"), xRmsBool(q, L"lock")));
}

gHttpResponse *xUserDelete(xRmsQuery &q)
{
    const wchar_t *login;
    if (!xRmsRequired(q, {{&login, L"login"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->userDelete(login));
}

// The "login" read here is the same argument that xRefuseAsker compares with the asker, so a user
// gets this far with his own login and a power user with another's. "password" is the new
// password; the asker's present one comes with the request.
gHttpResponse *xUserResetPassword(xRmsQuery &q)
{
    const wchar_t *login, *password;
    if (!xRmsRequired(q, {{&login, L"login"}, {&password, L"password"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->userResetPassword(login, password));
}

gHttpResponse *xUserGetInfo(xRmsQuery &q)
{
    const wchar_t *login;
    if (!xRmsRequired(q, {{&login, L"login"}}))
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->userGetInfo, login);
}

gHttpResponse *xUserDisName(xRmsQuery &q)
{
    const wchar_t *login, *password;
    if (!xRmsRequired(q, {{&login, L"login"}, {&password, L"password"}}))
        return xRmsBadRequest(q.request);
    // The query is open to anyone, so the credentials in its arguments are checked here, and this
    // has to come before the account's data is read.
    int32_t status = q.rights->userCheck(login, password, false);
    if (status != gAuthOk)
        return xRmsReply(q.request, status);
    gJson *info = nullptr;
    status = q.rights->userGetInfo(login, &info);
    // Takes ownership at once, so the JSON is freed on the way out whatever the status. It must
    // stay alive through the next line, where the name is read from inside it.
    xJsonPtr held(info);
    // A user without a stored name gives a success without a result.
    xJsonPtr result = status == gAuthOk ? xNamed(gJsonPathGetString(info, L"user.name")) : nullptr;
    return xRmsReply(q.request, status, std::move(result));
}

gHttpResponse *xUserList(xRmsQuery &q)
{
    return xRmsJsonReply(q, q.rights->userList);
}

// Needs no confirmed asker, because the service judges the login and password in the arguments.
// "power" asks for the stricter login and counts as false when absent.
gHttpResponse *xUserLogin(xRmsQuery &q)
{
    const wchar_t *login, *password;
    if (!xRmsRequired(q, {{&login, L"login"}, {&password, L"password"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->userLogin(login, password, xRmsBool(q, L"power")));
}

// Reports the service's verdict on the credentials in the arguments as the status of the reply.
// They are separate from those sent with the request, which are not looked at for an open query.
gHttpResponse *xUserCheck(xRmsQuery &q)
{
    const wchar_t *login, *password;
    if (!xRmsRequired(q, {{&login, L"login"}, {&password, L"password"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->userCheck(login, password, xRmsBool(q, L"power")));
}

gHttpResponse *xGroupCreate(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    // The id stays -1 if the service fails without writing one, so a client should go by the
    // status before using the number.
    int32_t id = -1;
    int32_t status = q.rights->groupCreate(name, xRmsInt(q, L"parent"), &id);
    // The member bears the same name as the reply's own field, so the id is found at
    // data.result.result.
    return xWithId(q, status, L"result", id);
}

gHttpResponse *xGroupGet(xRmsQuery &q)
{
    const wchar_t *name;
    if (!xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    int32_t id = -1;
    // The service takes the parent before the name here, the other way round from groupCreate. The
    // id goes out as "gid", not as "result".
    int32_t status = q.rights->groupGet(xRmsInt(q, L"parent"), name, &id);
    return xWithId(q, status, L"gid", id);
}

gHttpResponse *xGroupGetName(xRmsQuery &q)
{
    wchar_t *name = nullptr;
    int32_t status = q.rights->groupGetName(xRmsInt(q, L"id"), &name);
    // xNamed has to read the name before it is freed below. The service hands the string over, so
    // releasing it falls to this handler, whatever the status.
    xJsonPtr result = xNamed(name);
    gFree(name);
    return xRmsReply(q.request, status, std::move(result));
}

gHttpResponse *xGroupDelete(xRmsQuery &q)
{
    return xRmsReply(q.request, q.rights->groupDelete(xRmsInt(q, L"id")));
}

// Takes no arguments, and gives clients the id from which to start walking the departments.
gHttpResponse *xGroupGetRoot(xRmsQuery &q)
{
    int32_t id = -1;
    int32_t status = q.rights->groupGetRoot(&id);
    return xWithId(q, status, L"result", id);
}

gHttpResponse *xGroupRename(xRmsQuery &q)
{
    int32_t id = xRmsInt(q, L"id");
    const wchar_t *name;
    // A negative id is refused before the service is asked. An absent one reads as 0 and passes
    // this test, leaving the answer to the service.
    if (id < 0 || !xRmsRequired(q, {{&name, L"name"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->groupRename(id, name));
}

gHttpResponse *xGroupSetParent(xRmsQuery &q)
{
    int32_t id = xRmsInt(q, L"id");
    if (id < 0)
        return xRmsBadRequest(q.request);
    // The id was tested above, but the parent goes through as sent, or as 0 when absent.
    return xRmsReply(q.request, q.rights->groupSetParent(id, xRmsInt(q, L"parent")));
}

gHttpResponse *xGroupAddMember(xRmsQuery &q)
{
    int32_t id = xRmsInt(q, L"id");
    const wchar_t *user;
    // The id is tested first, so with a negative one the user text is not read at all; returning
    // at once keeps the unset pointer from being used.
    if (id < 0 || !xRmsRequired(q, {{&user, L"user"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->groupAddMember(id, user));
}

gHttpResponse *xGroupRemoveMember(xRmsQuery &q)
{
    int32_t id = xRmsInt(q, L"id");
    const wchar_t *user;
    if (id < 0 || !xRmsRequired(q, {{&user, L"user"}}))
        return xRmsBadRequest(q.request);
    return xRmsReply(q.request, q.rights->groupRemoveMember(id, user));
}

// The list comes back as the service's own JSON, and a failing status goes out with whatever
// result the service left, or none.
gHttpResponse *xGroupMemberList(xRmsQuery &q)
{
    int32_t id = xRmsInt(q, L"id");
    if (id < 0)
        return xRmsBadRequest(q.request);
    return xRmsJsonReply(q, q.rights->groupMemberList, id);
}

} // namespace

// The three open entries take a login and password as arguments and have the service check them,
// so they work for a client that has not signed in yet. The reset is the one query under the
// own-password rule. The access value of the closing entry is not used, since xAnswer supplies its
// own for an unknown name; what matters there is the NULL target that ends the search.
const xRmsHandler kServerQueries[] = {
    {L"user", L"create", xRmsChanging, xUserCreate},
    {L"user", L"modify", xRmsChanging, xUserModify},
    {L"user", L"delete", xRmsChanging, xUserDelete},
    {L"user", L"reset-password", xRmsOwnPassword, xUserResetPassword},
    {L"user", L"get-info", xRmsReading, xUserGetInfo},
    {L"user", L"dis-name", xRmsOpen, xUserDisName},
    {L"user", L"list", xRmsReading, xUserList},
    {L"user", L"login", xRmsOpen, xUserLogin},
    {L"user", L"check", xRmsOpen, xUserCheck},
    {L"group", L"create", xRmsChanging, xGroupCreate},
    {L"group", L"get", xRmsReading, xGroupGet},
    {L"group", L"get-name", xRmsReading, xGroupGetName},
    {L"group", L"delete", xRmsChanging, xGroupDelete},
    {L"group", L"get-root", xRmsReading, xGroupGetRoot},
    {L"group", L"rename", xRmsChanging, xGroupRename},
    {L"group", L"set-parent", xRmsChanging, xGroupSetParent},
    {L"group", L"add-member", xRmsChanging, xGroupAddMember},
    {L"group", L"rem-member", xRmsChanging, xGroupRemoveMember},
    {L"group", L"member-list", xRmsReading, xGroupMemberList},
    {nullptr, nullptr, xRmsReading, nullptr},
};
