/* Time values: seconds since 1970 (UTC, or shifted to local wall-clock
 * seconds) and nanoseconds. */
#ifndef ZOR_TIME_H
#define ZOR_TIME_H

#include "zor/export.h"

/* Declares a time value with its arithmetic, zone shifts and text conversion. The value does not
   record whether it is UTC or local, so callers must keep track and not mix the two in one
   calculation. Most functions pass the record by value; those returning a new one by pointer pair
   with gTimeFree. */
ZOR_BEGIN_DECLS

typedef struct gTime {
    int64_t seconds;
    /* Signed and 64 bits wide, so the field can hold more than a second: 1 s with 1500000000 ns is
       the same moment as 2 s with 500000000 ns. */
    int64_t nanoseconds;
} gTime;

ZOR_API int32_t gTimeZone(void);
ZOR_API gTime *gTimeZero(gTime *time);
ZOR_API gTime gTimeMake(int64_t seconds, int64_t nanoseconds);
ZOR_API gTime *gTimeNew(int64_t seconds, int64_t nanoseconds);
ZOR_API gTime *gTimeDup(const gTime *time);
ZOR_API void gTimeFree(gTime *time);
ZOR_API gTime gTimeOffset(int64_t seconds, int64_t nanoseconds, int32_t minutes);
ZOR_API gTime gTimeGlobal(void);
ZOR_API gTime gTimeLocal(void);
ZOR_API gTime gTimeLocalize(gTime time);
ZOR_API gTime gTimeGlobalize(gTime time);
ZOR_API bool gTimeIsZero(gTime time);
ZOR_API bool gTimeIsEqual(const gTime *a, const gTime *b);
ZOR_API double gTimeDiff(gTime a, gTime b);
ZOR_API gTime gTimeNormal(gTime time);
ZOR_API gTime gTimeAdd(gTime a, gTime b);
ZOR_API gTime gTimeSub(gTime a, gTime b);
ZOR_API bool gTimeInc(gTime *time, gTime delta);
ZOR_API bool gTimeDec(gTime *time, gTime delta);
ZOR_API bool gTimeFormatLocal(wchar_t *buffer, size_t size, const wchar_t *format, gTime time);
ZOR_API bool gTimeFormatGlobal(wchar_t *buffer, size_t size, const wchar_t *format, gTime time);
ZOR_API bool gTimeParseLocal(gTime *time, const wchar_t *text, const wchar_t *format);
ZOR_API bool gTimeParseGlobal(gTime *time, const wchar_t *text, const wchar_t *format);
ZOR_API void gMilliSleep(uint32_t milliseconds);

ZOR_END_DECLS

#endif
