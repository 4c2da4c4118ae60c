/*
 * Keeps one error record per thread and fills it from errno, libgit2, libuv, Windows, HTTP and
 * plain-text failures. A raise sets class, code and message through the shared helper, which also
 * blanks the reason and the detail, and the reason is written only after that. The detail is built
 * from message and reason when first asked for and kept in the record, so whatever changes either
 * text must blank it. Most raises return the class, so a caller can raise and return in one
 * statement.
 */
#include "zor/error.h"

#include <errno.h>
#include <git2.h>
#include <string.h>
#include <uv.h>

#include "zor/global.h"
#include "zor/memory.h"
#include "zor/recycle.h"
#include "zor/strings.h"
#include "common/errmap.h"
#include "common/srverr.h"
#include "common/utf8.h"

namespace {

// Index of the last unit in a text field, kept for the terminator.
const size_t kTextMax = G_ERROR_TEXT_MAX - 1;

gThreadkey recordKey;
gThreadonce recordOnce = G_THREADONCE_INIT;
// Used only when a thread's record cannot be allocated.
gError fallbackRecord;

// The record comes from gCalloc, so gFree is its counterpart; gThreadkeyCreate receives this as
// the key's release function.
void freeRecord(void *record)
{
    gFree(record);
}

void createRecordKey()
{
    gThreadkeyCreate(&recordKey, freeRecord);
}

// Never returns null, so callers use the result unchecked. The record is made on the thread's
// first use, zeroed, which reads as class 0 with empty texts.
gError *record()
{
    // The key must exist before it is read, whichever thread gets here first.
    gThreadonceRun(&recordOnce, createRecordKey);
    gError *error = static_cast<gError *>(gThreadkeyGet(&recordKey));
    if (error)
        return error;
    error = static_cast<gError *>(gCalloc(1, sizeof(gError)));
    if (!error) {
        // Stamped again at each fallback, so a thread without a record reads its class as no
        // memory.
        fallbackRecord.klass = gErrNoMemory;
        fallbackRecord.code = gErrNoMemory;
        return &fallbackRecord;
    }
    gThreadkeySet(&recordKey, error);
    return error;
}

// Null counts as empty text. wcsncpy adds no terminator when src fills the limit, hence the
// explicit one, and it does not allow src and dst to overlap.
void copyText(wchar_t *dst, const wchar_t *src)
{
    wcsncpy(dst, src ? src : L"", kTextMax);
    dst[kTextMax] = 0;
}

void formatText(wchar_t *dst, const wchar_t *format, va_list args)
{
    if (!format) {
        dst[0] = 0;
        return;
    }
    int length = gVsnprintfW(dst, kTextMax, format, args);
    // A negative length means the text did not fit or failed, and the terminator goes in the last
    // unit; otherwise it goes right after the text, so 5 units end at dst[5]. This relies on
    // gVsnprintfW never returning more than kTextMax.
    dst[length < 0 ? kTextMax : length] = 0;
}

void copyNarrow(wchar_t *dst, const char *src)
{
    wchar_t *wide = gStrndupfromutf8(src ? src : "", -1);
    // If the conversion gave null, copyText leaves an empty text.
    copyText(dst, wide);
    gFree(wide);
}

void trim(wchar_t *text)
{
    gStrtrimW(text, nullptr);
    gStrrtrimW(text, nullptr);
}

// Common first step of the formatted raises. Callers add their reason afterwards, because one set
// earlier would be blanked here.
int32_t raise(int32_t klass, int32_t code, const wchar_t *format, va_list args)
{
    gError *error = record();
    error->klass = klass;
    error->code = code;
    formatText(error->message, format, args);
    // Blanked after formatting, so a format argument that points at the old reason or detail is
    // still read whole.
    error->reason[0] = 0;
    error->detail[0] = 0;
    return klass;
}

void setReasonNarrow(const char *reason)
{
    copyNarrow(record()->reason, reason);
}

// This is the GNU strerror_r, which may return a constant string and leave scratch untouched. Use
// the returned pointer, not the buffer.
const char *stdText(int errnum, char *scratch, size_t size)
{
    return strerror_r(errnum, scratch, size);
}

void setStdReason(int errnum)
{
    char scratch[256];
    setReasonNarrow(stdText(errnum, scratch, sizeof scratch));
}

// The class doubles as the code, and reasonErrno only selects the reason text; errno is not
// assigned.
int32_t raiseSimple(int32_t klass, int reasonErrno, const wchar_t *format, va_list args)
{
    raise(klass, klass, format, args);
    setStdReason(reasonErrno);
    return klass;
}

// Values not listed fall back to gErrStd. Nothing is lost by that, as gRaiseStdErr keeps the errno
// itself as the code.
int32_t stdClass(int errnum)
{
    switch (errnum) {
    case ENOENT: return gErrNotFound;
    case EAGAIN: return gErrLocked; // EWOULDBLOCK is the same value here
    case ENOMEM: return gErrNoMemory;
    case EINVAL: return gErrInvalidArgs;
    case ERANGE: return gErrOutOfRange;
    case EALREADY: return gErrAlreadyExists;
    case ECANCELED: return gErrCanceled;
    default: return gErrStd;
    }
}

int32_t gitClass(int code)
{
    switch (code) {
    case GIT_EINVALID: return gErrInvalidArgs;
    case GIT_ELOCKED: return gErrLocked;
    case GIT_EUNBORNBRANCH: return gErrNotFound;
    case GIT_EEXISTS: return gErrAlreadyExists;
    case GIT_ENOTFOUND: return gErrNotFound;
    default: return gErrGit;
    }
}

int32_t uvClass(int code)
{
    switch (code) {
    case UV_EALREADY: return gErrAlreadyExists;
    case UV_EINVAL: return gErrInvalidArgs;
    case UV_ENOENT: return gErrNotFound;
    case UV_ENOMEM: return gErrNoMemory;
    case UV_ERANGE: return gErrOutOfRange;
    default: return gErrUv;
    }
}

// The converted text is handed on without being freed, and the callers here replace a null result
// with an empty string.
wchar_t *ringText(const char *narrow)
{
    return gStrfromutf8(narrow ? narrow : "");
}

} // namespace

