/* Log lines: console always, and for every level but debug a file in the
 * application-data folder's "logs". */
#ifndef ZOR_LOG_H
#define ZOR_LOG_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

enum {
    gLogEmerg = 0,
    gLogAlert = 1,
    gLogCritical = 2,
    gLogError = 3,
    gLogWarning = 4,
    gLogNotice = 5,
    gLogInfo = 6,
    gLogDebug = 7,
    gLogAccess = 8
};

enum {
    gLogSys = 0,
    gLogStd = 1,
    gLogVcs = 2,
    gLogNet = 3,
    gLogZor = 4,
    gLogSrv = 5,
    gLogUsr = 6,
    gLogUkn = 7
};

/* False only when the log file cannot be opened. */
ZOR_API bool gLogReport(const wchar_t *source, uint64_t line, int32_t level, int32_t facility,
                        const wchar_t *format, ...);

ZOR_END_DECLS

#endif
