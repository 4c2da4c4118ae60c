// Name checks, human-readable sizes and durations, sorting with a context.
#include "zor/util.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/recycle.h"
#include "zor/strings.h"
#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"common/utils";
// Exclusive limit: the longest name accepted has 255 characters.
const size_t kNameLimit = 256;

const wchar_t *xToRing(const wchar_t *text)
{
    // The copy is needed because callers pass local buffers that die when they return. On failure
    // they get an empty text, never null.
    wchar_t *copy = gStrdupW(text);
    if (!copy || !gGlobalRecyclePut(copy, nullptr))
        return L"";
    return copy;
}

const wchar_t *xText(const wchar_t *key)
{
    return gI18nTextLookup(gI18nCurrentLang(), key);
}

// "n unit "; zero takes the singular unit, as one does.
void xAppendPart(std::wstring &text, unsigned long long n, const wchar_t *one, const wchar_t *many)
{
    wchar_t part[256];
    gSnprintfW(part, 256, L"%llu %s ", n, xText(n <= 1 ? one : many));
    text += part;
}

}  // namespace

bool gSNValid(const wchar_t *name, bool strict)
{
    if (!name || !*name)
        return X_INVALID_ARGS(kSource);
    // Length is tested before content, so an overlong name reports ENAMETOOLONG even when it also
    // holds forbidden characters.
    if (gStrlenW(name) >= kNameLimit) {
        gRaiseStdErr(ENAMETOOLONG, L"%s", name);
        X_LOG_FAILURE(kSource);
        return false;
    }
    // The first set is refused in both modes; the second is refused only when strict is set.
    if (gStrpbrkW(name, L"<>/\\\":;?*|,=`") || (strict && gStrpbrkW(name, L"@&#$^~%"))) {
        gRaiseStdErr(EINVAL, L"%s", name);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

const wchar_t *gNumToHumanBytes(uint64_t bytes)
{
    struct Unit {
        uint64_t below;
        int shift;
        const wchar_t *name;
    };
    // Ordered by rising limit, since the first entry whose limit exceeds the size wins. 1536 is
    // below 2^20, so it is divided by 2^10 and shown as 1.50 KB.
    static const Unit units[] = {
        {1ull << 20, 10, L"KB"}, {1ull << 30, 20, L"MB"}, {1ull << 40, 30, L"GB"}, {1ull << 50, 40, L"TB"}};
    wchar_t text[64];
    if (bytes < 1024) {
        gSnprintfW(text, 64, L"%d Bytes", static_cast<int>(bytes));
        return xToRing(text);
    }
    // Used when no table entry fits, that is from 2^50 bytes upwards.
    int shift = 50;
    const wchar_t *name = L"PB";
    for (const Unit &unit : units) {
        if (bytes < unit.below) {
            shift = unit.shift;
            name = unit.name;
            break;
        }
    }
    gSnprintfW(text, 64, L"%.2f %s", static_cast<double>(bytes) / static_cast<double>(1ull << shift), name);
    return xToRing(text);
}

const wchar_t *gNumToHumanTime(double seconds)
{
    // A negative duration is reported but still gives a text, the one for zero.
    if (seconds < 0) {
        gRaiseInvalidArgs(L"a negative duration");
        X_LOG_FAILURE(kSource);
        seconds = 0;
    }
    // Below a minute the fraction is kept with two decimals; from a minute on it is dropped by the
    // cast to whole seconds.
    if (seconds < 60) {
        wchar_t text[64];
        gSnprintfW(text, 64, L"%.2f %s", seconds, xText(seconds < 1 ? L"datetime.second" : L"datetime.seconds"));
        return xToRing(text);
    }
    auto whole = static_cast<unsigned long long>(seconds);
    unsigned long long days = whole / 86400;
    unsigned long long hours = whole % 86400 / 3600;
    unsigned long long minutes = whole % 3600 / 60;
    unsigned long long rest = whole % 60;
    std::wstring built;
    if (days != 0)
        xAppendPart(built, days, L"datetime.day", L"datetime.days");
    // Once a larger unit is shown, the smaller ones follow even when zero: 3605 seconds gives 1
    // hour, 0 minutes and 5 seconds, with no days part.
    if (hours != 0 || !built.empty())
        xAppendPart(built, hours, L"datetime.hour", L"datetime.hours");
    if (minutes != 0 || !built.empty())
        xAppendPart(built, minutes, L"datetime.minute", L"datetime.minutes");
    xAppendPart(built, rest, L"datetime.second", L"datetime.seconds");
    return xToRing(built.c_str());
}

void gQuickSort(void *array, size_t count, size_t size, gQuickSortFn compare, void *context)
{
    // The context reaches compare as its third argument, so the comparison needs no global state.
    // Elements that compare equal may end up in either order.
    qsort_r(array, count, size, compare, context);
}

gIndexEntry *gIndexEntryAsZor(git_index_entry *entry)
{
    // The result is the same record under another type, not a copy, so both structures must keep
    // the same layout. The cast back below relies on this too.
    return reinterpret_cast<gIndexEntry *>(entry);
}

git_index_entry *gIndexEntryAsGit(gIndexEntry *entry)
{
    return reinterpret_cast<git_index_entry *>(entry);
}
