// What the HTTP remote's sources share: the exchange under the request
// functions and the way an operation ends a failed exchange.
#ifndef ZOR_REMOTE_HTTP_HTTPREMOTE_H
#define ZOR_REMOTE_HTTP_HTTPREMOTE_H

#include "remote/remote.h"
#include "zor/http.h"
#include "zor/strings.h"

extern const wchar_t kJsonType[];
extern const wchar_t kOctetType[];

// Sends one request and returns the reply whatever its status (NULL only
// when no request could be made). The body passes to the request.
gHttpResponse *xHttpRemoteExchange(gRemote *remote, int32_t method, const wchar_t *route, const wchar_t *query,
                                   const wchar_t *accept, const wchar_t *contentType, gStream *body);

// 1 for a success, 0 for 404, -1 otherwise: the question forms of a
// resource lookup. Other failures raise a network error with the reply's
// status and message, and the message of the key.
int xHttpRemoteAsk(gRemote *remote, int32_t method, const wchar_t *route, const wchar_t *key);

// Ends a failed operation: after a user break a cancel notice, otherwise
// the text of the key (with the values) becomes the error message and an
// error line goes to the notify table. Always false.
bool xHttpRemoteFailed(gRemote *remote, uint64_t line, const wchar_t *key, ...);

// The same with the text handed to the remote's oops report.
bool xHttpRemoteOops(gRemote *remote, uint64_t line, const wchar_t *key, ...);

// Raises the network error of data that cannot be read, with the key's
// text as the message; false.
bool xHttpRemoteWrongData(uint64_t line, const wchar_t *key, ...);

// An id given as 40 hexadecimal digits at the path of the record.
bool xHttpRemoteId(gOid *id, const gJson *record, const wchar_t *path);

// A temporary stream for a request body, or NULL with the error raised.
gStream *xHttpRemoteTempStream(void);

#endif
