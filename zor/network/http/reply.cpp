// Reply builders, the error body and the error line for users.
#include "zor/http.h"

#include <string>

#include "common/failure.h"
#include "network/http/body.h"
#include "network/http/reply.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/log.h"
#include "zor/memory.h"
#include "zor/recycle.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Builds replies from a status code and a stream, a JSON value, a file or a formatted message, and
// turns a received reply back into one line that a user can read. The builders that carry a body
// end in xBodyReply, which owns the stream from then on. Error replies go through xErrorReply,
// which stores code and message under the JSON paths that xBodyLine later reads for
// gHttpResponseErrorMsg. Without a message of their own, texts come from the table: in the
// request's language for a reply, in the current language for the error line.
const wchar_t kSource[] = L"network/http/reply";
const size_t kMessageMax = 1024;
// Marks a canceled operation and is no HTTP status. gHttpResponseUsrbrk in response.cpp tests for
// the same -2, so the two constants must stay equal.
const int32_t kUsrbrkCode = -2;

// The text of "http.<code>" in the table; the key itself when it has none.
std::wstring xCodeText(const gJson *table, int64_t code)
{
    std::wstring key = L"http." + std::to_wstring(code);
    return gI18nTextLookup(table, key.c_str());
}

// The same in the current language, in the calling thread's ring.
const wchar_t *xCurrentCodeText(int64_t code)
{
    // The ring takes over this heap copy; when it refuses, the copy is still ours and is freed
    // below. Callers borrow the pointer and must not free it.
    wchar_t *text = gStrdupW(xCodeText(gI18nCurrentLang(), code).c_str());
    if (!text || !gGlobalRecyclePut(text, nullptr)) {
        gFree(text);
        return nullptr;
    }
    return text;
}

std::wstring xFormatMessage(const wchar_t *format, va_list args)
{
    if (!format)
        return L"";
    // One element more than the limit: index 1024 is the last of 1025, so the terminator set below
    // fits and a message has at most 1024 characters.
    wchar_t text[kMessageMax + 1];
    gVsnprintfW(text, kMessageMax, format, args);
    text[kMessageMax] = 0;
    return text;
}

gHttpResponse *xErrorReply(int32_t code, const std::wstring &message)
{
    gJson *body = gJsonNew(gJsonTObject);
    gHttpResponse *reply = nullptr;
    if (body && gJsonPathSetInt(body, L"error.code", code) &&
        gJsonPathSetString(body, L"error.message", message.c_str()))
        reply = gHttpResponseJson(code, body);
    // gHttpResponseJson wrote the object into a stream of its own, so the object is freed on
    // success and failure alike.
    gJsonFree(body);
    return reply;
}

// The line of an error body: "code: message"; false without a message.
bool xBodyLine(gHttpResponse *response, std::wstring &line)
{
    gStream *body = response->body;
    if (!body || !gStreamRewind(body))
        return false;
    gJson *json = gJsonReadStream(body);
    // Rewound again so that the next reader of the body starts at its beginning, even when the
    // JSON could not be read.
    gStreamRewind(body);
    bool found = false;
    if (json && gJsonPathExists(json, L"error.message")) {
        int64_t code = gJsonPathGetLarge(json, L"error.code");
        const wchar_t *message = gJsonPathGetString(json, L"error.message");
        if (message) {
            wchar_t text[kMessageMax + 1];
            // Code 404 with the message "No such file" gives "404: No such file".
            gSnprintfW(text, kMessageMax, L"%I64d: %s", static_cast<long long>(code), message);
            text[kMessageMax] = 0;
            line = text;
        } else {
            // The path exists but yields no string, so the table text for the code in the body
            // stands in for it.
            line = xCodeText(gI18nCurrentLang(), code);
        }
        found = true;
    }
    gJsonFree(json);
    return found;
}

