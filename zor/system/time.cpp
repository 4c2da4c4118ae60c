/*
 * Keeps a time as a pair of seconds and nanoseconds, counted from 1970 in UTC, and reads clocks,
 * calculates, formats and parses on that pair. A local time is the same pair shifted by the zone
 * offset, and nothing in it tells the two apart, so callers must know which one they hold. Sums
 * and differences pass through gTimeNormal, while gTimeMake and gTimeNew store what they are
 * given. Formatting and parsing choose a locale but never shift the zone.
 */
#include "zor/time.h"

#include <locale.h>
#include <sched.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include <string>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "common/failure.h"
#include "common/utf8.h"

namespace {

const wchar_t kSource[] = L"system/time";
const int64_t kSecond = 1000000000;

// The "global" forms use English names whatever the user's locale is.
locale_t timeLocale(bool user)
{
    locale_t locale = newlocale(LC_TIME_MASK, user ? "" : "C", (locale_t)0);
    // A user locale that cannot be loaded falls back to the C locale. The caller releases the
    // result with freelocale.
    return locale ? locale : newlocale(LC_TIME_MASK, "C", (locale_t)0);
}

bool format(wchar_t *buffer, size_t size, const wchar_t *pattern, gTime time, bool user)
{
    if (!buffer || !size || !pattern)
        return false;
    time_t seconds = static_cast<time_t>(time.seconds);
    struct tm fields;
    if (!gmtime_r(&seconds, &fields))
        return false;
    locale_t locale = timeLocale(user);
    if (!locale)
        return false;
    size_t written = wcsftime_l(buffer, size, pattern, &fields, locale);
    freelocale(locale);
    // wcsftime_l gives 0 when the text and its terminator do not fit, and also when the pattern
    // yields no text; both count as failure.
    return written > 0;
}

bool parse(gTime *time, const wchar_t *text, const wchar_t *pattern, bool user)
{
    if (!time || !text || !pattern)
        return X_INVALID_ARGS(kSource);
    char *narrowText = gStrduptoutf8(text);
    char *narrowPattern = gStrduptoutf8(pattern);
    struct tm fields;
    memset(&fields, 0, sizeof fields);
    // Day 0 would make timegm step back into the month before. With the other fields at zero,
    // 12:30 read with %H:%M gives 1 January 1900, 12:30.
    fields.tm_mday = 1;
    const char *rest = nullptr;
    locale_t locale = narrowText && narrowPattern ? timeLocale(user) : (locale_t)0;
    if (locale) {
        // strptime takes month and day names from the thread's current locale. The previous locale
        // must be back in place before this one is freed.
        locale_t previous = uselocale(locale);
        rest = strptime(narrowText, narrowPattern, &fields);
        uselocale(previous);
        freelocale(locale);
    }
    // Text left over after the pattern fails the parse, and the caller's time stays unchanged.
    bool matched = rest && *rest == 0;
    gFree(narrowText);
    gFree(narrowPattern);
    if (!matched)
        return X_INVALID_ARGS(kSource);
    *time = gTimeMake(timegm(&fields), 0);
    return true;
}

} // namespace

int32_t gTimeZone(void)
{
    // The result is in seconds west of UTC for standard time, so one hour east is -3600. Hence
    // gTimeLocalize subtracts it and gTimeGlobalize adds it.
    tzset();
    return static_cast<int32_t>(timezone);
}

gTime *gTimeZero(gTime *time)
{
    if (time)
        *time = gTimeMake(0, 0);
    return time;
}

gTime gTimeMake(int64_t seconds, int64_t nanoseconds)
{
    gTime time = {seconds, nanoseconds};
    return time;
}

gTime *gTimeNew(int64_t seconds, int64_t nanoseconds)
{
    gTime *time = static_cast<gTime *>(gMalloc(sizeof(gTime)));
    if (!time) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    *time = gTimeMake(seconds, nanoseconds);
    return time;
}

