/* HTTP requests and responses: what a REST call carries and what comes
 * back, the body kinds (JSON, octets, a file), whole-body compression, the
 * reply builders with the one error body form, and the parse bindings.
 *
 * Both records begin with their gHttpHeader, so either handle may be passed
 * where a header is expected. Ownership: a message owns its body, URL and
 * fields; the request owns its client. The reply of a send belongs to the
 * request's client and lives until the next send on that request; callers
 * never free it. A reply made by a builder belongs to its receiver.
 *
 * Error body of every failed reply: {"error":{"code":status,"message":text}}. */
#ifndef ZOR_HTTP_H
#define ZOR_HTTP_H

#include "zor/export.h"
#include "zor/httpheader.h"
#include "zor/uri.h"

ZOR_BEGIN_DECLS

struct gJson;
struct gStream;
struct gNotify;
struct gHttpClient;

/* Account fields: the login name and the session code. */
#define G_HTTP_USER_FIELD L"X-ZOR-USER"
#define G_HTTP_CODE_FIELD L"X-ZOR-CODE"

typedef struct gHttpRequest {
    gHttpHeader header;
    int32_t method;             /* 0 after init, GET after reset */
    gUri url;
    struct gStream *body;       /* owned, or NULL */
    struct gHttpClient *client; /* owned; made by the first send */
    uint64_t timeout;           /* milliseconds; taken by the first send */
    struct gNotify *notify;     /* borrowed, or NULL */
    uint8_t usrbrk;             /* the last send ended in a user break */
} gHttpRequest;

typedef struct gHttpResponse {
    gHttpHeader header;
    int32_t code;           /* -2 marks the user-break reply */
    wchar_t *reason;        /* owned, or NULL for the status text */
    struct gStream *body;   /* owned, or NULL */
    wchar_t *errorText;     /* owned; the last gHttpResponseErrorMsg */
} gHttpResponse;

/* What each parsed element does to the message being filled; every entry
 * takes that message first and returns false to stop parsing. An empty
 * entry counts as true. */
typedef struct gHttpParserOps {
    bool (*begin)(void *target);
    bool (*url)(void *target, const wchar_t *text);
    bool (*version)(void *target, int32_t code, const wchar_t *name);
    bool (*keepAlive)(void *target, bool alive);
    bool (*method)(void *target, int32_t code, const wchar_t *name);
    bool (*status)(void *target, int32_t code, const wchar_t *reason);
    bool (*field)(void *target, const wchar_t *name, const wchar_t *value);
    bool (*headComplete)(void *target);
    bool (*body)(void *target, const void *bytes, size_t length);
    bool (*chunkHead)(void *target);
    bool (*chunkComplete)(void *target);
    bool (*complete)(void *target);
} gHttpParserOps;

/* Request life. */
ZOR_API gHttpRequest *gHttpRequestNew(const wchar_t *url);
ZOR_API void gHttpRequestFree(gHttpRequest *request);
ZOR_API bool gHttpRequestInit(gHttpRequest *request, const wchar_t *url);
ZOR_API void gHttpRequestDeinit(gHttpRequest *request);
/* Keeps the keep-alive wish, the account fields, scheme, host, port and the
 * client; drops everything else; method GET. */
ZOR_API bool gHttpRequestReset(gHttpRequest *request);

/* URL and routing. */
ZOR_API const wchar_t *gHttpRequestUrl(gHttpRequest *request);
/* Text that is not a URL is taken as "host:port" or a bare host (port 80),
 * both with scheme "http". */
ZOR_API bool gHttpRequestSetUrl(gHttpRequest *request, const wchar_t *text);
ZOR_API bool gHttpRequestFormatUrl(gHttpRequest *request, const wchar_t *format, ...);
ZOR_API const wchar_t *gHttpRequestHost(gHttpRequest *request);
ZOR_API bool gHttpRequestSetHost(gHttpRequest *request, const wchar_t *host);
ZOR_API int32_t gHttpRequestPort(gHttpRequest *request);
ZOR_API bool gHttpRequestSetPort(gHttpRequest *request, int32_t port);
ZOR_API const wchar_t *gHttpRequestPath(gHttpRequest *request);
ZOR_API bool gHttpRequestSetPath(gHttpRequest *request, const wchar_t *path);
ZOR_API bool gHttpRequestAppendPath(gHttpRequest *request, const wchar_t *segment);
ZOR_API bool gHttpRequestCatchPath(gHttpRequest *request, const wchar_t *pattern);
ZOR_API const wchar_t *gHttpRequestQuery(gHttpRequest *request, const wchar_t *name);
ZOR_API bool gHttpRequestParseQuery(gHttpRequest *request, const wchar_t *text);
ZOR_API bool gHttpRequestSetQuery(gHttpRequest *request, const wchar_t *name, const wchar_t *value);
ZOR_API bool gHttpRequestRemoveQuery(gHttpRequest *request, const wchar_t *name);
ZOR_API bool gHttpRequestClearQuery(gHttpRequest *request);

