/* gVariant: a tagged value that can be chained into a list; gToken: a
 * wide-text tokenizer over its own copies of the text and delimiters. */
#ifndef ZOR_VARIANT_H
#define ZOR_VARIANT_H

#include "zor/export.h"
#include "zor/memory.h"

ZOR_BEGIN_DECLS

/* Value types: 0 none; 1 to 18 the element kinds of vector type codes 0 to
 * 17 (type = code + 1); 19 an owned narrow text, 20 an owned wide text, 21 an
 * owned gBinary. */
enum {
    gVariantNone = 0,
    gVariantFloat = 10,
    gVariantDouble = 13,
    gVariantPtr = 18,
    gVariantStrA = 19,
    gVariantStrW = 20,
    gVariantBinary = 21
};

typedef struct gVariant {
    int32_t type;
    union {
        uint8_t bytes[16];
        int64_t integer;
        double real;
        void *pointer;
        gBinary binary;
    } value;
    struct gVariant *next;
} gVariant;

ZOR_API void gVariantInit(gVariant *variant);
ZOR_API void gVariantDeinit(gVariant *variant);
/* The value follows the type as a variable argument: the number (a float of
 * type 10 as a double, stored narrowed), the pointer or the text; for type
 * 21 the data pointer and then the byte count as uint64_t. */
ZOR_API bool gVariantSet(gVariant *variant, int32_t type, ...);
ZOR_API bool gVariantCopy(gVariant *destination, const gVariant *source);
ZOR_API int32_t gVariantType(const gVariant *variant);
ZOR_API void *gVariantValue(gVariant *variant);
ZOR_API gVariant *gVariantNext(const gVariant *variant);

typedef struct gToken {
    wchar_t *text;       /* owned copy; tokens are cut out of it in place */
    wchar_t *delimiters; /* owned copy */
    wchar_t *current;    /* the current token, NULL when there is none */
    wchar_t *rest;       /* position in the text; NULL until started */
} gToken;

ZOR_API gToken *gTokenNew(const wchar_t *text, const wchar_t *delimiters);
ZOR_API bool gTokenInit(gToken *token, const wchar_t *text, const wchar_t *delimiters);
ZOR_API bool gTokenReinit(gToken *token, const wchar_t *text, const wchar_t *delimiters);
ZOR_API void gTokenDeinit(gToken *token);
ZOR_API void gTokenFree(gToken *token);
ZOR_API void gTokenStart(gToken *token);
ZOR_API void gTokenStep(gToken *token);
ZOR_API bool gTokenDone(const gToken *token);
ZOR_API const wchar_t *gTokenString(const gToken *token);
ZOR_API const wchar_t *gTokenRemain(const gToken *token);
/* Compares ignoring case, from the current token on. */
ZOR_API bool gTokenSeek(gToken *token, const wchar_t *word);

ZOR_END_DECLS

#endif