gTime *gTimeDup(const gTime *time)
{
    if (!time) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gTimeNew(time->seconds, time->nanoseconds);
}

void gTimeFree(gTime *time)
{
    gFree(time);
}

gTime gTimeOffset(int64_t seconds, int64_t nanoseconds, int32_t minutes)
{
    return gTimeMake(seconds + static_cast<int64_t>(minutes) * 60, nanoseconds);
}

gTime gTimeGlobal(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The clock the library was made for counts in 100-ns steps.
    return gTimeMake(now.tv_sec, now.tv_nsec / 100 * 100);
}

gTime gTimeLocal(void)
{
    return gTimeLocalize(gTimeGlobal());
}

gTime gTimeLocalize(gTime time)
{
    return gTimeMake(time.seconds - gTimeZone(), time.nanoseconds);
}

gTime gTimeGlobalize(gTime time)
{
    return gTimeMake(time.seconds + gTimeZone(), time.nanoseconds);
}

bool gTimeIsZero(gTime time)
{
    return time.seconds == 0 && time.nanoseconds == 0;
}

bool gTimeIsEqual(const gTime *a, const gTime *b)
{
    // Compares the fields as stored, so 1 s and 0 s with 1000000000 ns differ. Neither pointer may
    // be null.
    return a->seconds == b->seconds && a->nanoseconds == b->nanoseconds;
}

double gTimeDiff(gTime a, gTime b)
{
    // Subtracting as integers first keeps the small difference of two large times exact.
    return static_cast<double>(a.seconds - b.seconds) +
           static_cast<double>(a.nanoseconds - b.nanoseconds) / static_cast<double>(kSecond);
}

// Moves whole seconds out of the nanoseconds without changing their sign: 1 s 1300000000 ns
// becomes 2 s 300000000 ns, while 1 s -200 ns stays as it is.
gTime gTimeNormal(gTime time)
{
    if (time.nanoseconds > 0) {
        while (time.nanoseconds > kSecond) {
            time.seconds += 1;
            time.nanoseconds -= kSecond;
        }
    } else {
        while (time.nanoseconds < -kSecond) {
            time.seconds -= 1;
            time.nanoseconds += kSecond;
        }
    }
    return time;
}

gTime gTimeAdd(gTime a, gTime b)
{
    return gTimeNormal(gTimeMake(a.seconds + b.seconds, a.nanoseconds + b.nanoseconds));
}

gTime gTimeSub(gTime a, gTime b)
{
    return gTimeNormal(gTimeMake(a.seconds - b.seconds, a.nanoseconds - b.nanoseconds));
}

bool gTimeInc(gTime *time, gTime delta)
{
    if (!time)
        return X_INVALID_ARGS(kSource);
    *time = gTimeAdd(*time, delta);
    return true;
}

bool gTimeDec(gTime *time, gTime delta)
{
    if (!time)
        return X_INVALID_ARGS(kSource);
    *time = gTimeSub(*time, delta);
    return true;
}

bool gTimeFormatLocal(wchar_t *buffer, size_t size, const wchar_t *pattern, gTime time)
{
    return format(buffer, size, pattern, time, true);
}

bool gTimeFormatGlobal(wchar_t *buffer, size_t size, const wchar_t *pattern, gTime time)
{
    return format(buffer, size, pattern, time, false);
}

bool gTimeParseLocal(gTime *time, const wchar_t *text, const wchar_t *pattern)
{
    return parse(time, text, pattern, true);
}

bool gTimeParseGlobal(gTime *time, const wchar_t *text, const wchar_t *pattern)
{
    return parse(time, text, pattern, false);
}

void gMilliSleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    struct timespec delay = {static_cast<time_t>(milliseconds / 1000),
                             static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the remaining time in delay, so the loop sleeps
    // only for the rest.
    while (nanosleep(&delay, &delay) != 0) {
    }
}
