// The parser record: http-parser's state machine feeding a binding.
#include "network/http/parser.h"

#include <cerrno>
#include <climits>
#include <http_parser.h>
#include <new>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "network/http/body.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Feeds raw bytes to http-parser and turns its callbacks into calls on a binding. Text that may
// arrive in pieces is collected in the record and handed over, converted to wide characters, once
// the next element shows that it is finished. The binding sees the URL, the fields, the method or
// status, version, keep-alive, the end of the head, then body data and any trailer fields. Init
// must come before feeding, and again before each further message, because a completed parser
// takes no more bytes.
const wchar_t kSource[] = L"network/http/parser";
// 80 * 1024 is 81920 bytes; http-parser reports a head beyond it as HPE_HEADER_OVERFLOW, which is
// answered with 431.
const uint32_t kHeadMax = 80 * 1024;
// Header fields of one message, its trailer included: enough for any peer of
// this system, and few enough that looking each up stays cheap.
const uint32_t kFieldMax = 100;

// What the last data callback was, to know whether a piece continues the
// element before it or starts a new one.
enum class xPiece { none, url, status, name, value };

} // namespace

struct gHttpParser {
    http_parser state;
    // Null until xInit runs, which is how feed and finish recognize a parser that was never
    // started.
    const gHttpParserOps *binding = nullptr;
    uint8_t complete = 0;
    void *target = nullptr;
    std::string url;
    std::string status;
    std::string name;
    std::string value;
    // Set to none when an element has been handed over, so the next piece starts a new text even
    // if it is of the same kind.
    xPiece last = xPiece::none;
    bool urlGiven = false;
    uint64_t bodyBytes = 0;
    uint32_t fields = 0;
    // The HTTP status that says why parsing stopped, when the parser's own
    // error does not tell.
    int32_t refusal = 0;
    // The CR LF that must follow a chunk's data (the installed http-parser
    // is built lenient and takes any two bytes there): how many of the two
    // are still unchecked, and where the next one is in the bytes being fed.
    int crlfNeeded = 0;
    // Points into the caller's buffer and is valid only during one feed, so the next feed moves it
    // to its own first byte while a CR or LF is outstanding.
    const char *crlfAt = nullptr;
    const char *fedEnd = nullptr;
};

