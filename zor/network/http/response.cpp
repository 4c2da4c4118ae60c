// Responses: life, status, fields and bodies.
#include "zor/http.h"

#include <cstring>

#include "common/failure.h"
#include "network/http/body.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Holds one HTTP response (status code, reason, header, body and the error line for users) and
// gives checked access to it. Header accessors pass on to the gHttpHeader functions, and body work
// goes to the xHttp helpers that requests use too. The response owns its strings and its body
// stream, and gHttpResponseDeinit frees them. The error text is filled by gHttpResponseErrorMsg in
// reply.cpp and only cleared here.
const wchar_t kSource[] = L"network/http/response";
// Negative, so it can never be mistaken for a real status; gHttpResponseError in reply.cpp uses
// the same value for canceled work.
const int32_t kUsrbrkCode = -2;

} // namespace

gHttpResponse *gHttpResponseNew(void)
{
    auto *response = static_cast<gHttpResponse *>(gCalloc(1, sizeof(gHttpResponse)));
    if (!response) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gHttpResponseInit(response)) {
        // Only the struct is freed: at this point neither body, reason nor error text has been
        // set.
        gFree(response);
        return nullptr;
    }
    return response;
}

void gHttpResponseFree(gHttpResponse *response)
{
    gHttpResponseDeinit(response);
    gFree(response);
}

bool gHttpResponseInit(gHttpResponse *response)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    // Old pointers are overwritten, not freed, so a response in use must be deinitialized before
    // this call.
    std::memset(response, 0, sizeof *response);
    // A new response counts as successful until a code is set.
    response->code = 200;
    return gHttpHeaderInit(&response->header);
}

void gHttpResponseDeinit(gHttpResponse *response)
{
    if (!response)
        return;
    gHttpHeaderDeinit(&response->header);
    gStreamFree(response->body);
    gFree(response->reason);
    gFree(response->errorText);
    // Leaves code 0 and null pointers, so the response needs gHttpResponseInit before it is used
    // again.
    std::memset(response, 0, sizeof *response);
}

// Brings the response back to the state after gHttpResponseInit without giving up the struct, so
// it can take another reply. Pointers got earlier from the reason, error text or body are invalid
// afterwards.
bool gHttpResponseReset(gHttpResponse *response)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    response->code = 200;
    gStrupdW(&response->reason, nullptr);
    gStrupdW(&response->errorText, nullptr);
    gStreamFree(response->body);
    // Cleared at once, since gHttpResponseDeinit would otherwise free the same stream again.
    response->body = nullptr;
    return gHttpHeaderReset(&response->header);
}

int32_t gHttpResponseCode(gHttpResponse *response)
{
    if (X_MISSING(response, kSource))
        return 0;
    return response->code;
}

// A reason set earlier is kept and still wins over the standard text of the new code.
bool gHttpResponseSetCode(gHttpResponse *response, int32_t code)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    response->code = code;
    return true;
}

const wchar_t *gHttpResponseReason(gHttpResponse *response)
{
    if (X_MISSING(response, kSource))
        return nullptr;
    // Without a reason of its own the response gives the standard text for its code, so after
    // gHttpResponseSetCode with 404 the text for 404 comes back.
    return response->reason ? response->reason : gHttpStatusMessage(response->code);
}

bool gHttpResponseSetReason(gHttpResponse *response, const wchar_t *reason)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    // A null reason clears the stored one, and gStrupdW then returns null as well; only a null
    // result for a real text means that memory ran out.
    if (!gStrupdW(&response->reason, reason) && reason)
        return X_NO_MEMORY(kSource);
    return true;
}

bool gHttpResponseOk(gHttpResponse *response)
{
    // Both ends count: 200 and 299 are fine, 199 and 300 are not, and neither is the cancel code
    // -2.
    return response && response->code >= 200 && response->code <= 299;
}

bool gHttpResponseUsrbrk(gHttpResponse *response)
{
    return response && response->code == kUsrbrkCode;
}

// Points into the response, so it must not be freed and ends with it.
gHttpHeader *gHttpResponseHeader(gHttpResponse *response)
{
    if (X_MISSING(response, kSource))
        return nullptr;
    return &response->header;
}

