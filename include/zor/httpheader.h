/* HTTP header fields, the header that requests and responses share, and the
 * protocol tables (versions, methods, status texts). Field names compare
 * without case, so a header holds one field per name. */
#ifndef ZOR_HTTPHEADER_H
#define ZOR_HTTPHEADER_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gVector;

typedef struct gHttpField {
    wchar_t *name;  /* owned, may be NULL */
    wchar_t *value; /* owned, may be NULL */
} gHttpField;

/* Embedded first in gHttpRequest and gHttpResponse, so either handle is also
 * a header handle. */
typedef struct gHttpHeader {
    int32_t version;        /* 0 "HTTP/1.1", 1 "HTTP/1.2" */
    int32_t keepAlive;
    struct gVector *fields; /* owns its gHttpField pointers */
} gHttpHeader;

/* Method codes (http-parser's numbering). */
enum {
    gHttpDelete = 0,
    gHttpGet = 1,
    gHttpHead = 2,
    gHttpPost = 3,
    gHttpPut = 4,
    gHttpPatch = 28
};

ZOR_API gHttpField *gHttpFieldNew(const wchar_t *name, const wchar_t *value);
ZOR_API void gHttpFieldFree(gHttpField *field);
ZOR_API bool gHttpFieldInit(gHttpField *field, const wchar_t *name, const wchar_t *value);
ZOR_API void gHttpFieldDeinit(gHttpField *field);
ZOR_API const wchar_t *gHttpFieldName(const gHttpField *field);
ZOR_API const wchar_t *gHttpFieldValue(const gHttpField *field);
/* n = 0 copies the whole text. */
ZOR_API bool gHttpFieldSetName(gHttpField *field, const wchar_t *text, size_t n);
ZOR_API bool gHttpFieldSetValue(gHttpField *field, const wchar_t *text, size_t n);
/* Order of the names without case; 0 when either is NULL. */
ZOR_API int gHttpFieldCompare(const gHttpField *a, const gHttpField *b);

ZOR_API gHttpHeader *gHttpHeaderNew(void);
ZOR_API void gHttpHeaderFree(gHttpHeader *header);
ZOR_API bool gHttpHeaderInit(gHttpHeader *header);
ZOR_API void gHttpHeaderDeinit(gHttpHeader *header);
/* Version 0, keep-alive off, no fields. */
ZOR_API bool gHttpHeaderReset(gHttpHeader *header);
ZOR_API int32_t gHttpHeaderVersion(const gHttpHeader *header);
ZOR_API bool gHttpHeaderSetVersion(gHttpHeader *header, int32_t version);
ZOR_API bool gHttpHeaderAlive(const gHttpHeader *header);
ZOR_API bool gHttpHeaderSetAlive(gHttpHeader *header, bool alive);
/* Borrowed; NULL when absent. */
ZOR_API gHttpField *gHttpHeaderField(gHttpHeader *header, const wchar_t *name);
ZOR_API const wchar_t *gHttpHeaderAt(gHttpHeader *header, const wchar_t *name);
/* A NULL value removes the field. */
ZOR_API bool gHttpHeaderPut(gHttpHeader *header, const wchar_t *name, const wchar_t *value);
/* True also when the field was absent. */
ZOR_API bool gHttpHeaderRemove(gHttpHeader *header, const wchar_t *name);

ZOR_API const wchar_t *gHttpHeaderAcceptType(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetAcceptType(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderAcceptCharset(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetAcceptCharset(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderAcceptLanguage(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetAcceptLanguage(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderAcceptEncoding(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetAcceptEncoding(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderContentType(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetContentType(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderContentCharset(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetContentCharset(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderContentLanguage(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetContentLanguage(gHttpHeader *header, const wchar_t *value);
ZOR_API const wchar_t *gHttpHeaderContentEncoding(gHttpHeader *header);
ZOR_API bool gHttpHeaderSetContentEncoding(gHttpHeader *header, const wchar_t *value);

/* NULL with invalid arguments for a code without a name. */
ZOR_API const wchar_t *gHttpVersionName(int32_t code);
ZOR_API const wchar_t *gHttpMethodName(int32_t code);
/* GET, POST, DELETE, HEAD and PUT only, without case; any other name raises
 * EPROTONOSUPPORT and gives all bits set. */
ZOR_API uint32_t gHttpMethodCode(const wchar_t *name);
/* NULL outside 100..511; "Internal Error" for a code in range without a
 * text; both raise invalid arguments. */
ZOR_API const wchar_t *gHttpStatusMessage(int32_t code);

ZOR_END_DECLS

#endif
