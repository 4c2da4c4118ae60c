/* The repository server of the process: made from a JSON configuration by
 * the class that the configuration's "schema" names, run on the calling
 * thread until another thread shuts it down. One server runs at a time. */
#ifndef ZOR_SERVER_H
#define ZOR_SERVER_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gJson;
struct gAuthService;

typedef struct gServer gServer;

typedef struct gServerClassTable {
    const wchar_t *(*name)(void);
    const wchar_t *(*version)(void);
    gServer *(*create)(const struct gJson *configuration, const wchar_t *section);
    void (*free)(gServer *server);
    bool (*loop)(gServer *server);
    bool (*stop)(gServer *server);
} gServerClassTable;

enum {
    gServerCreated = 0,
    gServerRunning = 1,
    gServerStopping = 2,
    gServerStopped = 3
};

/* The common head of every server object. */
struct gServer {
    const gServerClassTable *klass;
    struct gJson *configuration;
    struct gAuthService *rights;
    int32_t state;
    uint64_t thread;
};

/* The class of that name, compared without case; NULL without an error. */
ZOR_API const gServerClassTable *gServerClass(const wchar_t *name);
/* Fills the head from a copy of the configuration, with "path.root" and
 * "path.repos" resolved, checked and written back in absolute form; the
 * repositories folder is created. The class must be set first. */
ZOR_API bool gServerInit(gServer *server, const struct gJson *configuration);
ZOR_API void gServerDeinit(gServer *server);
ZOR_API gServer *gServerNew(const struct gJson *configuration);
ZOR_API void gServerFree(gServer *server);
ZOR_API bool gServerLoop(gServer *server);
ZOR_API const wchar_t *gServerName(gServer *server);
ZOR_API const wchar_t *gServerVersion(gServer *server);

/* Makes the process's server, starts its rights service and runs it until
 * it is shut down (true) or fails to start or run (false). */
ZOR_API bool gServerStartup(const struct gJson *configuration);
/* Stops the running server and waits up to about 5 s for it (true when none
 * runs); from inside a request handler it returns at once. */
ZOR_API bool gServerShutdown(void);
/* The running server's rights service and configuration, borrowed. */
ZOR_API struct gAuthService *gServerAuth(void);
ZOR_API const struct gJson *gServerConfig(void);

ZOR_END_DECLS

#endif
