// The HTTP server class: its settings, its transport and exchange, and the
// route table that answers requests.
#include "network/http/server.h"

#include <new>
#include <string>

#include "common/failure.h"
#include "network/http/repositories.h"
#include "network/http/routes.h"
#include "network/tcp/tcp_internal.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/tcp.h"

namespace {

// Builds, runs and takes down the HTTP server. gHttpServerNew reads the settings first, then makes
// the exchange prototype and the TCP transport that is given it, and registers the routes last.
// gHttpServerLoop listens and stays in the transport's loop; gHttpServerStop closes that transport
// but frees nothing, so gHttpServerFree must still follow. The server record owns the route list,
// to which gHttpServerAddHandle appends copies and which gHttpServerFindHandle searches in the
// same order.
const wchar_t kSource[] = L"network/http/server";

gHttpServer *xServer(gServer *server)
{
    // Works because head is the first member of gHttpServer, so both pointers share one address; a
    // null pointer stays null, which the checks after the cast rely on.
    return reinterpret_cast<gHttpServer *>(server);
}

const wchar_t *xName(void)
{
    return L"HTTP";
}

const wchar_t *xVersion(void)
{
    return L"0.0.1";
}

const gServerClassTable kClass = {xName, xVersion, gHttpServerNew, gHttpServerFree, gHttpServerLoop,
                                  gHttpServerStop};

gTcp *xTransport(gHttpServer *server)
{
    return reinterpret_cast<gTcp *>(server->transport);
}

} // namespace

const gServerClassTable *gHttpServerClass(void)
{
    return &kClass;
}

gServer *gHttpServerNew(const gJson *configuration, const wchar_t *section)
{
    if (!configuration || !section) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The empty braces zero the members, so gHttpServerFree finds null for whatever a failed start
    // has not made yet.
    auto *server = new (std::nothrow) gHttpServer{};
    if (!server) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    server->head.klass = &kClass;
    server->routes = new (std::nothrow) std::vector<gHttpHandle *>();
    // Until gServerInit has succeeded the parts are deleted by hand, because gHttpServerFree would
    // call gServerDeinit on a head that was not set up.
    if (!server->routes || !gServerInit(&server->head, configuration)) {
        delete server->routes;
        delete server;
        return nullptr;
    }
    // The order matters: gTcpNew takes maxconn and timeout from the settings and the prototype
    // from echo, and the chain stops at the first step that fails.
    bool made = xHttpReadSettings(server, section) &&
                (server->echo = reinterpret_cast<gEcho *>(gHttpEchoNew(server))) != nullptr &&
                (server->transport = reinterpret_cast<gLoop *>(
                     gTcpNew(server->echo, server->maxconn, static_cast<uint64_t>(server->timeout)))) != nullptr;
    if (made) {
        xTcpSetIdleLimit(xTransport(server), xHttpEchoIdleLimit);
        xTcpSetPeerLimit(xTransport(server), server->peerLimit);
        xTcpSetWork(xTransport(server), xHttpEchoClaims, xHttpEchoWork);
        made = xHttpAddRoutes(server);
    }
    if (!made) {
        // A refused setting has raised its own error, which is kept; a failure that left no error
        // is reported as lack of memory.
        if (gErrorClass() == gErrNone)
            gRaiseNoMemory(nullptr);
        xLogFailure(kSource, __LINE__, gLogSrv);
        gHttpServerFree(&server->head);
        return nullptr;
    }
    return &server->head;
}

void gHttpServerFree(gServer *base)
{
    gHttpServer *server = xServer(base);
    if (!server)
        return;
    xRepositoryForget(L"");
    gServerDeinit(&server->head);
    if (server->routes)
        for (gHttpHandle *route : *server->routes)
            gHttpHandleFree(route);
    delete server->routes;
    gTcpFree(xTransport(server));
    gHttpEchoFree(reinterpret_cast<gHttpEcho *>(server->echo));
    gFree(server->host);
    gFree(server->section);
    delete server;
}

bool gHttpServerLoop(gServer *base)
{
    gHttpServer *server = xServer(base);
    if (!server || !server->transport)
        return X_INVALID_ARGS(kSource);
    if (!gTcpListen(xTransport(server), server->host, static_cast<uint32_t>(server->port)))
        return false;
    // Port 0 asked for any free port: the configuration tells which.
    uint32_t bound = xTcpBoundPort(xTransport(server));
    // With section "http" and port 0, a bound port of 49152 is written to "http.port" before the
    // loop starts, so it can be read while the server runs.
    if (bound) {
        server->port = static_cast<int32_t>(bound);
        std::wstring key = std::wstring(server->section) + L".port";
        gJsonPathSetInt(server->head.configuration, key.c_str(), server->port);
    }
    return gTcpRun(xTransport(server));
}

bool gHttpServerStop(gServer *base)
{
    gHttpServer *server = xServer(base);
    if (!server || !server->transport)
        return X_INVALID_ARGS(kSource);
    return gTcpClose(xTransport(server));
}

const gJson *gHttpServerConfig(gHttpServer *server)
{
    if (!server) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return server->head.configuration;
}

gAuthService *gHttpServerAuth(gHttpServer *server)
{
    if (!server) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return server->head.rights;
}

bool gHttpServerAddHandle(gHttpServer *server, const gHttpHandle *route)
{
    if (!server || !route || !route->pattern || !route->procedure)
        return X_INVALID_ARGS(kSource);
    gHttpHandle *copy = gHttpHandleDup(route);
    if (!copy)
        return false;
    try {
        // If the list cannot grow, the copy is not in it and gHttpServerFree would not find it, so
        // it is freed here.
        server->routes->push_back(copy);
    } catch (const std::bad_alloc &) {
        gHttpHandleFree(copy);
        return X_NO_MEMORY(kSource);
    }
    return true;
}

const gHttpHandle *gHttpServerFindHandle(gHttpServer *server, gHttpRequest *request)
{
    if (!server || !request) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    for (const gHttpHandle *route : *server->routes)
        if (gHttpHandleMatch(route, request))
            return route;
    // No error is raised here, which tells an unmatched request from a null argument.
    return nullptr;
}
