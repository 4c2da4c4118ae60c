// Fetching, pulling, sharing and unsharing tags: each needs the repository's
// server. A repository without one refuses with the texts clients show; the
// server side itself is not part of this build and refuses as unsupported.
#include "objects/tag.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/notify.h"

namespace {

bool refuseArgs(gNotify *notify)
{
    X_INVALID_ARGS(kTagSource);
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

// A working copy without a server cannot exchange tags.
bool refuseLocal(gNotify *notify)
{
    gRaiseNotFound(L"%s", xMessageText(L"odb.eNoRemoteSpecified"));
    X_LOG_FAILURE(kTagSource);
    gSetErrorMsg(L"%s", xMessageText(L"zor.eOperationNotSupported"));
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

bool refuseServer(gNotify *notify)
{
    gRaiseError(gErrNotSupported, gErrNotSupported, xMessageText(L"zor.eOperationNotSupported"),
                L"Exchanging tags with the server is not supported");
    X_LOG_FAILURE(kTagSource);
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

bool exchange(gRepository *repository, const wchar_t *name, gNotify *notify)
{
    if (!repository || !name)
        return refuseArgs(notify);
    if (!gRepositoryHasRemote(repository))
        return refuseLocal(notify);
    return refuseServer(notify);
}

} // namespace

bool gTagFetch(gRepository *repository, const wchar_t *name, bool, gNotify *notify)
{
    return exchange(repository, name, notify);
}

bool gTagPull(gRepository *repository, const wchar_t *name, gPathSpec *, bool, gNotify *notify)
{
    return exchange(repository, name, notify);
}

bool gTagShare(gRepository *repository, const wchar_t *name, bool, bool, gNotify *notify)
{
    return exchange(repository, name, notify);
}

bool gTagUnshare(gRepository *repository, const wchar_t *name, gNotify *notify)
{
    if (!repository || !name)
        return refuseArgs(notify);
    if (!gRepositoryHasRemote(repository)) {
        gRaiseError(gErrNotSupported, -1, xMessageText(L"zor.eOperationNotSupported"),
                    xMessageText(L"odb.eNoRemoteSpecified"));
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    return refuseServer(notify);
}
