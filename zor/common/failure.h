// The library's failure convention: after a raise, one log line carrying the
// error detail, level critical for no memory and error otherwise.
#ifndef ZOR_COMMON_FAILURE_H
#define ZOR_COMMON_FAILURE_H

#include "zor/error.h"
#include "zor/log.h"

void xLogFailure(const wchar_t *source, uint64_t line, int32_t facility = gLogZor);

#define X_LOG_FAILURE(source) xLogFailure((source), __LINE__)

// Raises invalid arguments and logs it at the caller's line; false, so that
// a bool function can return it.
bool xFailInvalidArgs(const wchar_t *source, uint64_t line);

#define X_INVALID_ARGS(source) xFailInvalidArgs((source), __LINE__)

// True, with invalid arguments raised and logged, when the argument is
// missing: for "if (X_MISSING(lock, kSource)) return NULL;".
#define X_MISSING(argument, source) (!(argument) && !xFailInvalidArgs((source), __LINE__))

// The same for running out of memory.
bool xFailNoMemory(const wchar_t *source, uint64_t line);

#define X_NO_MEMORY(source) xFailNoMemory((source), __LINE__)

// True after raising libgit2's error for a negative result code; the
// caller logs or passes the failure on.
bool xGitFailed(int rc);

// Keeps the calling thread's error record across the clean-up of a failed
// operation, whose own steps may raise: the caller sees the first failure.
class xKeptError {
public:
    xKeptError();
    ~xKeptError();

private:
    int32_t klass_, code_;
    wchar_t message_[G_ERROR_TEXT_MAX], reason_[G_ERROR_TEXT_MAX];
};

#endif
