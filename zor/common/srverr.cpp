/*
 * Turns a status such as 404 into the key "http.404" and looks that up in the current language's
 * table.
 */
#include "common/srverr.h"

#include "zor/i18n.h"
#include "zor/strings.h"

const wchar_t *xHttpStatusText(int status)
{
    gJson *table = gI18nCurrentLang();
    if (!table)
        return L"";
    // Fits "http.", the longest int at 11 characters, and the terminator.
    wchar_t key[32];
    gSnprintfW(key, 32, L"http.%d", status);
    if (!gI18nNodeExists(table, key))
        return L"";
    return gI18nTextLookup(table, key);
}
