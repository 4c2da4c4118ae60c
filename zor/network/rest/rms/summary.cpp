// The rights summary that a working copy refreshes its access-rights file
// from. Its stamps are the blob ids of the two rights files "AUTHZ" (the
// server's, in the configuration folder, and the repository's), which the
// rights service rewrites on every change; equal stamps mean nothing
// changed since the client last asked.
#include "network/rest/rms/rms.h"

#include <string>

#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/rest/rms/summary";
const wchar_t kRightsFile[] = L"AUTHZ";

// The blob id of the rights file in the folder; empty when it cannot be
// hashed.
std::wstring xStamp(const wchar_t *folder)
{
    wchar_t path[G_PATH_MAX];
    gOid id;
    if (!folder || !gPathBuild(path, folder, kRightsFile, NULL) || !gPathFileExists(path) || !gOidFromFile(&id, path))
        return std::wstring();
    return gOidToStr(&id);
}

} // namespace

gHttpResponse *xRightsSummary(xRmsQuery &q)
{
    const wchar_t *user, *sid1, *sid2;
    if (!xRmsRequired(q, {{&user, L"user"}, {&sid1, L"sid1"}, {&sid2, L"sid2"}}))
        return xRmsBadRequest(q.request);
    wchar_t conf[G_PATH_MAX];
    std::wstring server = gPathGetConf(conf) ? xStamp(conf) : std::wstring();
    std::wstring repository = xStamp(gRepositoryPath(q.repository));
    xJsonPtr result(gJsonNew(gJsonTObject));
    if (!xRestSetTexts(
            result.get(),
            {{L"header.user", user}, {L"header.sid1", server.c_str()}, {L"header.sid2", repository.c_str()}}))
        return X_HTTP_ERROR(q.request, 500, L"srv.eInternalError");
    if (!xRmsBool(q, L"force") && gStrcasesameW(sid1, server.c_str()) && gStrcasesameW(sid2, repository.c_str()))
        return gJsonPathSetBool(result.get(), L"settings.changed", false)
                   ? xRmsReply(q.request, gAuthOk, std::move(result))
                   : X_HTTP_ERROR(q.request, 500, L"srv.eInternalError");
    gJson *entries = nullptr;
    int32_t status = q.rights->settingsOfUser(q.repository, user, &entries);
    xJsonPtr held(entries);
    if (status != gAuthOk)
        return xRmsReply(q.request, status);
    int32_t fallback = 0;
    if (gStrcasesameW(user, xAuthAdminLogin(gHttpServerConfig(q.server))))
        fallback = gPrivAll;
    else if (q.rights->settingsGetDefault(q.repository, &fallback) != gAuthOk)
        fallback = 0;
    bool refop = xAuthConfirmed(q.rights, user, gHttpRequestPassword(q.request), true);
    bool made = gJsonPathSetBool(result.get(), L"settings.changed", true) &&
                (!held || xRestPut(gJsonPathGet(result.get(), L"settings"), L"entries", std::move(held))) &&
                gJsonPathSetInt(result.get(), L"settings.default", fallback) &&
                gJsonPathSetBool(result.get(), L"settings.refop", refop);
    return made ? xRmsReply(q.request, gAuthOk, std::move(result))
                : X_HTTP_ERROR(q.request, 500, L"srv.eInternalError");
}
