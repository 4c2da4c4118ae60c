// The protocol tables: version names, method names and codes, status texts.
#include "zor/httpheader.h"

#include <cerrno>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

// Maps numeric codes to fixed texts, and method names back to codes, by scanning small constant
// tables. The texts returned are string literals, so callers must not free them. The parser
// depends on the failure results: a method without a name stops a request, and a response without
// a reason phrase takes its text from the status table.
const wchar_t kSource[] = L"network/http/protocol";
const int32_t kStatusFirst = 100;
// Bounds the range check in gHttpStatusMessage, so an entry added above 511 is unreachable until
// this is raised.
const int32_t kStatusLast = 511;

struct xStatus {
    int32_t code;
    const wchar_t *text;
};

// The texts as peers know them, spelling included.
const xStatus kStatusTexts[] = {
    {100, L"Continue"},
    {101, L"Switching Protocols"},
    {102, L"Processing"},
    {200, L"OK"},
    {201, L"Created"},
    {202, L"Accepted"},
    {203, L"Non-Authoritative Information"},
    {204, L"No Content"},
    {205, L"Reset Content"},
    {206, L"Partial Content"},
    {207, L"Multi Status"},
    {208, L"Already Reported"},
    {226, L"Im Used"},
    {300, L"Multiple Choices"},
    {301, L"Moved Permanently"},
    {302, L"Found"},
    {303, L"See Other"},
    {304, L"Not Modified"},
    {305, L"Use Proxy"},
    {306, L"Unused"},
    {307, L"Temporary Redirect"},
    {308, L"Permanent Redirect"},
    {400, L"Bad Request"},
    {401, L"Unauthorized"},
    {402, L"Payment Required"},
    {403, L"Forbidden"},
    {404, L"Not Found"},
    {405, L"Method Not Allowed"},
    {406, L"Not Acceptable"},
    {407, L"Proxy Authentication Required"},
    {408, L"Request Timeout"},
    {409, L"Conflict"},
    {410, L"Gone"},
    {411, L"Length Required"},
    {412, L"Precondition Failed"},
    {413, L"Request Entity Too Large"},
    {414, L"Request URI Too Long"},
    {415, L"Unsupported Media Type"},
    {416, L"Requested Range Not Satisfiable"},
    {417, L"Expectation Failed"},
    {421, L"Misdirected Request"},
    {422, L"Unprocessable Entity"},
    {423, L"Locked"},
    {424, L"Failed Dependency"},
    {426, L"Upgrade Required"},
    {428, L"Precondition Required"},
    {429, L"Too Many Requests"},
    {431, L"Request Header Fields Too Large"},
    {451, L"Unavailable For Legal Reasons"},
    {500, L"Internal Server Error"},
    {501, L"Not Implemented"},
    {502, L"Bad Gateway"},
    {503, L"Service Unavailable"},
    {504, L"Gateway Timeout"},
    {505, L"Http Version Not Supported"},
    {506, L"Variant Also Negotiates"},
    {507, L"Insufficient Storage"},
    {508, L"Loop Detected"},
    {510, L"Not Extended"},
    {511, L"Network Authentication Require"},
};

struct xMethod {
    int32_t code;
    const wchar_t *name;
    bool parsed; // whether gHttpMethodCode knows the name
};

// The table serves both directions, but not equally: PATCH has a name for its code, while
// gHttpMethodCode passes over it.
const xMethod kMethods[] = {
    {gHttpDelete, L"DELETE", true}, {gHttpGet, L"GET", true}, {gHttpHead, L"HEAD", true},
    {gHttpPost, L"POST", true},     {gHttpPut, L"PUT", true}, {gHttpPatch, L"PATCH", false},
};

} // namespace

const wchar_t *gHttpVersionName(int32_t code)
{
    // These codes are the ones xOnHeadersComplete hands to its binding: 0 for minor version 1, and
    // 1 for other minor versions. Other codes raise and give null.
    switch (code) {
    case 0:
        return L"HTTP/1.1";
    case 1:
        return L"HTTP/1.2";
    default:
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
}

const wchar_t *gHttpMethodName(int32_t code)
{
    for (const xMethod &method : kMethods)
        if (method.code == code)
            return method.name;
    // The null result is what xGiveMethod turns into a 405 refusal, so an unlisted code must not
    // get a placeholder name.
    X_INVALID_ARGS(kSource);
    return nullptr;
}

uint32_t gHttpMethodCode(const wchar_t *name)
{
    if (!name) {
        X_INVALID_ARGS(kSource);
        return UINT32_MAX;
    }
    // Case does not matter, so L"get" gives gHttpGet. L"PATCH" matches no parsed entry and ends in
    // EPROTONOSUPPORT.
    for (const xMethod &method : kMethods)
        if (method.parsed && gStrcasesameW(method.name, name))
            return static_cast<uint32_t>(method.code);
    gRaiseStdErr(EPROTONOSUPPORT, L"%s", name);
    X_LOG_FAILURE(kSource);
    // Failure is UINT32_MAX, so callers must compare with that and not with 0.
    return UINT32_MAX;
}

const wchar_t *gHttpStatusMessage(int32_t code)
{
    // Codes outside 100 to 511 give null, so 99 and 512 have no text at all.
    if (code < kStatusFirst || code > kStatusLast) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    for (const xStatus &status : kStatusTexts)
        if (status.code == code)
            return status.text;
    X_INVALID_ARGS(kSource);
    // A code in range but not listed, such as 299, raises as well but still gets a text. In
    // xGiveStatus such a response therefore goes on, while one with code 600 and no phrase of its
    // own is refused.
    return L"Internal Error";
}
