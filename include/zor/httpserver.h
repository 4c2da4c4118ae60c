/* The HTTP server: the "http" class of the repository server. It owns a TCP
 * transport, the prototype of the server-side exchange (the echo that the
 * transport copies for every connection) and the route table, an ordered
 * list of path patterns each with the procedure that answers requests on
 * it. Everything runs on the server's loop thread, one request at a time. */
#ifndef ZOR_HTTPSERVER_H
#define ZOR_HTTPSERVER_H

#include "zor/http.h"
#include "zor/server.h"
#include "zor/transfer.h"

ZOR_BEGIN_DECLS

struct gAuthService;

typedef struct gHttpServer gHttpServer;
typedef struct gHttpEcho gHttpEcho;

/* Answers a matched request with a new response, or NULL on failure. */
typedef gHttpResponse *(*gHttpProc)(gHttpServer *server, gHttpRequest *request);

typedef struct gHttpHandle {
    wchar_t *pattern; /* owned, e.g. "/repos/:owner/:repo/commits" */
    gHttpProc procedure;
} gHttpHandle;

ZOR_API const gServerClassTable *gHttpServerClass(void);
/* The section names the member of the configuration with host, port,
 * maxconn and timeout. */
ZOR_API gServer *gHttpServerNew(const struct gJson *configuration, const wchar_t *section);
ZOR_API void gHttpServerFree(gServer *server);
ZOR_API bool gHttpServerLoop(gServer *server);
/* Closes the transport, also from another thread; the loop then returns. */
ZOR_API bool gHttpServerStop(gServer *server);
ZOR_API const struct gJson *gHttpServerConfig(gHttpServer *server);
ZOR_API struct gAuthService *gHttpServerAuth(gHttpServer *server);
/* Appends a copy; a route needs a pattern and a procedure. */
ZOR_API bool gHttpServerAddHandle(gHttpServer *server, const gHttpHandle *route);
/* The first route that matches; the match stored its captures in the
 * request's query (":base", ":owner", ":repo", ":other"). */
ZOR_API const gHttpHandle *gHttpServerFindHandle(gHttpServer *server, gHttpRequest *request);

ZOR_API gHttpHandle *gHttpHandleNew(const wchar_t *pattern, gHttpProc procedure);
ZOR_API bool gHttpHandleInit(gHttpHandle *route, const wchar_t *pattern, gHttpProc procedure);
ZOR_API gHttpHandle *gHttpHandleDup(const gHttpHandle *route);
ZOR_API void gHttpHandleFree(gHttpHandle *route);
ZOR_API void gHttpHandleDeinit(gHttpHandle *route);
ZOR_API const wchar_t *gHttpHandlePattern(const gHttpHandle *route);
ZOR_API bool gHttpHandleSetPattern(gHttpHandle *route, const wchar_t *pattern);
ZOR_API gHttpProc gHttpHandleProc(const gHttpHandle *route);
ZOR_API bool gHttpHandleSetProc(gHttpHandle *route, gHttpProc procedure);
ZOR_API bool gHttpHandleMatch(const gHttpHandle *route, gHttpRequest *request);
ZOR_API gHttpResponse *gHttpHandleCall(const gHttpHandle *route, gHttpServer *server, gHttpRequest *request);

/* The server side of one connection. */
ZOR_API const gEchoClass *gHttpEchoClass(void);
ZOR_API gHttpEcho *gHttpEchoNew(gHttpServer *server);
ZOR_API void gHttpEchoFree(gHttpEcho *echo);
ZOR_API bool gHttpEchoInit(gHttpEcho *echo, gHttpServer *server);
ZOR_API void gHttpEchoDeinit(gHttpEcho *echo);
/* Drops the request, its parser and the reply; the buffer stays. */
ZOR_API void gHttpEchoReset(gHttpEcho *echo);

/* Rights of the request's user (X-ZOR-USER, X-ZOR-CODE), asked of the
 * running server's rights service: the privilege bits on a path of the
 * repository (0 on failure), and whether shared branches and tags may be
 * created, pushed or deleted. */
ZOR_API int32_t gAdminGetPrivilege(gHttpRequest *request, struct gRepository *repository, const wchar_t *path);
ZOR_API bool gAdminAllowProcessRef(gHttpRequest *request, struct gRepository *repository);

ZOR_END_DECLS

#endif
