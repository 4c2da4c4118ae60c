/*
 * Converts a wide name to UTF-8, raising and logging a failure under the position of the caller.
 */
#include "objects/narrow.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/strings.h"

const char *xNarrow(const wchar_t *wide, const wchar_t *source, uint64_t line)
{
    const char *narrow = gStrtoutf8(wide);
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        xLogFailure(source, line);
    }
    return narrow;
}