// The texts returned by these getters lie in the calling thread's record, so the next raise or
// clear on that thread changes them. Copy them to keep them.
int32_t gErrorClass(void) { return record()->klass; }
int32_t gErrorCode(void) { return record()->code; }
const wchar_t *gErrorMsg(void) { return record()->message; }
const wchar_t *gErrorReason(void) { return record()->reason; }

// Message "open failed" with reason "denied" gives "open failed: denied"; with one of them empty,
// the other stands alone. A cleared record gives "Unknown error", so the result is no test for
// whether an error is set.
const wchar_t *gErrorDetail(void)
{
    gError *error = record();
    if (error->detail[0])
        return error->detail;
    if (!error->message[0] && !error->reason[0])
        copyText(error->detail, L"Unknown error");
    else if (!error->message[0])
        copyText(error->detail, error->reason);
    else if (!error->reason[0])
        copyText(error->detail, error->message);
    else
        gSnprintfW(error->detail, kTextMax, L"%s: %s", error->message, error->reason);
    // Message and reason can each nearly fill a field, so the joined text may reach the limit.
    error->detail[kTextMax] = 0;
    return error->detail;
}

void gErrorClear(void)
{
    gError *error = record();
    error->klass = 0;
    error->code = 0;
    error->message[0] = 0;
    error->reason[0] = 0;
    error->detail[0] = 0;
}

// A null format changes nothing and just returns the current message. Otherwise only the message
// is replaced, while class, code and reason stay.
const wchar_t *gSetErrorMsg(const wchar_t *format, ...)
{
    gError *error = record();
    if (format) {
        va_list args;
        va_start(args, format);
        formatText(error->message, format, args);
        va_end(args);
        // Forces gErrorDetail to join the texts again with the new message.
        error->detail[0] = 0;
    }
    return error->message;
}

const wchar_t *gSetErrorReason(const wchar_t *format, ...)
{
    gError *error = record();
    if (format) {
        va_list args;
        va_start(args, format);
        formatText(error->reason, format, args);
        va_end(args);
        error->detail[0] = 0;
    }
    return error->reason;
}

// Takes finished texts, not formats, so a percent sign is copied as it is. The texts must not
// point into the record itself, since they are copied over it.
int32_t gRaiseError(int32_t klass, int32_t code, const wchar_t *message, const wchar_t *reason)
{
    gError *error = record();
    error->klass = klass;
    error->code = code;
    copyText(error->message, message);
    copyText(error->reason, reason);
    error->detail[0] = 0;
    return klass;
}

// A macro because each variadic function has to start and end its own va_list before passing it
// on.
#define RAISE_SIMPLE(name, klass, reasonErrno)                          \
    int32_t name(const wchar_t *format, ...)                            \
    {                                                                   \
        va_list args;                                                   \
        va_start(args, format);                                         \
        int32_t result = raiseSimple((klass), (reasonErrno), format, args); \
        va_end(args);                                                   \
        return result;                                                  \
    }

// The last argument affects the wording only: gRaiseLocked shows the text for EACCES, yet its
// class and code are both gErrLocked.
RAISE_SIMPLE(gRaiseNoMemory, gErrNoMemory, ENOMEM)
RAISE_SIMPLE(gRaiseInvalidArgs, gErrInvalidArgs, EINVAL)
RAISE_SIMPLE(gRaiseNotFound, gErrNotFound, ENOENT)
RAISE_SIMPLE(gRaiseAlreadyExists, gErrAlreadyExists, EEXIST)
RAISE_SIMPLE(gRaiseOutOfRange, gErrOutOfRange, EINVAL)
RAISE_SIMPLE(gRaiseCanceled, gErrCanceled, ECANCELED)
RAISE_SIMPLE(gRaiseLocked, gErrLocked, EACCES)
RAISE_SIMPLE(gRaisePermissionDenied, gErrPermissionDenied, EPERM)

