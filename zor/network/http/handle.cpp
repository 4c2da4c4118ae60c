// Routes: a path pattern and the procedure that answers it.
#include "common/failure.h"
#include "zor/httpserver.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Pairs an owned copy of a path pattern with a borrowed procedure pointer. A caller first asks
// whether the route matches a request, which is left to the request's own path matching, and then
// calls the procedure for the response. Both steps check the route again, because deinit leaves a
// record with neither part.
const wchar_t kSource[] = L"network/http/handle";

} // namespace

gHttpHandle *gHttpHandleNew(const wchar_t *pattern, gHttpProc procedure)
{
    auto *route = static_cast<gHttpHandle *>(gCalloc(1, sizeof(gHttpHandle)));
    if (!route) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpHandleInit(route, pattern, procedure)) {
        gFree(route);
        return nullptr;
    }
    return route;
}

bool gHttpHandleInit(gHttpHandle *route, const wchar_t *pattern, gHttpProc procedure)
{
    if (!route || !pattern || !procedure)
        return X_INVALID_ARGS(kSource);
    // The old pattern pointer is overwritten, not freed, so init belongs on a new or deinitialized
    // record. When the copy fails, pattern is null and gHttpHandleNew frees the record.
    route->pattern = gStrdupW(pattern);
    route->procedure = procedure;
    return route->pattern ? true : X_NO_MEMORY(kSource);
}

gHttpHandle *gHttpHandleDup(const gHttpHandle *route)
{
    if (!route) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The duplicate gets its own pattern copy and shares the procedure. A deinitialized route has
    // a null pattern, which init refuses, so the result is null.
    return gHttpHandleNew(route->pattern, route->procedure);
}

void gHttpHandleFree(gHttpHandle *route)
{
    gHttpHandleDeinit(route);
    gFree(route);
}

void gHttpHandleDeinit(gHttpHandle *route)
{
    if (!route)
        return;
    gFree(route->pattern);
    route->pattern = nullptr;
    route->procedure = nullptr;
}

const wchar_t *gHttpHandlePattern(const gHttpHandle *route)
{
    return route ? route->pattern : nullptr;
}

bool gHttpHandleSetPattern(gHttpHandle *route, const wchar_t *pattern)
{
    if (!route || !pattern)
        return X_INVALID_ARGS(kSource);
    return gStrupdW(&route->pattern, pattern) ? true : X_NO_MEMORY(kSource);
}

gHttpProc gHttpHandleProc(const gHttpHandle *route)
{
    return route ? route->procedure : nullptr;
}

bool gHttpHandleSetProc(gHttpHandle *route, gHttpProc procedure)
{
    // Null is refused here as in init, so a setter cannot leave a route without a procedure.
    if (!route || !procedure)
        return X_INVALID_ARGS(kSource);
    route->procedure = procedure;
    return true;
}

bool gHttpHandleMatch(const gHttpHandle *route, gHttpRequest *request)
{
    if (!route || !route->pattern || !request || !gHttpRequestPath(request))
        return X_INVALID_ARGS(kSource);
    return gHttpRequestCatchPath(request, route->pattern);
}

gHttpResponse *gHttpHandleCall(const gHttpHandle *route, gHttpServer *server, gHttpRequest *request)
{
    if (!route || !route->procedure || !request) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The server is passed on unchecked, so a procedure may receive null there.
    return route->procedure(server, request);
}
