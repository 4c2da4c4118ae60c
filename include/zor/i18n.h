/* Message tables: one JSON file per language in the configuration folder's
 * "locales", loaded on first use and kept for the process. Texts are found by
 * dotted key; a key that a table lacks reads as the key itself. Tables belong
 * to the library's cache and are never freed by callers. */
#ifndef ZOR_I18N_H
#define ZOR_I18N_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gJson;

ZOR_API bool gI18nInit(void);
ZOR_API void gI18nDeinit(void);
/* The current table; the product language's when none was set. */
ZOR_API struct gJson *gI18nCurrentLang(void);
/* Sets the current table only when none is set yet; NULL means the product
 * language. True when a current table exists afterwards. */
ZOR_API bool gI18nSetCurrentLang(const wchar_t *language);
/* A language's table, the "en-US" table when the language has none. Only
 * names of the form "ll", "ll-CC" or plain file names (letters, digits, "-"
 * and "_") are looked for; anything else gets the "en-US" table. */
ZOR_API struct gJson *gI18nLangLookup(const wchar_t *language);
ZOR_API struct gJson *gI18nNodeLookup(const struct gJson *table, const wchar_t *key);
ZOR_API bool gI18nNodeExists(const struct gJson *table, const wchar_t *key);
ZOR_API const wchar_t *gI18nTextLookup(const struct gJson *table, const wchar_t *key);
/* The text used as a format; the result lives in the calling thread's
 * temporary-result ring. */
ZOR_API const wchar_t *gI18nTextFormat(const struct gJson *table, const wchar_t *key, ...);
ZOR_API const wchar_t *gI18nTextFormatV(const struct gJson *table, const wchar_t *key, va_list args);

ZOR_END_DECLS

#endif