namespace {

gHttpParser *xParser(http_parser *state)
{
    // Relies on xInit having stored the record's own address in state.data, so the record must
    // stay at that address while in use.
    return static_cast<gHttpParser *>(state->data);
}

int xResult(bool goOn)
{
    // http-parser stops with an error when a callback returns a value other than 0, apart from the
    // special results of the headers-complete callback.
    return goOn ? 0 : -1;
}

// An empty slot counts as true.
template <typename Entry, typename... Args>
bool xCall(gHttpParser *parser, Entry gHttpParserOps::*entry, Args... args)
{
    auto call = parser->binding->*entry;
    return !call || call(parser->target, args...);
}

// Joins one more piece of an element; a new element starts empty.
void xAppend(gHttpParser *parser, xPiece piece, std::string &text, const char *at, size_t length)
{
    if (parser->last != piece)
        text.clear();
    text.append(at, length);
    parser->last = piece;
}

// Owns the wide copy for one scope. The binding gets a pointer that is freed right after the call,
// so a target must copy what it wants to keep. A null text means that the conversion failed.
struct xWide {
    wchar_t *text;
    explicit xWide(const std::string &bytes) : text(gStrndupfromutf8(bytes.data(), static_cast<int64_t>(bytes.size()))) {}
    ~xWide() { gFree(text); }
};

bool xGiveUrl(gHttpParser *parser)
{
    // Called at each header name and at the end of the head, so a request without fields still
    // delivers its URL. The flag keeps it to one delivery per message, and responses have none.
    if (parser->urlGiven || parser->state.type != HTTP_REQUEST)
        return true;
    parser->urlGiven = true;
    xWide url(parser->url);
    return url.text ? xCall(parser, &gHttpParserOps::url, static_cast<const wchar_t *>(url.text))
                    : X_NO_MEMORY(kSource);
}

bool xRefuse(gHttpParser *parser, int32_t status, int error, const wchar_t *what)
{
    parser->refusal = status;
    gRaiseStdErr(error, L"%s", what);
    return false;
}

bool xGiveField(gHttpParser *parser)
{
    // A field is finished only when a new name, the end of the head or the end of the message
    // follows its value. Without a pending value there is nothing to give.
    if (parser->last != xPiece::value)
        return true;
    parser->last = xPiece::none;
    // The count covers head and trailer together: field 100 is still delivered, field 101 is
    // refused with 431.
    if (++parser->fields > kFieldMax)
        return xRefuse(parser, 431, E2BIG, L"header fields");
    xWide name(parser->name), value(parser->value);
    if (!name.text || !value.text)
        return X_NO_MEMORY(kSource);
    return xCall(parser, &gHttpParserOps::field, static_cast<const wchar_t *>(name.text),
                 static_cast<const wchar_t *>(value.text));
}

bool xOverLimit(gHttpParser *parser, uint64_t bytes)
{
    // A body of exactly the limit is accepted; one byte more is refused with 413.
    if (bytes <= xHttpBodyLimit())
        return false;
    parser->refusal = 413;
    gRaiseStdErr(EFBIG, L"%llu", static_cast<unsigned long long>(bytes));
    X_LOG_FAILURE(kSource);
    return true;
}

// Checks the CR LF after a chunk's data as far as the bytes fed so far
// reach; false with the parse refused when another byte stands there.
bool xChunkEndChecked(gHttpParser *parser, const char *end)
{
    // Stops at whichever comes first, the end of the pair or the end of the bytes. If a read ends
    // right after the CR, crlfNeeded goes from 2 to 1 and the LF is checked at the start of the
    // next read.
    for (; parser->crlfNeeded > 0 && parser->crlfAt < end; ++parser->crlfAt, --parser->crlfNeeded) {
        char expected = parser->crlfNeeded == 2 ? '\r' : '\n';
        if (*parser->crlfAt != expected)
            return xRefuse(parser, 400, EBADMSG, L"chunk data not ended by CR LF");
    }
    return true;
}

bool xGiveMethod(gHttpParser *parser)
{
    // http-parser's method number is looked up directly, so the codes in the method table must
    // agree with http-parser's numbering.
    int32_t code = static_cast<int32_t>(parser->state.method);
    const wchar_t *name = gHttpMethodName(code);
    if (!name) {
        parser->refusal = 405;
        gRaiseStdErr(EBADMSG, L"%hs", http_method_str(static_cast<http_method>(parser->state.method)));
        return false;
    }
    return xCall(parser, &gHttpParserOps::method, code, name);
}

bool xGiveStatus(gHttpParser *parser)
{
    int32_t code = static_cast<int32_t>(parser->state.status_code);
    xWide own(parser->status);
    // The peer's own phrase wins; an empty one is replaced from the table, so a bare 204 becomes
    // L"No Content". The phrase may point into own, which therefore has to live until the call
    // returns.
    const wchar_t *reason = own.text && *own.text ? own.text : gHttpStatusMessage(code);
    if (!reason) {
        gRaiseStdErr(EBADMSG, L"%d", code);
        return false;
    }
    return xCall(parser, &gHttpParserOps::status, code, reason);
}

int xOnBegin(http_parser *state)
{
    gHttpParser *parser = xParser(state);
    parser->complete = 0;
    parser->url.clear();
    parser->status.clear();
    // With no last piece, the first name and value of the message clear their strings in xAppend,
    // so those two need no clearing here.
    parser->last = xPiece::none;
    parser->urlGiven = false;
    parser->bodyBytes = 0;
    parser->fields = 0;
    parser->crlfNeeded = 0;
    return xResult(xCall(parser, &gHttpParserOps::begin));
}

int xOnUrl(http_parser *state, const char *at, size_t length)
{
    gHttpParser *parser = xParser(state);
    xAppend(parser, xPiece::url, parser->url, at, length);
    return 0;
}

int xOnStatus(http_parser *state, const char *at, size_t length)
{
    gHttpParser *parser = xParser(state);
    xAppend(parser, xPiece::status, parser->status, at, length);
    return 0;
}

int xOnField(http_parser *state, const char *at, size_t length)
{
    gHttpParser *parser = xParser(state);
    // A new name proves that the URL and the previous field are complete. Both must go out before
    // xAppend overwrites the stored name.
    if (!xGiveUrl(parser) || !xGiveField(parser))
        return -1;
    xAppend(parser, xPiece::name, parser->name, at, length);
    return 0;
}

int xOnValue(http_parser *state, const char *at, size_t length)
{
    gHttpParser *parser = xParser(state);
    xAppend(parser, xPiece::value, parser->value, at, length);
    return 0;
}

// Returning 1 or 2 here would mean "no body"; any failure returns -1.
int xOnHeadersComplete(http_parser *state)
{
    gHttpParser *parser = xParser(state);
    if (!xGiveUrl(parser) || !xGiveField(parser))
        return -1;
    // ULLONG_MAX is http-parser's mark for a length that was not announced. An announced length
    // over the limit is refused before any body byte is read; other bodies are counted in xOnBody.
    if (state->content_length != ULLONG_MAX && xOverLimit(parser, state->content_length))
        return -1;
    bool request = state->type == HTTP_REQUEST;
    if (!(request ? xGiveMethod(parser) : xGiveStatus(parser)))
        return -1;
    int32_t version = state->http_minor == 1 ? 0 : 1;
    bool goOn = xCall(parser, &gHttpParserOps::version, version, gHttpVersionName(version)) &&
                xCall(parser, &gHttpParserOps::keepAlive, http_should_keep_alive(state) != 0) &&
                xCall(parser, &gHttpParserOps::headComplete);
    return xResult(goOn);
}

int xOnBody(http_parser *state, const char *at, size_t length)
{
    gHttpParser *parser = xParser(state);
    parser->bodyBytes += length;
    if (xOverLimit(parser, parser->bodyBytes))
        return -1;
    // http-parser has already subtracted this piece, so 0 means that the chunk's data ends here
    // and the CR LF begins at at + length. That may be just past the current buffer, which is why
    // only the position is noted.
    if ((state->flags & F_CHUNKED) && state->content_length == 0) {
        parser->crlfNeeded = 2;
        parser->crlfAt = at + length;
    }
    return xResult(xCall(parser, &gHttpParserOps::body, static_cast<const void *>(at), length));
}

int xOnChunkHead(http_parser *state)
{
    return xResult(xCall(xParser(state), &gHttpParserOps::chunkHead));
}

int xOnChunkComplete(http_parser *state)
{
    gHttpParser *parser = xParser(state);
    // At this point http-parser has passed both bytes, so they are checked before the binding
    // hears that the chunk is complete.
    if (!xChunkEndChecked(parser, parser->fedEnd))
        return -1;
    return xResult(xCall(parser, &gHttpParserOps::chunkComplete));
}

// Pausing makes http_parser_execute return right after this message, so
// bytes that follow it stay with the caller.
int xOnComplete(http_parser *state)
{
    gHttpParser *parser = xParser(state);
    // The last trailer field is still pending here.
    if (!xGiveField(parser))
        return -1;
    parser->complete = 1;
    if (!xCall(parser, &gHttpParserOps::complete))
        return -1;
    http_parser_pause(state, 1);
    return 0;
}

const http_parser_settings &xSettings()
{
    // Built once, on the first call. The head limit set inside is a global of http-parser, so it
    // applies to all its parsers in the process.
    static const http_parser_settings settings = [] {
        http_parser_settings made;
        http_parser_settings_init(&made);
        made.on_message_begin = xOnBegin;
        made.on_url = xOnUrl;
        made.on_status = xOnStatus;
        made.on_header_field = xOnField;
        made.on_header_value = xOnValue;
        made.on_headers_complete = xOnHeadersComplete;
        made.on_body = xOnBody;
        made.on_message_complete = xOnComplete;
        made.on_chunk_header = xOnChunkHead;
        made.on_chunk_complete = xOnChunkComplete;
        http_parser_set_max_header_size(kHeadMax);
        return made;
    }();
    return settings;
}

bool xInit(gHttpParser *parser, http_parser_type type, const gHttpParserOps *binding, void *target)
{
    if (!parser || !binding)
        return X_INVALID_ARGS(kSource);
    xSettings();
    http_parser_init(&parser->state, type);
    parser->state.data = parser;
    parser->binding = binding;
    parser->target = target;
    parser->complete = 0;
    parser->url.clear();
    parser->status.clear();
    parser->name.clear();
    parser->value.clear();
    parser->last = xPiece::none;
    parser->urlGiven = false;
    parser->bodyBytes = 0;
    parser->fields = 0;
    // Cleared here and not in xOnBegin, so a refusal can still be read after a failure until the
    // parser is started again.
    parser->refusal = 0;
    parser->crlfNeeded = 0;
    return true;
}

bool xParseFailed(gHttpParser *parser)
{
    gRaiseStdErr(EBADMSG, L"%s", xHttpParserErrorName(parser));
    X_LOG_FAILURE(kSource);
    return false;
}

} // namespace