const wchar_t *gHttpResponseField(gHttpResponse *response, const wchar_t *name)
{
    if (!response || !name) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gHttpHeaderAt(&response->header, name);
}

bool gHttpResponseSetField(gHttpResponse *response, const wchar_t *name, const wchar_t *value)
{
    if (!response || !name || !value)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderPut(&response->header, name, value);
}

// A null response gives 0 without raising an error.
int32_t gHttpResponseVersion(gHttpResponse *response)
{
    return response ? gHttpHeaderVersion(&response->header) : 0;
}

bool gHttpResponseSetVersion(gHttpResponse *response, int32_t version)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderSetVersion(&response->header, version);
}

bool gHttpResponseAlive(gHttpResponse *response)
{
    return response && gHttpHeaderAlive(&response->header);
}

bool gHttpResponseSetAlive(gHttpResponse *response, bool alive)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    return gHttpHeaderSetAlive(&response->header, alive);
}

// Pastes the name into both functions: ContentType gives gHttpResponseContentType, reading through
// gHttpHeaderContentType.
#define X_RESPONSE_FIELD(accessor)                                                                                     \
    const wchar_t *gHttpResponse##accessor(gHttpResponse *response)                                                    \
    {                                                                                                                  \
        if (X_MISSING(response, kSource))                                                                              \
            return nullptr;                                                                                            \
        return gHttpHeader##accessor(&response->header);                                                               \
    }
// The matching setter. Null values are not refused here but left to the header function.
#define X_RESPONSE_SETTER(accessor)                                                                                    \
    bool gHttpResponseSet##accessor(gHttpResponse *response, const wchar_t *value)                                     \
    {                                                                                                                  \
        if (!response)                                                                                                 \
            return X_INVALID_ARGS(kSource);                                                                            \
        return gHttpHeaderSet##accessor(&response->header, value);                                                     \
    }

// Content-Encoding can only be read through this group, as it has to agree with how the body is
// really packed.
X_RESPONSE_FIELD(ContentType)
X_RESPONSE_SETTER(ContentType)
X_RESPONSE_FIELD(ContentCharset)
X_RESPONSE_SETTER(ContentCharset)
X_RESPONSE_FIELD(ContentLanguage)
X_RESPONSE_SETTER(ContentLanguage)
X_RESPONSE_FIELD(ContentEncoding)

bool gHttpResponseSetContents(gHttpResponse *response, const wchar_t *type, const wchar_t *charset,
                              const wchar_t *language, gStream *body)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    // On failure the stream may already be stored in the response or not; xBodyReply compares the
    // pointers to learn who has to free it.
    return xHttpSetContents(&response->header, &response->body, type, charset, language, body);
}

gStream *gHttpResponseBody(gHttpResponse *response)
{
    if (X_MISSING(response, kSource))
        return nullptr;
    // The stream is lent: it still belongs to the response, and a reset frees it.
    return response->body;
}

bool gHttpResponseSetBody(gHttpResponse *response, gStream *body)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    return xHttpSetBody(&response->body, body);
}

bool gHttpResponseZipBody(gHttpResponse *response, const wchar_t *accepted)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    // With no body there is nothing to pack, and a body that already has an encoding must not be
    // packed twice; both count as success.
    if (!response->body || gHttpHeaderContentEncoding(&response->header))
        return true;
    // Looks for the names anywhere in the text, ignoring case, and prefers gzip whatever the
    // order: "deflate, gzip" gives gzip, "deflate" gives deflate. A null text is searched as an
    // empty one and matches neither.
    const wchar_t *encoding = gStrcasestrW(gStrsafeW(accepted), L"gzip")      ? L"gzip"
                              : gStrcasestrW(gStrsafeW(accepted), L"deflate") ? L"deflate"
                                                                              : nullptr;
    if (!encoding) {
        // The body stays unpacked, and the error carries the text that named no usable encoding.
        gRaiseInvalidArgs(L"%s", gStrsafeW(accepted));
        X_LOG_FAILURE(kSource);
        return false;
    }
    return xHttpZipBody(&response->header, &response->body, encoding);
}

bool gHttpResponseUnzipBody(gHttpResponse *response)
{
    if (!response)
        return X_INVALID_ARGS(kSource);
    return xHttpUnzipBody(&response->header, &response->body);
}
