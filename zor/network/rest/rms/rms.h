// The rights-management routes: "/rms" for users and departments of the
// whole server, "/repos/:owner/:repo/rms" for the roles, privilege
// settings, rights summary and folders of one repository. Each request
// carries one query {"query": {"target", "name", "args"}}, answered in the
// rights reply {"data": {"type": "auth", "status", "result"}}.
#ifndef ZOR_NETWORK_REST_RMS_RMS_H
#define ZOR_NETWORK_REST_RMS_RMS_H

#include "network/rest/rest.h"

gHttpResponse *xServerRightsRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xRepositoryRightsRoute(gHttpServer *server, gHttpRequest *request);

// One query on its way to the rights service.
struct xRmsQuery {
    gHttpServer *server;
    gHttpRequest *request;
    gAuthService *rights;
    gRepository *repository; // NULL for the server-wide queries
    const gJson *args;       // NULL when the query has none
};

// Arguments: a text (NULL when absent or not a text), an integer (0 when
// absent) and a boolean (false when absent).
const wchar_t *xRmsText(const xRmsQuery &query, const wchar_t *name);
int32_t xRmsInt(const xRmsQuery &query, const wchar_t *name);
bool xRmsBool(const xRmsQuery &query, const wchar_t *name);
// Reads every required text argument into its place; false when one is
// missing.
bool xRmsRequired(const xRmsQuery &query, std::initializer_list<std::pair<const wchar_t **, const wchar_t *>> texts);

// The rights reply with the status and, when given, the result: HTTP 200
// for success (100), 500 otherwise.
gHttpResponse *xRmsReply(gHttpRequest *request, int32_t status, xJsonPtr result = nullptr);
// The refusal of a malformed query: 400 "srv.eBadRequest".
gHttpResponse *xRmsBadRequest(gHttpRequest *request);
// The rights reply of an operation that hands its JSON result back through
// its last argument.
template <typename Operation, typename... Args>
gHttpResponse *xRmsJsonReply(const xRmsQuery &query, Operation operation, Args... args)
{
    gJson *result = nullptr;
    int32_t status = operation(args..., &result);
    return xRmsReply(query.request, status, xJsonPtr(result));
}

// Who may ask a query: anyone (the queries that check credentials
// themselves), a confirmed user, an administrator or power user, or a
// confirmed user for his own password and an administrator or power user
// for another's.
enum xRmsAccess { xRmsOpen, xRmsReading, xRmsChanging, xRmsOwnPassword };

struct xRmsHandler {
    const wchar_t *target;
    const wchar_t *name;
    xRmsAccess access;
    gHttpResponse *(*handle)(xRmsQuery &query);
};

// The queries of each route, ended by an entry without a target.
extern const xRmsHandler kServerQueries[];
extern const xRmsHandler kRepositoryQueries[];

// The per-repository queries of the target "directories".
gHttpResponse *xDirectoriesList(xRmsQuery &query);
gHttpResponse *xDirectoriesCreate(xRmsQuery &query);
gHttpResponse *xDirectoriesDelete(xRmsQuery &query);
gHttpResponse *xDirectoriesRename(xRmsQuery &query);
// The rights summary of the working copy's refresh (settings/local-db).
gHttpResponse *xRightsSummary(xRmsQuery &query);

#endif
