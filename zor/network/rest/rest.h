// What the routes of the repository service share: owning holders, request
// bodies, ids and times, records and replies, and the rights of the user
// who sent the request.
#ifndef ZOR_NETWORK_REST_REST_H
#define ZOR_NETWORK_REST_REST_H

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/held.h"
#include "network/http/routes.h"
#include "rms/authsvc.h"
#include "zor/commit.h"
#include "zor/json.h"
#include "zor/reference.h"
#include "zor/stream.h"
#include "zor/tag.h"
#include "zor/tree.h"



// Times in records and request bodies, always UTC.
extern const wchar_t kRestTimeFormat[];

// Whether the value is there and of the type.
bool xRestIs(int32_t type, const gJson *json);

// An id given as exactly 40 hexadecimal digits.
bool xRestId(gOid *id, const wchar_t *text);
// A time given as "%Y-%m-%dT%H:%M:%SZ".
bool xRestTime(gTime *time, const wchar_t *text);
// The folder part of a path (without its last segment, "\" read as "/"),
// "" at the top.
std::wstring xRestFolderOf(const wchar_t *path);

// The full name of the reference that a commit on the named reference
// moves: the full name of the reference found as git finds short names
// (left in *found), else the name itself when it begins with "refs/", else
// the name under "refs/heads/". False, with the error raised, when the
// search failed otherwise than by finding nothing: the name then tells no
// reference ("HEAD" would become a branch of that name).
bool xRestFullRefname(gRepository *repository, const wchar_t *name, std::wstring &full, xReferencePtr *found = nullptr);

// The request's JSON body; NULL with *error set to 400
// "srv.eNoProperContent_s" without a body, "srv.eUnresolvableContent" when
// it is not JSON.
xJsonPtr xRestJsonBody(gHttpRequest *request, gHttpResponse **error);
// The request's body rewound (borrowed); NULL with *error set to 400
// "srv.eNoProperContent_s" "application/octet-stream" without one.
gStream *xRestOctetBody(gHttpRequest *request, gHttpResponse **error);

// Sets each text member; false when a value is missing or cannot be set.
bool xRestSetTexts(gJson *json, std::initializer_list<std::pair<const wchar_t *, const wchar_t *>> members);
// The repository's URL joined with the segments given (NULL ends them);
// empty when it cannot be built.
std::wstring xRestUrl(gRepository *repository, const wchar_t *segment, const wchar_t *name = nullptr);
// {"owner", "repo", "type", "url"}: the members that most records start
// with, the URL joined with the segment and the name.
xJsonPtr xRestRecord(gRepository *repository, const wchar_t *type, const wchar_t *segment, const wchar_t *name);

// Puts the value into the object or array; the container owns it then.
bool xRestPut(gJson *object, const wchar_t *name, xJsonPtr value);
bool xRestPush(gJson *array, xJsonPtr value);

// {"data": record} and {"data": {"entries": list}} replies, taking the
// value; NULL when they cannot be made.
gHttpResponse *xRestData(int32_t code, xJsonPtr record);
gHttpResponse *xRestEntries(xJsonPtr entries);

// The error reply whose message is the text of the calling thread's last
// error, as the repository model raised it.
gHttpResponse *xRestModelError(gHttpRequest *request, int32_t code);

// 403 "srv.eUnauthorisedAction" unless the server's rights service confirms
// the request's login (X-ZOR-USER, X-ZOR-CODE) and, with power, that the
// account is an administrator or power user; NULL lets the request pass.
gHttpResponse *xRestRefuseLogin(gHttpServer *server, gHttpRequest *request, bool power);
// The privileges of the request's user in the repository.
xPrivileges xRestPrivileges(gHttpServer *server, gHttpRequest *request, gRepository *repository);

// The write check of changed paths: the folders (the path without its last
// segment) on which the request's user lacks the write bit, each once,
// compared without case, in the order first met.
class xWriteCheck {
public:
    xWriteCheck(gHttpServer *server, gHttpRequest *request, gRepository *repository);
    void check(const wchar_t *path);
    // NULL when every folder may be written; else 401 with the folders in
    // "error.entries" as {"path": folder}.
    gHttpResponse *refusal(gHttpRequest *request) const;

private:
    xPrivileges privileges_;
    std::vector<std::wstring> refused_;
};

// A request on a repository route after its login was confirmed and its
// repository found.
struct xRestCall {
    gHttpServer *server;
    gHttpRequest *request;
    gRepository *repository;
};
using xRestHandler = gHttpResponse *(*)(xRestCall &call);

// What an operation needs of the user besides a confirmed login: nothing
// more (reading), the write right on the repository (the write bit on some
// path of it), or also the reference right (an administrator or power user)
// that creating, moving and deleting shared references asks.
enum xRestRight { xRestReading, xRestWriting, xRestReferencing };

// 403 "srv.eUnauthorisedAction" unless the user holds the right on the
// repository; NULL lets the request pass.
gHttpResponse *xRestRefuseRight(xRestCall &call, xRestRight right);

// Confirms the login, finds the repository, checks the right and hands the
// call to the handler; a refusal or a failed lookup is the reply.
gHttpResponse *xRestServe(gHttpServer *server, gHttpRequest *request, xRestHandler handler,
                          xRestRight right = xRestReading);

// An operation of a route: its method, whether the path goes on behind the
// route (":other" set), its handler and the right it needs.
struct xRestOperation {
    int32_t method;
    bool named;
    xRestHandler handler;
    xRestRight right = xRestReading;
};
// Serves the request with the operation that its method and path ask for;
// any other combination is answered 400 with an empty message.
gHttpResponse *xRestDispatch(gHttpServer *server, gHttpRequest *request,
                             std::initializer_list<xRestOperation> operations);

#endif
