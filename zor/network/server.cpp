// The server of the process: made from the caller's configuration by the
// class that "schema" names, published in one process-wide slot while its
// loop runs on the calling thread.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "common/failure.h"
#include "network/serve.h"
#include "network/serverroot.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/global.h"
#include "zor/httpserver.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/rights.h"
#include "zor/server.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/server";
// How long a shutdown from another thread waits for the loop to end.
const std::chrono::milliseconds kShutdownWait(50 * 100);

// The slot of the running server. The lock is held only to publish, clear
// or stop it, so that no thread stops a server that is being freed; the
// condition tells a waiting shutdown that the slot was cleared.
std::mutex slotLock;
std::condition_variable slotCleared;
gServer *current = nullptr;

gServer *published()
{
    std::lock_guard<std::mutex> hold(slotLock);
    return current;
}

void clearSlot()
{
    current = nullptr;
    slotCleared.notify_all();
}

// Raises the error of a bad setting: the class and reason come from the
// standard error (EINVAL: invalid arguments), the message names the setting.
bool settingFailed(int errnum, const wchar_t *key, const wchar_t *setting)
{
    gRaiseStdErr(errnum, nullptr);
    gSetErrorMsg(L"%s", gI18nTextFormat(gI18nCurrentLang(), key, setting));
    return false;
}

gServer *refused(const wchar_t *key, const wchar_t *setting)
{
    settingFailed(EINVAL, key, setting);
    xLogFailure(kSource, __LINE__, gLogSrv);
    return nullptr;
}

// An absolute path stays; a relative one is taken from the base, and fails
// without one. Environment references are expanded first, so that a value
// such as "%HOME%/zor" names the absolute folder it stands for.
bool resolvePath(wchar_t *resolved, const wchar_t *path, const wchar_t *base)
{
    wchar_t expanded[G_PATH_MAX];
    if (!gPathExpandEnvStrings(expanded, path))
        return false;
    if (gPathIsAbsolute(expanded))
        return gPathMakeAbsolute(resolved, expanded, nullptr);
    return base && gPathMakeAbsolute(resolved, expanded, base);
}

bool resolveRoot(gServer *server, wchar_t *root)
{
    const gJson *configuration = server->configuration;
    const wchar_t *pwd = gJsonPathGetString(configuration, L"path.pwd");
    const wchar_t *given = gJsonPathGetString(configuration, L"path.root");
    if (given ? !resolvePath(root, given, pwd) : !pwd || !resolvePath(root, pwd, nullptr))
        return settingFailed(EINVAL, given ? L"srv.eImproperSetting_s" : L"srv.eMissingSetting_s", L"path.root");
    if (!gPathDirExists(root))
        return settingFailed(gPathFileExists(root) ? ENOTDIR : ENOENT, L"srv.eImproperSetting_s", L"path.root");
    return gJsonPathSetString(server->configuration, L"path.root", root);
}

bool resolveRepos(gServer *server, const wchar_t *root)
{
    wchar_t repos[G_PATH_MAX];
    const wchar_t *given = gJsonPathGetString(server->configuration, L"path.repos");
    if (given ? !resolvePath(repos, given, root) : !gPathBuild(repos, root, L"repos", NULL))
        return settingFailed(EINVAL, L"srv.eMissingSetting_s", L"path.repos");
    if (!gDirMake(repos, true))
        return settingFailed(errno ? errno : EIO, L"srv.eImproperSetting_s", L"path.repos");
    return gJsonPathSetString(server->configuration, L"path.repos", repos);
}

// The running server, or none with invalid arguments raised and logged.
gServer *running()
{
    gServer *server = published();
    if (!server)
        X_INVALID_ARGS(kSource);
    return server;
}

} // namespace

const gServerClassTable *gServerClass(const wchar_t *name)
{
    if (name && gStrcasesameW(name, L"http"))
        return gHttpServerClass();
    return nullptr;
}

bool gServerInit(gServer *server, const gJson *configuration)
{
    if (!server || !configuration)
        return X_INVALID_ARGS(kSource);
    server->configuration = gJsonDup(configuration);
    if (!server->configuration)
        return X_NO_MEMORY(kSource);
    wchar_t root[G_PATH_MAX];
    if (!resolveRoot(server, root) || !resolveRepos(server, root)) {
        xLogFailure(kSource, __LINE__, gLogSrv);
        gServerDeinit(server);
        return false;
    }
    server->rights = nullptr;
    return true;
}

