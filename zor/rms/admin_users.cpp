// Administration of the server's users and departments (groups).
#include "rms/admin.h"
#include "zor/json.h"
#include "zor/rights.h"
#include "zor/strings.h"

namespace {

// Turns calls on an open rights session into queries against the server's "user" and "group"
// targets. Required arguments are checked first, then names against the shared name rule, and a
// plain password is turned into its login code; a call that fails one of these steps sends
// nothing. What is left goes out through one of three routes: a helper that keeps only the status,
// one that also picks an id out of the reply, or a read that hands a JSON result to the caller.
// The session is only borrowed, so closing it stays with the caller.
const wchar_t kSource[] = L"rms/admin";

// Serves calls that need nothing but the outcome: the reply lives only in this function, and its
// status is all that gets out.
int32_t xServerQuery(gAdminSession *session, const wchar_t *target, const wchar_t *name, const xAdminArgs &args)
{
    xAdminReply reply;
    return xAdminQuery(session, nullptr, nullptr, target, name, args, reply);
}

// A department query whose out id, when asked for, receives the id at the
// path of the reply whatever the status (0 when the reply has none).
int32_t xGroupIdQuery(gAdminSession *session, const wchar_t *name, const xAdminArgs &args, const wchar_t *path,
                      int32_t *id)
{
    xAdminReply reply;
    // The returned status is dropped here because the same reply is asked for it at the end, after
    // the id has been read.
    xAdminQuery(session, nullptr, nullptr, L"group", name, args, reply);
    if (id)
        *id = static_cast<int32_t>(reply.number(path, 0));
    return reply.status();
}

// Adds a login to a department or removes it.
int32_t xGroupMember(gAdminSession *session, const wchar_t *name, int32_t id, const wchar_t *login)
{
    // Both public member calls rely on this check, as they pass their arguments on untested.
    if (!session || !login)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    return xServerQuery(session, L"group", name, xAdminArgs().text(L"user", login).integer(L"id", id));
}

} // namespace

// The name and mail are not tested here and go into the arguments as given, null included; only
// the session, login and password are required.
int32_t gAdminCreateUser(gAdminSession *session, const wchar_t *login, const wchar_t *name, const wchar_t *password,
                         const wchar_t *mail, bool power, bool lock)
{
    if (!session || !login || !password)
        return X_ADMIN_MISSING(kSource);
    wchar_t code[kAdminCodeLength + 1];
    // Passing false marks the password as plain text, so the login rule runs first and the code is
    // then computed into the buffer. A bad login gives gAdminBadName, a password without a code
    // gives gAdminMissingArgs.
    int32_t checked = xAdminCredentials(login, password, false, code);
    if (checked != gAuthOk)
        return checked;
    xAdminArgs args;
    args.text(L"login", login).text(L"name", name).text(L"password", code).text(L"mail", mail);
    return xServerQuery(session, L"user", L"create", args.boolean(L"power", power).boolean(L"lock", lock));
}

// The account is found by its present login, and newLogin is optional.
int32_t gAdminModifyUser(gAdminSession *session, const wchar_t *login, const wchar_t *newLogin, const wchar_t *name,
                         const wchar_t *mail, bool power, bool lock)
{
    if (!session || !login)
        return X_ADMIN_MISSING(kSource);
    // A null newLogin skips its check, while an empty one is refused. With login "anna" and
    // newLogin "a/b" the first test passes, the slash fails the second, and the result is
    // gAdminBadName.
    if (!xAdminCheckLogin(login) || (newLogin && !xAdminCheckLogin(newLogin)))
        return gAdminBadName;
    xAdminArgs args;
    args.text(L"login", login).text(L"newlogin", newLogin).text(L"name", name).text(L"mail", mail);
    return xServerQuery(session, L"user", L"modify", args.boolean(L"power", power).boolean(L"lock", lock));
}

int32_t gAdminDeleteUser(gAdminSession *session, const wchar_t *login)
{
    if (!session || !login)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    // The account that opened the session cannot delete itself. Case is ignored, so a session of
    // "anna" asking to delete "Anna" gets gAdminOwnUser and no query is sent.
    if (gStrcasesameW(login, gHttpRequestUser(session->request)))
        return gAdminOwnUser;
    return xServerQuery(session, L"user", L"delete", xAdminArgs().text(L"login", login));
}

// Sends the login code of the new password, never the plain text. The old password is not asked
// for.
int32_t gAdminResetPassword(gAdminSession *session, const wchar_t *login, const wchar_t *password)
{
    if (!session || !login || !password)
        return X_ADMIN_MISSING(kSource);
    wchar_t code[kAdminCodeLength + 1];
    int32_t checked = xAdminCredentials(login, password, false, code);
    if (checked != gAuthOk)
        return checked;
    return xServerQuery(session, L"user", L"reset-password",
                        xAdminArgs().text(L"login", login).text(L"password", code));
}

