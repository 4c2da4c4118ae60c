// The parser record between http-parser and the message objects: one per
// message being read. The exchanges make it when a message starts, feed it
// what arrives and ask whether the message is complete.
//
// Pieces of a URL, status text, field name or field value that arrive in
// separate reads are joined before the binding sees them. Feeding stops at
// the end of a message: bytes after it are not consumed, so that the
// caller can keep them for the next message or give the connection up.
#ifndef ZOR_NETWORK_HTTP_PARSER_H
#define ZOR_NETWORK_HTTP_PARSER_H

#include "zor/http.h"

typedef struct gHttpParser gHttpParser;

gHttpParser *xHttpParserMake(void);
void xHttpParserFree(gHttpParser *parser);
// Start a message of each kind; binding and target are borrowed.
bool xHttpParserInitRequest(gHttpParser *parser, const gHttpParserOps *binding, void *target);
bool xHttpParserInitResponse(gHttpParser *parser, const gHttpParserOps *binding, void *target);
// False with EBADMSG raised on a parse error. *consumed (may be NULL) gets
// the bytes taken, fewer than length only when the message completed.
bool xHttpParserFeed(gHttpParser *parser, const void *bytes, size_t length, size_t *consumed);
// The peer closed: a message whose end is the end of the connection
// completes; false with EBADMSG when the bytes so far do not parse.
bool xHttpParserFinish(gHttpParser *parser);
bool xHttpParserComplete(const gHttpParser *parser);
// The HTTP status that answers the last parse failure: 501 a method HTTP
// does not know, 405 one this layer does not serve, 431 a head too large or
// with too many fields, 413 a body over the limit, 400 anything else.
int32_t xHttpParserRefusal(const gHttpParser *parser);
// http-parser's name of the last error ("HPE_OK" without one).
const wchar_t *xHttpParserErrorName(const gHttpParser *parser);

#endif