/* Fields. */
ZOR_API gHttpHeader *gHttpRequestHeader(gHttpRequest *request);
ZOR_API const wchar_t *gHttpRequestField(gHttpRequest *request, const wchar_t *name);
ZOR_API bool gHttpRequestSetField(gHttpRequest *request, const wchar_t *name, const wchar_t *value);
ZOR_API int32_t gHttpRequestVersion(gHttpRequest *request);
ZOR_API bool gHttpRequestSetVersion(gHttpRequest *request, int32_t version);
ZOR_API bool gHttpRequestKeepAlive(gHttpRequest *request);
ZOR_API bool gHttpRequestSetKeepAlive(gHttpRequest *request, bool alive);
ZOR_API int32_t gHttpRequestMethod(gHttpRequest *request);
ZOR_API bool gHttpRequestSetMethod(gHttpRequest *request, int32_t method);
ZOR_API uint64_t gHttpRequestTimeout(gHttpRequest *request);
ZOR_API bool gHttpRequestSetTimeout(gHttpRequest *request, uint64_t milliseconds);
ZOR_API struct gNotify *gHttpRequestNotify(gHttpRequest *request);
ZOR_API bool gHttpRequestSetNotify(gHttpRequest *request, struct gNotify *notify);
ZOR_API const wchar_t *gHttpRequestUser(gHttpRequest *request);
ZOR_API bool gHttpRequestSetUser(gHttpRequest *request, const wchar_t *user);
ZOR_API const wchar_t *gHttpRequestPassword(gHttpRequest *request);
ZOR_API bool gHttpRequestSetPassword(gHttpRequest *request, const wchar_t *code);
/* Puts each one that is given. */
ZOR_API bool gHttpRequestSetAccount(gHttpRequest *request, const wchar_t *user, const wchar_t *code);
ZOR_API const wchar_t *gHttpRequestAcceptType(gHttpRequest *request);
ZOR_API bool gHttpRequestSetAcceptType(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestAcceptCharset(gHttpRequest *request);
ZOR_API bool gHttpRequestSetAcceptCharset(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestAcceptLanguage(gHttpRequest *request);
ZOR_API bool gHttpRequestSetAcceptLanguage(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestAcceptEncoding(gHttpRequest *request);
ZOR_API bool gHttpRequestSetAcceptEncoding(gHttpRequest *request, const wchar_t *value);
ZOR_API bool gHttpRequestSetAccepts(gHttpRequest *request, const wchar_t *type, const wchar_t *charset,
                                    const wchar_t *language);
ZOR_API const wchar_t *gHttpRequestContentType(gHttpRequest *request);
ZOR_API bool gHttpRequestSetContentType(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestContentCharset(gHttpRequest *request);
ZOR_API bool gHttpRequestSetContentCharset(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestContentLanguage(gHttpRequest *request);
ZOR_API bool gHttpRequestSetContentLanguage(gHttpRequest *request, const wchar_t *value);
ZOR_API const wchar_t *gHttpRequestContentEncoding(gHttpRequest *request);

/* Body: setters take the stream (rewound) and free the previous body; the
 * content setters remove "Content-Encoding". */
ZOR_API struct gStream *gHttpRequestBody(gHttpRequest *request);
ZOR_API bool gHttpRequestSetBody(gHttpRequest *request, struct gStream *body);
ZOR_API bool gHttpRequestSetContents(gHttpRequest *request, const wchar_t *type, const wchar_t *charset,
                                     const wchar_t *language, struct gStream *body);
ZOR_API bool gHttpRequestSetJson(gHttpRequest *request, const struct gJson *json);
ZOR_API bool gHttpRequestSetOctet(gHttpRequest *request, struct gStream *body);
ZOR_API bool gHttpRequestSetFile(gHttpRequest *request, const wchar_t *path);
/* gzip, unless there is no body or it names its encoding already. */
ZOR_API bool gHttpRequestZipBody(gHttpRequest *request);
ZOR_API bool gHttpRequestUnzipBody(gHttpRequest *request);

/* Sending: a transfer failure comes back as a made-up reply (code 503, or
 * -2 for a user break), never as NULL. HEAD sends GET. */
ZOR_API gHttpResponse *gHttpRequestSend(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestGet(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestHead(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestPost(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestPut(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestDelete(gHttpRequest *request);
ZOR_API gHttpResponse *gHttpRequestPatch(gHttpRequest *request);
ZOR_API bool gHttpRequestUsrbrk(gHttpRequest *request);
ZOR_API const gHttpParserOps *gHttpRequestParser(void);

/* Response life. */
ZOR_API gHttpResponse *gHttpResponseNew(void);
ZOR_API void gHttpResponseFree(gHttpResponse *response);
ZOR_API bool gHttpResponseInit(gHttpResponse *response);
ZOR_API void gHttpResponseDeinit(gHttpResponse *response);
ZOR_API bool gHttpResponseReset(gHttpResponse *response);

ZOR_API int32_t gHttpResponseCode(gHttpResponse *response);
ZOR_API bool gHttpResponseSetCode(gHttpResponse *response, int32_t code);
/* The own reason, else the status text of the code. */
ZOR_API const wchar_t *gHttpResponseReason(gHttpResponse *response);
ZOR_API bool gHttpResponseSetReason(gHttpResponse *response, const wchar_t *reason);
ZOR_API bool gHttpResponseOk(gHttpResponse *response);
ZOR_API bool gHttpResponseUsrbrk(gHttpResponse *response);
ZOR_API gHttpHeader *gHttpResponseHeader(gHttpResponse *response);
ZOR_API const wchar_t *gHttpResponseField(gHttpResponse *response, const wchar_t *name);
ZOR_API bool gHttpResponseSetField(gHttpResponse *response, const wchar_t *name, const wchar_t *value);
ZOR_API int32_t gHttpResponseVersion(gHttpResponse *response);
ZOR_API bool gHttpResponseSetVersion(gHttpResponse *response, int32_t version);
ZOR_API bool gHttpResponseAlive(gHttpResponse *response);
ZOR_API bool gHttpResponseSetAlive(gHttpResponse *response, bool alive);
ZOR_API const wchar_t *gHttpResponseContentType(gHttpResponse *response);
ZOR_API bool gHttpResponseSetContentType(gHttpResponse *response, const wchar_t *value);
ZOR_API const wchar_t *gHttpResponseContentCharset(gHttpResponse *response);
ZOR_API bool gHttpResponseSetContentCharset(gHttpResponse *response, const wchar_t *value);
ZOR_API const wchar_t *gHttpResponseContentLanguage(gHttpResponse *response);
ZOR_API bool gHttpResponseSetContentLanguage(gHttpResponse *response, const wchar_t *value);
ZOR_API const wchar_t *gHttpResponseContentEncoding(gHttpResponse *response);
ZOR_API bool gHttpResponseSetContents(gHttpResponse *response, const wchar_t *type, const wchar_t *charset,
                                      const wchar_t *language, struct gStream *body);
ZOR_API struct gStream *gHttpResponseBody(gHttpResponse *response);
ZOR_API bool gHttpResponseSetBody(gHttpResponse *response, struct gStream *body);
/* "gzip" when the accepted text names it, else "deflate"; false for
 * neither. */
ZOR_API bool gHttpResponseZipBody(gHttpResponse *response, const wchar_t *accepted);
ZOR_API bool gHttpResponseUnzipBody(gHttpResponse *response);

/* Reply builders. */
ZOR_API gHttpResponse *gHttpResponseBlank(int32_t code);
ZOR_API gHttpResponse *gHttpResponseJson(int32_t code, const struct gJson *json);
ZOR_API gHttpResponse *gHttpResponseOctet(int32_t code, struct gStream *body);
ZOR_API gHttpResponse *gHttpResponseFile(int32_t code, const wchar_t *path);
/* The error body with the formatted message (at most 1024 characters). */
ZOR_API gHttpResponse *gHttpResponseFormat(int32_t code, const wchar_t *format, ...);
/* The error reply in the request's language (its "Accept-Language", else
 * the product's): the key's text formatted with the arguments, or the text
 * of "http.<code>" without a key. Raises and logs at the caller's line. */
ZOR_API gHttpResponse *gHttpResponseError(const wchar_t *file, uint64_t line, gHttpRequest *request, int32_t code,
                                          const wchar_t *key, ...);
/* One line that describes the reply for a user; borrowed. */
ZOR_API const wchar_t *gHttpResponseErrorMsg(gHttpResponse *response);
ZOR_API const gHttpParserOps *gHttpResponseParser(void);

ZOR_END_DECLS

#endif