int32_t gRaiseAssertionFailed(const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    raise(gErrAssertionFailed, gErrAssertionFailed, format, args);
    va_end(args);
    copyText(record()->reason, L"Fatal: Assertion Failed");
    return gErrAssertionFailed;
}

// Sets no reason, so the detail is the message alone; the default message keeps it from reading
// "Unknown error".
int32_t gRaiseKvdbErr(const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    raise(gErrKvdb, gErrKvdb, format, args);
    va_end(args);
    if (!format)
        copyText(record()->message, L"An error occurred in the KV storage module");
    return gErrKvdb;
}

int32_t gRaiseStdErr(int errnum, const wchar_t *format, ...)
{
    errno = errnum;
    va_list args;
    va_start(args, format);
    int32_t klass = raise(stdClass(errnum), errnum, format, args);
    va_end(args);
    setStdReason(errnum);
    return klass;
}

// Call it straight after the failing libgit2 call, because the reason is taken from libgit2's last
// error on this thread, not from the code.
int32_t gRaiseGitErr(int code, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t klass = raise(gitClass(code), code, format, args);
    va_end(args);
    gError *error = record();
    copyText(error->reason, gGitErrLast());
    trim(error->reason);
    return klass;
}

int32_t gRaiseUvErr(int code, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t klass = raise(uvClass(code), code, format, args);
    va_end(args);
    copyText(record()->reason, gUvErrReason(code));
    return klass;
}

// The class is gErrWin whatever the code: code 2 sets errno to ENOENT but does not become
// gErrNotFound. Codes above 2147483647 are stored as negative numbers.
int32_t gRaiseWinErr(uint32_t code, const wchar_t *format, ...)
{
    errno = xWinErrToErrno(code);
    va_list args;
    va_start(args, format);
    raise(gErrWin, static_cast<int32_t>(code), format, args);
    va_end(args);
    copyText(record()->reason, gWinErrStr(code));
    return gErrWin;
}

int32_t gRaiseWsaErr(int code, const wchar_t *format, ...)
{
    // A code missing from the table sets errno to 0.
    errno = xWsaErrToErrno(code);
    va_list args;
    va_start(args, format);
    raise(gErrWin, code, format, args);
    va_end(args);
    copyText(record()->reason, gWsaErrStr(static_cast<uint32_t>(code)));
    return gErrWin;
}

int32_t gRaiseSrvErr(int status, const wchar_t *reason, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    raise(gErrSrv, status, format, args);
    va_end(args);
    // Only a null reason falls back to the status text; an empty one is kept as empty.
    copyText(record()->reason, reason ? reason : xHttpStatusText(status));
    return gErrSrv;
}

int32_t gRaiseNetErr(int code, const wchar_t *reason, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    raise(gErrNet, code, format, args);
    va_end(args);
    copyText(record()->reason, reason);
    return gErrNet;
}

int32_t gRaiseOtherErr(const wchar_t *reason, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    // There is no source code number to keep here, so the code is -1.
    raise(gErrOther, -1, format, args);
    va_end(args);
    copyText(record()->reason, reason);
    return gErrOther;
}

// Leaves the error record alone. The text sits in a per-thread buffer that the next call on the
// same thread overwrites, and it is cut at 255 units.
const wchar_t *gStdErrReason(int errnum)
{
    thread_local wchar_t text[256];
    char scratch[256];
    wchar_t *wide = gStrndupfromutf8(stdText(errnum, scratch, sizeof scratch), -1);
    wcsncpy(text, wide ? wide : L"", 255);
    text[255] = 0;
    gFree(wide);
    return text;
}

const wchar_t *gGitErrLast(void)
{
    const git_error *last = git_error_last();
    if (!last || !last->message)
        return L"";
    const wchar_t *text = ringText(last->message);
    return text ? text : L"";
}

const wchar_t *gUvErrReason(int code)
{
    const wchar_t *text = ringText(uv_strerror(code));
    return text ? text : L"";
}

// Linux has no message table for Windows codes: the text is that of the
// errno value the code stands for, and empty for codes without one. WinSock
// codes share the function, as they share the system's message table.
const wchar_t *gWinErrStr(uint32_t code)
{
    int errnum = code >= 10000 && code <= 10127 ? xWsaErrToErrno(static_cast<int>(code))
                                                : xWinErrToErrno(code);
    // The two tables mark an unmapped code differently. 10100 is sent to the WinSock table and
    // gives 0, while 50 goes to the Windows table and gives ENOSYS; both end as empty text.
    if (errnum == 0 || errnum == ENOSYS)
        return L"";
    char scratch[256];
    const wchar_t *text = ringText(stdText(errnum, scratch, sizeof scratch));
    return text ? text : L"";
}

const wchar_t *gWsaErrStr(uint32_t code)
{
    return gWinErrStr(code);
}