// A reply with the body and its content fields. It takes the stream, also
// when it cannot be made.
gHttpResponse *xBodyReply(int32_t code, const wchar_t *type, const wchar_t *charset, gStream *body)
{
    gHttpResponse *reply = gHttpResponseBlank(code);
    if (!reply || !gHttpResponseSetContents(reply, type, charset, nullptr, body)) {
        // A failed gHttpResponseSetContents may or may not have stored the stream. If the reply
        // holds it, gHttpResponseFree frees it below; freeing it here too would free it twice.
        if (!reply || reply->body != body)
            gStreamFree(body);
        gHttpResponseFree(reply);
        return nullptr;
    }
    return reply;
}

} // namespace

gHttpResponse *gHttpResponseBlank(int32_t code)
{
    gHttpResponse *reply = gHttpResponseNew();
    if (reply)
        reply->code = code;
    return reply;
}

gHttpResponse *gHttpResponseJson(int32_t code, const gJson *json)
{
    if (X_MISSING(json, kSource))
        return nullptr;
    gStream *body = xHttpJsonStream(json);
    return body ? xBodyReply(code, L"application/json", L"UTF-8", body) : nullptr;
}

gHttpResponse *gHttpResponseOctet(int32_t code, gStream *body)
{
    return xBodyReply(code, L"application/octet-stream", nullptr, body);
}

gHttpResponse *gHttpResponseFile(int32_t code, const wchar_t *path)
{
    if (X_MISSING(path, kSource))
        return nullptr;
    gStream *body = xHttpFileStream(path);
    return body ? gHttpResponseOctet(code, body) : nullptr;
}

gHttpResponse *gHttpResponseFormat(int32_t code, const wchar_t *format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring message = xFormatMessage(format, args);
    va_end(args);
    return xErrorReply(code, message);
}

gJson *xHttpRequestMessages(gHttpRequest *request, std::wstring *language)
{
    // Without a request there is no header to ask, and the product's language is used.
    const wchar_t *asked = request ? gHttpHeaderAcceptLanguage(&request->header) : nullptr;
    *language = asked ? asked : gStrsafeW(gLangProduct());
    return gI18nLangLookup(language->c_str());
}

gHttpResponse *gHttpResponseError(const wchar_t *file, uint64_t line, gHttpRequest *request, int32_t code,
                                  const wchar_t *key, ...)
{
    std::wstring language;
    gJson *table = xHttpRequestMessages(request, &language);
    std::wstring text;
    if (!key || !*key) {
        text = xCodeText(table, code);
    } else {
        va_list args;
        va_start(args, key);
        text = gStrsafeW(gI18nTextFormatV(table, key, args));
        va_end(args);
    }
    gHttpResponse *reply;
    if (code == kUsrbrkCode) {
        // A cancellation is raised as such and not logged as an error. The text goes through "%s"
        // so that a percent sign in it is not read as a format.
        gRaiseCanceled(L"%s", text.c_str());
        reply = gHttpResponseFormat(code, L"%s", text.c_str());
    } else {
        gLogReport(file, line, gLogError, gLogSrv, L"%s", text.c_str());
        gRaiseSrvErr(code, nullptr, L"%s", text.c_str());
        // gErrorDetail reads the error raised on the line before, so the order of these two calls
        // matters.
        reply = gHttpResponseFormat(code, L"%s", gErrorDetail());
    }
    if (reply)
        gHttpHeaderSetContentLanguage(&reply->header, language.c_str());
    return reply;
}

const wchar_t *gHttpResponseErrorMsg(gHttpResponse *response)
{
    // With no response to keep the text in, the text for 503 goes to the thread's ring instead.
    if (!response)
        return xCurrentCodeText(503);
    std::wstring line;
    // The body is read only when the code is not 200 and the type is JSON; in the other cases, or
    // when the body has no message, the text for the status code is used.
    if (response->code == 200 ||
        !gStrcasesameW(gHttpHeaderContentType(&response->header), L"application/json") ||
        !xBodyLine(response, line))
        line = xCodeText(gI18nCurrentLang(), response->code);
    // The response owns the line: the pointer lasts until the next call, a reset or the response's
    // end.
    if (!gStrupdW(&response->errorText, line.c_str())) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    return response->errorText;
}
