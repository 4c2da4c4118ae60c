// The checks of a request's target before it becomes the request's URL.
#include "network/http/target.h"

#include <string>

#include "common/uri.h"
#include "common/utf8.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/uri.h"

namespace {

// Reading a request decodes its target whole, then its path and query as
// parts, then the path once more as it is set.
const int kDecodings = 3;

bool xHasControl(const std::string &bytes)
{
    for (unsigned char byte : bytes)
        if (byte < 0x20 || byte == 0x7f)
            return true;
    return false;
}

} // namespace

int32_t xHttpTargetRefusal(const wchar_t *target)
{
    if (!target || gStrlenW(target) >= G_URL_BUFFER)
        return 414;
    char *utf8 = gStrduptoutf8(target);
    if (!utf8)
        return 400;
    std::string bytes(utf8);
    gFree(utf8);
    for (int round = 0; round <= kDecodings; ++round) {
        if (xHasControl(bytes))
            return 400;
        bytes = xUriUnescapeBytes(bytes);
    }
    return 0;
}
