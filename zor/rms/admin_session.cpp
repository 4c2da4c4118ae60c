// Logging in to a server's rights management: the calls that need no
// session, and the session that a log-in opens.
#include <cwchar>

#include "rms/admin.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/rights.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"rms/admin";

// The server-wide rights URL of a server given by a caller; false when the
// URL is too long to be kept whole.
bool xServerUrl(const wchar_t *server, wchar_t url[G_URL_BUFFER])
{
    return gStrnlenW(server, G_URL_BUFFER) < G_URL_BUFFER && xAdminUrl(url, server, {L"rms"});
}

// A user query sent on a request of its own. With a place to keep it, the
// request of a successful query is handed over instead of freed.
int32_t xUserQuery(const wchar_t *url, const wchar_t *name, const xAdminArgs &args, xAdminReply &reply,
                   gHttpRequest **kept = nullptr)
{
    gHttpRequest *request = gHttpRequestNew(url);
    gJson *query = request ? args.query(L"user", name) : nullptr;
    int32_t status = reply.take(query ? xAdminSend(request, url, gHttpPost, query) : nullptr);
    gJsonFree(query);
    if (kept && status == gAuthOk)
        *kept = request;
    else
        gHttpRequestFree(request);
    return status;
}

// user/login or user/check with a login and its password; a successful
// log-in with a place for a session opens one.
int32_t xAccountQuery(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed, bool power,
                      const wchar_t *name, gAdminSession **session)
{
    wchar_t url[G_URL_BUFFER];
    if (!server || !login || !password || !xServerUrl(server, url))
        return X_ADMIN_MISSING(kSource);
    wchar_t code[kAdminCodeLength + 1];
    int32_t checked = xAdminCredentials(login, password, hashed, code);
    if (checked != gAuthOk)
        return checked;
    xAdminArgs args;
    args.text(L"login", login).text(L"password", code).boolean(L"power", power);
    xAdminReply reply;
    gHttpRequest *request = nullptr;
    int32_t status = xUserQuery(url, name, args, reply, session ? &request : nullptr);
    if (!request)
        return status;
    auto *made = static_cast<gAdminSession *>(gCalloc(1, sizeof(gAdminSession)));
    if (!made)
        X_NO_MEMORY(kSource);
    if (!made || !gHttpRequestSetAccount(request, login, code)) {
        gFree(made);
        gHttpRequestFree(request);
        return gAdminNoReply;
    }
    made->request = request;
    std::wcscpy(made->server, server);
    *session = made;
    return status;
}

} // namespace

int32_t gAdminLoginRms(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed, bool power,
                       gAdminSession **session)
{
    if (!session)
        return X_ADMIN_MISSING(kSource);
    *session = nullptr;
    return xAccountQuery(server, login, password, hashed, power, L"login", session);
}

void gAdminLogoutRms(gAdminSession *session)
{
    if (!session)
        return;
    gHttpRequestFree(session->request);
    gFree(session);
}

int32_t gAdminLogin(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed, bool power)
{
    return xAccountQuery(server, login, password, hashed, power, L"login", nullptr);
}

int32_t gAdminCheckUser(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed, bool power)
{
    return xAccountQuery(server, login, password, hashed, power, L"check", nullptr);
}

int32_t gAdminGetUserName(const wchar_t *server, const wchar_t *login, const wchar_t *code, wchar_t **name)
{
    wchar_t url[G_URL_BUFFER];
    if (!login || !code || !name || !server || !xServerUrl(server, url))
        return X_ADMIN_MISSING(kSource);
    *name = nullptr;
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    xAdminArgs args;
    args.text(L"login", login).text(L"password", code);
    xAdminReply reply;
    if (xUserQuery(url, L"dis-name", args, reply) != gAuthOk)
        return reply.status();
    const wchar_t *text = reply.text(L"data.result.name");
    if (text && !(*name = gStrdupW(text)))
        X_NO_MEMORY(kSource);
    return reply.status();
}
