// Rights of the user who sent a request to the running server.
#include "common/failure.h"
#include "rms/authsvc.h"
#include "zor/httpserver.h"
#include "zor/server.h"

namespace {

// The user and password carried by a request are checked against the running server's
// authentication service. Without a service both functions refuse, before looking at their
// arguments and without raising an error.
const wchar_t kSource[] = L"rms/request";

} // namespace

int32_t gAdminGetPrivilege(gHttpRequest *request, gRepository *repository, const wchar_t *path)
{
    gAuthService *service = gServerAuth();
    if (!service)
        return 0;
    if (!request || !repository || !path) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return xAdminPrivilegeOf(service, xAuthAdminLogin(gServerConfig()), gHttpRequestUser(request),
                             gHttpRequestPassword(request), repository, path);
}

// Passes true for the power argument of the user check, where xPrivileges passes false. The
// repository plays no part in the answer.
bool gAdminAllowProcessRef(gHttpRequest *request, gRepository *)
{
    gAuthService *service = gServerAuth();
    if (!service)
        return false;
    if (!request)
        return X_INVALID_ARGS(kSource);
    return xAuthConfirmed(service, gHttpRequestUser(request), gHttpRequestPassword(request), true);
}