void gServerDeinit(gServer *server)
{
    if (!server)
        return;
    gJsonFree(server->configuration);
    const gServerClassTable *klass = server->klass;
    *server = gServer{};
    server->klass = klass;
}

gServer *gServerNew(const gJson *configuration)
{
    const wchar_t *schema = configuration ? gJsonPathGetString(configuration, L"schema") : nullptr;
    if (!schema)
        return refused(L"srv.eMissingSetting_s", L"schema");
    if (!gJsonObjectHas(configuration, schema))
        return refused(L"srv.eMissingSetting_s", schema);
    const gServerClassTable *klass = gServerClass(schema);
    if (!klass)
        return refused(L"srv.eImproperSetting_s", schema);
    gServer *server = klass->create(configuration, schema);
    if (server)
        server->state = gServerCreated;
    return server;
}

void gServerFree(gServer *server)
{
    if (server && server->klass)
        server->klass->free(server);
}

bool gServerLoop(gServer *server)
{
    if (!server || !server->klass)
        return X_INVALID_ARGS(kSource);
    return server->klass->loop(server);
}

const wchar_t *gServerName(gServer *server)
{
    return server && server->klass ? server->klass->name() : nullptr;
}

const wchar_t *gServerVersion(gServer *server)
{
    return server && server->klass ? server->klass->version() : nullptr;
}

namespace {

bool alreadyRunning()
{
    gRaiseStdErr(EALREADY, nullptr);
    xLogFailure(kSource, __LINE__, gLogSrv);
    return false;
}

// Publishes the server unless another one runs.
bool publish(gServer *server)
{
    std::lock_guard<std::mutex> hold(slotLock);
    if (current)
        return false;
    current = server;
    server->thread = static_cast<uint64_t>(gThreadSelf());
    server->state = gServerRunning;
    return true;
}

// The rights data opens at its first use: one query at the start makes a
// wrong setting or damaged data stop the start, with the library's reason.
bool rightsReady(gServer *server)
{
    int32_t root = -1;
    if (server->rights->groupGetRoot(&root) == gAuthOk)
        return true;
    if (gErrorClass() == gErrNone)
        gRaiseStdErr(EIO, L"%s", L"the rights data cannot be read");
    xLogFailure(kSource, __LINE__, gLogSrv);
    return false;
}

} // namespace

bool gServerStartup(const gJson *configuration)
{
    return xServerServe(configuration, nullptr);
}

bool xServerServe(const gJson *configuration, gAuthService *rights)
{
    if (!configuration)
        return X_INVALID_ARGS(kSource);
    if (published())
        return alreadyRunning();
    gServer *server = gServerNew(configuration);
    if (!server)
        return false;
    if (!xServerHoldRoot(gJsonPathGetString(server->configuration, L"path.root"),
                         gJsonPathGetString(server->configuration, L"path.repos"))) {
        gServerFree(server);
        return false;
    }
    bool ownRights = rights == nullptr;
    server->rights = ownRights ? gAuthServerStart() : rights;
    if (!server->rights || !publish(server)) {
        bool started = server->rights != nullptr;
        if (ownRights)
            gAuthServerShutdown(server->rights);
        gServerFree(server);
        xServerReleaseRoot();
        return started ? alreadyRunning() : false;
    }
    bool ran = rightsReady(server) && gServerLoop(server);
    server->state = gServerStopped;
    server->thread = 0;
    if (ownRights)
        gAuthServerShutdown(server->rights);
    server->rights = nullptr;
    std::lock_guard<std::mutex> hold(slotLock);
    gServerFree(server);
    clearSlot();
    xServerReleaseRoot();
    return ran;
}

bool gServerShutdown(void)
{
    std::unique_lock<std::mutex> hold(slotLock);
    gServer *server = current;
    if (!server)
        return true;
    uint64_t serving = server->thread;
    server->state = gServerStopping;
    if (!server->klass->stop(server))
        return false;
    // From inside a request the loop ends once control returns to it.
    if (serving == static_cast<uint64_t>(gThreadSelf()))
        return true;
    if (slotCleared.wait_for(hold, kShutdownWait, [server] { return current != server; }))
        return true;
    gRaiseStdErr(EBUSY, nullptr);
    xLogFailure(kSource, __LINE__, gLogSrv);
    return false;
}

gAuthService *gServerAuth(void)
{
    gServer *server = running();
    return server ? server->rights : nullptr;
}

const gJson *gServerConfig(void)
{
    gServer *server = running();
    return server ? server->configuration : nullptr;
}
