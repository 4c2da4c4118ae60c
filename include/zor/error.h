/* The per-thread error record. A failing call returns its failure value and
 * leaves the reason here; a successful call does not clear it. */
#ifndef ZOR_ERROR_H
#define ZOR_ERROR_H

#include "zor/export.h"

/* A failure is described by a class from the enum, a code whose meaning depends on that class, and
   up to three texts. The raise calls take these values and the getters read them back one field at
   a time. Since success leaves old values in place, test the call's own result first and read the
   record only after a failure. */
ZOR_BEGIN_DECLS

enum {
    gErrNone = 0,
    gErrNoMemory = 1,
    gErrInvalidArgs = 2,
    gErrAssertionFailed = 3,
    gErrNotFound = 4,
    gErrAlreadyExists = 5,
    gErrOutOfRange = 6,
    gErrCanceled = 7,
    gErrLocked = 8,
    gErrPermissionDenied = 9,
    /* The values are written out and skip 10 and 16, so a class added in between does not renumber
       the others. */
    gErrWin = 11,
    gErrStd = 12,
    gErrGit = 13,
    gErrUv = 14,
    gErrKvdb = 15,
    gErrNet = 17,
    gErrSrv = 18,
    gErrNotSupported = 19,
    gErrOther = -1
};

/* Text fields hold at most this many characters including the terminator. */
#define G_ERROR_TEXT_MAX 1024

/* The texts are inline arrays, so a record needs no freeing and copies by plain assignment; with a
   4-byte wchar_t it takes 8 + 3 * 1024 * 4 = 12296 bytes, a lot for a small thread stack. */
typedef struct gError {
    int32_t klass;
    int32_t code;
    wchar_t message[G_ERROR_TEXT_MAX];
    wchar_t reason[G_ERROR_TEXT_MAX];
    wchar_t detail[G_ERROR_TEXT_MAX];
} gError;

ZOR_API int32_t gErrorClass(void);
ZOR_API int32_t gErrorCode(void);
ZOR_API const wchar_t *gErrorMsg(void);
ZOR_API const wchar_t *gErrorReason(void);
ZOR_API const wchar_t *gErrorDetail(void);
ZOR_API void gErrorClear(void);
ZOR_API const wchar_t *gSetErrorMsg(const wchar_t *format, ...);
ZOR_API const wchar_t *gSetErrorReason(const wchar_t *format, ...);

ZOR_API int32_t gRaiseError(int32_t klass, int32_t code, const wchar_t *message, const wchar_t *reason);
ZOR_API int32_t gRaiseNoMemory(const wchar_t *format, ...);
ZOR_API int32_t gRaiseInvalidArgs(const wchar_t *format, ...);
ZOR_API int32_t gRaiseAssertionFailed(const wchar_t *format, ...);
ZOR_API int32_t gRaiseNotFound(const wchar_t *format, ...);
ZOR_API int32_t gRaiseAlreadyExists(const wchar_t *format, ...);
ZOR_API int32_t gRaiseOutOfRange(const wchar_t *format, ...);
ZOR_API int32_t gRaiseCanceled(const wchar_t *format, ...);
ZOR_API int32_t gRaiseLocked(const wchar_t *format, ...);
ZOR_API int32_t gRaisePermissionDenied(const wchar_t *format, ...);
ZOR_API int32_t gRaiseKvdbErr(const wchar_t *format, ...);
/* The error number is an argument, so save errno before any call that could change it. */
ZOR_API int32_t gRaiseStdErr(int errnum, const wchar_t *format, ...);
ZOR_API int32_t gRaiseGitErr(int code, const wchar_t *format, ...);
ZOR_API int32_t gRaiseUvErr(int code, const wchar_t *format, ...);
ZOR_API int32_t gRaiseWinErr(uint32_t code, const wchar_t *format, ...);
ZOR_API int32_t gRaiseWsaErr(int code, const wchar_t *format, ...);
/* Here reason precedes the format, while gRaiseError puts message before reason; both are
   wide-text pointers, so swapped arguments still compile. */
ZOR_API int32_t gRaiseSrvErr(int status, const wchar_t *reason, const wchar_t *format, ...);
ZOR_API int32_t gRaiseNetErr(int code, const wchar_t *reason, const wchar_t *format, ...);
ZOR_API int32_t gRaiseOtherErr(const wchar_t *reason, const wchar_t *format, ...);

ZOR_API const wchar_t *gStdErrReason(int errnum);
ZOR_API const wchar_t *gGitErrLast(void);
ZOR_API const wchar_t *gUvErrReason(int code);
ZOR_API const wchar_t *gWinErrStr(uint32_t code);
ZOR_API const wchar_t *gWsaErrStr(uint32_t code);

ZOR_END_DECLS

#endif
