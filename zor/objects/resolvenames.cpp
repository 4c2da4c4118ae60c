// Display names of conflict solutions and options.
#include "zor/config.h"
#include "zor/i18n.h"

// Turns the numbers of conflict solutions and options into texts in the current language; unknown
// numbers give a fixed, untranslated marker.
const wchar_t *gResolveSolutionName(int32_t solution)
{
    switch (solution) {
    case 0:
        return gI18nTextLookup(gI18nCurrentLang(), L"conflict.sUsingTheirChanges");
    case 1:
        return gI18nTextLookup(gI18nCurrentLang(), L"conflict.sUsingOurChanges");
    default:
        return L"*Invalid Solution*";
    }
}

const wchar_t *gResolveOptionName(int32_t option)
{
    if (option == 1)
        return gI18nTextLookup(gI18nCurrentLang(), L"conflict.sDontUseTrash");
    return L"*Invalid Option*";
}