gHttpParser *xHttpParserMake(void)
{
    auto *parser = new (std::nothrow) gHttpParser;
    if (!parser) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // Only gives the state a defined start. The message kind, binding and target come from one of
    // the two init functions.
    http_parser_init(&parser->state, HTTP_BOTH);
    return parser;
}

void xHttpParserFree(gHttpParser *parser)
{
    delete parser;
}

bool xHttpParserInitRequest(gHttpParser *parser, const gHttpParserOps *binding, void *target)
{
    return xInit(parser, HTTP_REQUEST, binding, target);
}

bool xHttpParserInitResponse(gHttpParser *parser, const gHttpParserOps *binding, void *target)
{
    return xInit(parser, HTTP_RESPONSE, binding, target);
}

bool xHttpParserFeed(gHttpParser *parser, const void *bytes, size_t length, size_t *consumed)
{
    if (consumed)
        *consumed = 0;
    if (!parser || !parser->binding || !bytes || !length)
        return X_INVALID_ARGS(kSource);
    // Succeeds with *consumed at 0, so bytes that belong to a following message stay with the
    // caller.
    if (parser->complete)
        return true;
    const char *start = static_cast<const char *>(bytes);
    parser->fedEnd = start + length;
    if (parser->crlfNeeded > 0)
        parser->crlfAt = start;
    size_t taken = http_parser_execute(&parser->state, &xSettings(), start, length);
    // The pause set by xOnComplete is a normal stop, not a failure. It is lifted so that the error
    // field reads HPE_OK again.
    if (HTTP_PARSER_ERRNO(&parser->state) == HPE_PAUSED)
        http_parser_pause(&parser->state, 0);
    else if (HTTP_PARSER_ERRNO(&parser->state) != HPE_OK)
        return xParseFailed(parser);
    // Checks a CR or LF at the end of this read while the buffer is still valid. Waiting for
    // xOnChunkComplete would be too late when the pair is split over two reads.
    if (!xChunkEndChecked(parser, start + taken))
        return xParseFailed(parser);
    if (consumed)
        *consumed = taken;
    return true;
}

