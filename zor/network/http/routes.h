// The route table and the conventions that every repository route shares:
// the repository named in the path and error replies.
#ifndef ZOR_NETWORK_HTTP_ROUTES_H
#define ZOR_NETWORK_HTTP_ROUTES_H

#include "zor/httpserver.h"
#include "zor/repository.h"

// Registers the service's routes in their order.
bool xHttpAddRoutes(gHttpServer *server);
// The service's routes in their order.
const gHttpHandle *xHttpRoutes(size_t *count);

// The error reply of a route, in the request's language, raised and logged.
#define X_HTTP_ERROR(request, code, key, ...) \
    gHttpResponseError(kSource, __LINE__, (request), (code), (key), ##__VA_ARGS__)

// A capture that may become one component of a path on disk: a simple name
// (no separators, backslashes, reserved or control characters), neither "."
// nor "..".
bool xHttpSimpleName(const wchar_t *text);

// The repository of ":owner" and ":repo" under "path.repos", lent to this
// request (give it back with xRepositoryGiveBack) with its owner, name and
// URL set; NULL with *error set to the reply that tells why.
gRepository *xHttpFindRepository(gHttpServer *server, gHttpRequest *request, gHttpResponse **error);

// "path.repos" of the server's configuration; NULL with *error set.
const wchar_t *xHttpReposFolder(gHttpServer *server, gHttpRequest *request, gHttpResponse **error);

#endif
