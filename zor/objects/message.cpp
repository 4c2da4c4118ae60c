/*
 * Turns message keys into texts through the current language's table, and hands back the key
 * itself when no table is loaded or when formatting yields no text.
 */
#include "objects/message.h"

#include "zor/i18n.h"

const wchar_t *xMessageText(const wchar_t *key)
{
    gJson *language = gI18nCurrentLang();
    return language ? gI18nTextLookup(language, key) : key;
}

const wchar_t *xMessageFormatV(const wchar_t *key, va_list args)
{
    gJson *language = gI18nCurrentLang();
    const wchar_t *text = language ? gI18nTextFormatV(language, key, args) : key;
    return text ? text : key;
}

const wchar_t *xMessageFormat(const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    const wchar_t *text = xMessageFormatV(key, args);
    va_end(args);
    return text;
}