int32_t gAdminGetUserInfo(gAdminSession *session, const wchar_t *login, gJson **info)
{
    if (!session || !login || !info)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    return xAdminRead(session, nullptr, nullptr, L"user", L"get-info", xAdminArgs().text(L"login", login), info);
}

int32_t gAdminUserList(gAdminSession *session, gJson **users)
{
    if (!session || !users)
        return X_ADMIN_MISSING(kSource);
    return xAdminRead(session, nullptr, nullptr, L"user", L"list", xAdminArgs(), users);
}

// Department names obey the same rule as logins: 1 to 64 characters and none of the forbidden
// ones. A caller that does not need the new id may pass a null id.
int32_t gAdminCreateGroup(gAdminSession *session, const wchar_t *name, int32_t parent, int32_t *id)
{
    if (!session || !name)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(name))
        return gAdminBadName;
    return xGroupIdQuery(session, L"create", xAdminArgs().text(L"name", name).integer(L"parent", parent),
                         L"data.result.result", id);
}

int32_t gAdminGetGroupId(gAdminSession *session, int32_t parent, const wchar_t *name, int32_t *id)
{
    if (!session || !name)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(name))
        return gAdminBadName;
    // The id is read from "gid" here, while creation reads it from "result"; the two paths are not
    // interchangeable.
    return xGroupIdQuery(session, L"get", xAdminArgs().text(L"name", name).integer(L"parent", parent),
                         L"data.result.gid", id);
}

// The caller gets its own copy of the name. The out pointer is cleared before the query, so it is
// null whenever no name came back.
int32_t gAdminGetGroupName(gAdminSession *session, int32_t id, wchar_t **name)
{
    if (!session || !name)
        return X_ADMIN_MISSING(kSource);
    *name = nullptr;
    xAdminReply reply;
    xAdminQuery(session, nullptr, nullptr, L"group", L"get-name", xAdminArgs().integer(L"id", id), reply);
    const wchar_t *text = reply.text(L"data.result.name");
    // The text is duplicated because the reply ends with this function. A failed copy does not
    // alter the returned status, so callers must test the pointer as well as the status.
    if (text && !(*name = gStrdupW(text)))
        X_NO_MEMORY(kSource);
    return reply.status();
}

int32_t gAdminDeleteGroup(gAdminSession *session, int32_t id)
{
    if (!session)
        return X_ADMIN_MISSING(kSource);
    return xServerQuery(session, L"group", L"delete", xAdminArgs().integer(L"id", id));
}

int32_t gAdminGetRootGroup(gAdminSession *session, int32_t *id)
{
    if (!session || !id)
        return X_ADMIN_MISSING(kSource);
    xAdminReply reply;
    // Unlike the other id queries, this one leaves the caller's id untouched unless the status is
    // gAuthOk, and uses -1, not 0, for a reply without the number.
    if (xAdminQuery(session, nullptr, nullptr, L"group", L"get-root", xAdminArgs(), reply) == gAuthOk)
        *id = static_cast<int32_t>(reply.number(L"data.result.result", -1));
    return reply.status();
}

int32_t gAdminRenameGroup(gAdminSession *session, int32_t id, const wchar_t *name)
{
    if (!session || !name)
        return X_ADMIN_MISSING(kSource);
    if (!xAdminCheckLogin(name))
        return gAdminBadName;
    return xServerQuery(session, L"group", L"rename", xAdminArgs().text(L"name", name).integer(L"id", id));
}

int32_t gAdminSetGroupOwner(gAdminSession *session, int32_t id, int32_t parent)
{
    if (!session)
        return X_ADMIN_MISSING(kSource);
    // The owner of a department is its parent department, so this moves the department id below
    // parent.
    return xServerQuery(session, L"group", L"set-parent", xAdminArgs().integer(L"id", id).integer(L"parent", parent));
}

int32_t gAdminGroupAddUser(gAdminSession *session, int32_t id, const wchar_t *login)
{
    return xGroupMember(session, L"add-member", id, login);
}

int32_t gAdminGroupRemoveUser(gAdminSession *session, int32_t id, const wchar_t *login)
{
    return xGroupMember(session, L"rem-member", id, login);
}

int32_t gAdminGroupMembers(gAdminSession *session, int32_t id, gJson **members)
{
    if (!session || !members)
        return X_ADMIN_MISSING(kSource);
    return xAdminRead(session, nullptr, nullptr, L"group", L"member-list", xAdminArgs().integer(L"id", id), members);
}
