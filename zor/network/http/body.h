// What requests and responses share about their bodies: setting, content
// fields, whole-body compression, and the size limit against hostile peers.
#ifndef ZOR_NETWORK_HTTP_BODY_H
#define ZOR_NETWORK_HTTP_BODY_H

#include "zor/http.h"

// The largest body the library reads or decompresses: "http.maxBodySize"
// of zor.conf beside the library, 1 GiB by default. Setting 0 restores the
// default.
uint64_t xHttpBodyLimit(void);
void xHttpSetBodyLimit(uint64_t bytes);

// Frees the old body and takes the new one rewound (NULL: none).
bool xHttpSetBody(gStream **slot, gStream *body);
// Puts each given content field, sets the body, removes "Content-Encoding".
bool xHttpSetContents(gHttpHeader *header, gStream **slot, const wchar_t *type, const wchar_t *charset,
                      const wchar_t *language, gStream *body);
// The JSON value as compact UTF-8 text in a rewound temporary stream.
gStream *xHttpJsonStream(const gJson *json);
// The file opened for binary reading, or NULL with the error raised.
gStream *xHttpFileStream(const wchar_t *path);

// Compresses the whole body with the encoding and names it in
// "Content-Encoding"; true without a body or when an encoding is named.
bool xHttpZipBody(gHttpHeader *header, gStream **slot, const wchar_t *encoding);
// Decompresses the body by its "Content-Encoding" (never beyond the body
// limit) and removes the field; an unknown encoding changes nothing.
bool xHttpUnzipBody(gHttpHeader *header, gStream **slot);

#endif
