#include "objects/message.h"

#include "zor/i18n.h"

const wchar_t *xMessageText(const wchar_t *key)
{
    gJson *language = gI18nCurrentLang();
    return language ? gI18nTextLookup(language, key) : key;
}