bool xHttpParserFinish(gHttpParser *parser)
{
    if (!parser || !parser->binding)
        return X_INVALID_ARGS(kSource);
    if (parser->complete)
        return true;
    // An empty execute tells http-parser that the input has ended. A body delimited by the end of
    // the connection then completes through xOnComplete; a message cut short stays incomplete and
    // fails below.
    http_parser_execute(&parser->state, &xSettings(), nullptr, 0);
    if (HTTP_PARSER_ERRNO(&parser->state) == HPE_PAUSED)
        http_parser_pause(&parser->state, 0);
    return parser->complete || xParseFailed(parser);
}

bool xHttpParserComplete(const gHttpParser *parser)
{
    if (!parser) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    return parser->complete;
}

const wchar_t *xHttpParserErrorName(const gHttpParser *parser)
{
    if (!parser)
        return L"";
    const char *name = http_errno_name(HTTP_PARSER_ERRNO(&parser->state));
    return gStrfromutf8(name);
}

int32_t xHttpParserRefusal(const gHttpParser *parser)
{
    if (!parser)
        return 400;
    // The stored refusal comes first because http-parser only knows that a callback failed. For
    // too many fields, its own error would fall through to 400 instead of 431.
    if (parser->refusal)
        return parser->refusal;
    switch (HTTP_PARSER_ERRNO(&parser->state)) {
    case HPE_INVALID_METHOD:
        return 501;
    case HPE_HEADER_OVERFLOW:
        return 431;
    default:
        return 400;
    }
}
