/*
 * Reports failures through the thread's error record, raising first and logging second, because
 * the log line takes its level and text from that record.
 */
#include "common/failure.h"

#include "zor/error.h"
#include "zor/strings.h"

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

// The texts are copied because the getters point into the record that the clean-up may overwrite.
xKeptError::xKeptError() : klass_(gErrorClass()), code_(gErrorCode())
{
    gStrncpyW(message_, gErrorMsg(), G_ERROR_TEXT_MAX - 1);
    message_[G_ERROR_TEXT_MAX - 1] = 0;
    gStrncpyW(reason_, gErrorReason(), G_ERROR_TEXT_MAX - 1);
    reason_[G_ERROR_TEXT_MAX - 1] = 0;
}

// gRaiseError blanks the detail, so it is joined afresh from the restored texts.
xKeptError::~xKeptError()
{
    gRaiseError(klass_, code_, message_, reason_);
}

bool xGitFailed(int rc)
{
    if (rc >= 0)
        return false;
    gRaiseGitErr(rc, nullptr);
    return true;
}
