// Loading the rights library and releasing it.
#include "common/failure.h"
#include "rms/authsvc.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/path.h"

namespace {

// Loads the rights library at run time and lets its entry function fill a service table. The table
// also keeps the module handle, so one pointer is enough for shutdown.
const wchar_t kSource[] = L"rms/authsvc";
// The library's name as messages give it; the file beside the collaboration
// library carries the platform's suffix.
const wchar_t kModuleName[] = L"zorauth.dll";
const wchar_t kModuleFile[] = L"zorauth.so";
const char kEntry[] = "gAuthSvrInit";

// Undoes a partial load. The table was allocated zeroed, so a null module means there is nothing
// to close.
gAuthService *failed(gAuthService *service, const wchar_t *key)
{
    // The loader's own text stays as the reason.
    gSetErrorMsg(L"%s", gI18nTextFormat(gI18nCurrentLang(), key, kModuleName));
    xLogFailure(kSource, __LINE__, gLogSrv);
    if (service && service->module)
        gDllClose(service->module);
    gFree(service);
    return nullptr;
}

} // namespace

gAuthService *xAuthServerLoad(const wchar_t *path)
{
    auto *service = static_cast<gAuthService *>(gCalloc(1, sizeof(gAuthService)));
    if (!service) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    service->module = path ? gDllOpen(path) : nullptr;
    if (!service->module) {
        // Without a path the loader never ran and left no error, so one is raised here as the
        // reason.
        if (!path)
            gRaiseInvalidArgs(nullptr);
        return failed(service, L"sys.eFailedToLoadModule_s");
    }
    auto entry = reinterpret_cast<gAuthSvrInitProc>(gDllSym(service->module, kEntry));
    if (!entry) {
        gRaiseNotFound(L"%s", kEntry);
        return failed(service, L"sys.eFailedToInitModule_s");
    }
    entry(service);
    return service;
}

gAuthService *gAuthServerStart(void)
{
    // A path that cannot be built is passed on as null, which sends it through the same failure
    // report.
    wchar_t path[G_PATH_MAX];
    if (!gPathGetBin(path) || !gPathAppend(path, kModuleFile))
        return xAuthServerLoad(nullptr);
    return xAuthServerLoad(path);
}

// Functions from the table must not be called after this, since their code is unloaded.
void gAuthServerShutdown(gAuthService *service)
{
    if (!service)
        return;
    if (service->module)
        gDllClose(service->module);
    gFree(service);
}
