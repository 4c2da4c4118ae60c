// What the administration calls share: the session, the login code, the
// name rule and the sending of one rights query.
#ifndef ZOR_RMS_ADMIN_H
#define ZOR_RMS_ADMIN_H

#include <initializer_list>

#include "common/failure.h"
#include "zor/admin.h"
#include "zor/http.h"
#include "zor/uri.h"

struct gJson;

struct gAdminSession {
    gHttpRequest *request;        // owned; carries the login and its code
    wchar_t server[G_URL_BUFFER]; // the URL given at log-in
};

// Digits of a login code.
constexpr size_t kAdminCodeLength = 40;

// Raises invalid arguments, logs them at the caller's line and gives the
// status of a missing argument.
#define X_ADMIN_MISSING(source) (xFailInvalidArgs((source), __LINE__), gAdminMissingArgs)

// The code to send for a password argument: the login code of a clear
// password, or the argument as it stands when the caller hands a code. False, with invalid arguments raised and
// logged, for a code longer than a code or a password that cannot be hashed.
bool xAdminCode(const wchar_t *password, bool hashed, wchar_t code[kAdminCodeLength + 1]);

// The checks of a login and its password before they are sent: gAuthOk
// with the code made, gAdminBadName for a login that breaks the name rule,
// gAdminMissingArgs for a password without a code.
int32_t xAdminCredentials(const wchar_t *login, const wchar_t *password, bool hashed,
                          wchar_t code[kAdminCodeLength + 1]);

// Whether a login, department or role name may be sent: present, at most 64
// characters and free of the characters that paths, queries and the rights
// files give a meaning.
bool xAdminCheckLogin(const wchar_t *name);

// The "args" of one query. Text members given as NULL are left out, as the
// server reads a missing text as absent.
class xAdminArgs {
public:
    xAdminArgs();
    ~xAdminArgs();
    xAdminArgs(const xAdminArgs &) = delete;
    xAdminArgs &operator=(const xAdminArgs &) = delete;

    xAdminArgs &text(const wchar_t *name, const wchar_t *value);
    xAdminArgs &integer(const wchar_t *name, int64_t value);
    xAdminArgs &boolean(const wchar_t *name, bool value);
    // The rights query {"query": {"target", "name", "args"}}, new; NULL
    // when memory ran out.
    gJson *query(const wchar_t *target, const wchar_t *name) const;
    // The arguments alone as the body of a repository request,
    // {"query": args}; new, or NULL.
    gJson *body() const;

private:
    gJson *args_;
    bool complete_ = true;
};

// The body of one reply and the status it carries.
class xAdminReply {
public:
    xAdminReply() = default;
    ~xAdminReply();
    xAdminReply(const xAdminReply &) = delete;
    xAdminReply &operator=(const xAdminReply &) = delete;

    int32_t status() const { return status_; }
    // Takes the reply of a send: gAdminNoReply for none or HTTP 400, else
    // the body's "data.status" (gAdminNoStatus when it has none).
    int32_t take(gHttpResponse *response);
    // The member at the dotted path, detached for the caller; NULL when the
    // reply has none.
    gJson *detach(const wchar_t *path);
    // The integer at the path, or the fallback.
    int64_t number(const wchar_t *path, int64_t fallback) const;
    // The text at the path, borrowed from the reply, or NULL.
    const wchar_t *text(const wchar_t *path) const;
    // The member at the path when it has that type, borrowed; else NULL.
    const gJson *member(const wchar_t *path, int32_t type) const;

private:
    int32_t status_ = gAdminNoReply;
    gJson *body_ = nullptr;
};

// The URL of the server with the parts appended as path segments; false
// when it grows too long or does not parse.
bool xAdminUrl(wchar_t url[G_URL_BUFFER], const wchar_t *server, std::initializer_list<const wchar_t *> parts);

// Resets the request, points it at the URL with the method and the JSON
// accept fields, gives it the body (or none) and sends it; the reply
// belongs to the request.
gHttpResponse *xAdminSend(gHttpRequest *request, const wchar_t *url, int32_t method, const gJson *body);

// One rights query on the session: to "<server>/rms", or with an owner to
// "<server>/repos/<owner>/<repo>/rms". The status, also left in the reply.
int32_t xAdminQuery(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *target,
                    const wchar_t *name, const xAdminArgs &args, xAdminReply &reply);

// A reading query: on success the reply's "data.result" is detached into
// the out value, which is NULL otherwise.
int32_t xAdminRead(gAdminSession *session, const wchar_t *owner, const wchar_t *repo, const wchar_t *target,
                   const wchar_t *name, const xAdminArgs &args, gJson **result);

#endif
