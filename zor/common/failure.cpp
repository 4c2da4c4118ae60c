#include "common/failure.h"

#include "zor/error.h"

void xLogFailure(const wchar_t *source, uint64_t line, int32_t facility)
{
    int32_t level = gErrorClass() == gErrNoMemory ? gLogCritical : gLogError;
    gLogReport(source, line, level, facility, L"%s", gErrorDetail());
}

bool xFailInvalidArgs(const wchar_t *source, uint64_t line)
{
    gRaiseInvalidArgs(nullptr);
    xLogFailure(source, line);
    return false;
}

bool xFailNoMemory(const wchar_t *source, uint64_t line)
{
    gRaiseNoMemory(nullptr);
    xLogFailure(source, line);
    return false;
}

bool xGitFailed(int rc)
{
    if (rc >= 0)
        return false;
    gRaiseGitErr(rc, nullptr);
    return true;
}
