/* Parsed URIs: http-parser's URL rules, with percent-encoding before the
 * parse, decoding of the parts after it, path normalisation, an ordered
 * query map, the text form and route matching. URL buffers hold
 * G_URL_BUFFER wide characters. */
#ifndef ZOR_URI_H
#define ZOR_URI_H

#include "zor/export.h"
#include "zor/hashmap.h"

ZOR_BEGIN_DECLS

#define G_URL_BUFFER 2048

typedef struct gUri {
    wchar_t *text; /* cached text form, dropped by every change */
    wchar_t *scheme;
    wchar_t *host;
    wchar_t *path; /* NULL reads as "/" */
    wchar_t *fragment;
    wchar_t *userinfo;
    int32_t port; /* 0 when none is known */
    gHashmap *query; /* name -> owned wide value; NULL without parameters */
} gUri;

ZOR_API gUri *gUriNew(const wchar_t *text);
ZOR_API bool gUriInit(gUri *uri, const wchar_t *text);
ZOR_API gUri *gUriDup(const gUri *uri);
ZOR_API bool gUriCopy(gUri *destination, const gUri *source);
ZOR_API void gUriDeinit(gUri *uri);
ZOR_API void gUriFree(gUri *uri);
ZOR_API bool gUriParse(gUri *uri, const wchar_t *text);
/* Borrowed; valid until the URI changes. */
ZOR_API const wchar_t *gUriStringfy(gUri *uri);

ZOR_API const wchar_t *gUriSchema(const gUri *uri);
ZOR_API const wchar_t *gUriHost(const gUri *uri);
ZOR_API const wchar_t *gUriFragment(const gUri *uri);
ZOR_API const wchar_t *gUriPath(const gUri *uri);
ZOR_API int32_t gUriPort(const gUri *uri);
ZOR_API bool gUriSetSchema(gUri *uri, const wchar_t *scheme);
ZOR_API bool gUriSetHost(gUri *uri, const wchar_t *host);
ZOR_API bool gUriSetFragment(gUri *uri, const wchar_t *fragment);
ZOR_API bool gUriSetPort(gUri *uri, int32_t port);
ZOR_API bool gUriSetPath(gUri *uri, const wchar_t *path);
ZOR_API bool gUriAppendPath(gUri *uri, const wchar_t *segment);

ZOR_API const wchar_t *gUriQuery(const gUri *uri, const wchar_t *name);
/* A NULL or empty value leaves the parameter absent. */
ZOR_API bool gUriSetQuery(gUri *uri, const wchar_t *name, const wchar_t *value);
ZOR_API bool gUriRemoveQuery(gUri *uri, const wchar_t *name);
ZOR_API bool gUriClearQuery(gUri *uri);
ZOR_API bool gUriParseQuery(gUri *uri, const wchar_t *query);
/* Matches the path against a route such as "/repos/:owner/:repo/blobs"; the
 * captures (":base", ":owner", ..., ":other") become query parameters. */
ZOR_API bool gUriCatchPath(gUri *uri, const wchar_t *pattern);
ZOR_API int32_t gUriDefaultPort(const wchar_t *scheme);

/* Replace a heap text (freed with gFree) by its percent-encoded or decoded
 * form and return the new text. */
ZOR_API wchar_t *gUriEscape(wchar_t **text);
ZOR_API wchar_t *gUriUnescape(wchar_t **text);

ZOR_API bool gUrlCopy(wchar_t *buffer, const wchar_t *text);
ZOR_API bool gUrlAppend(wchar_t *buffer, const wchar_t *part);
/* The base with each part appended; the list ends with NULL. */
ZOR_API bool gUrlBuild(wchar_t *buffer, const wchar_t *base, ...);

ZOR_END_DECLS

#endif
