/*
 * Supplies language tags: a fixed global one, the user's from the environment, and the product's.
 * The last two are worked out once, on first request, and kept in module storage, so later changes
 * to their sources go unseen. Returned pointers refer to that storage and must not be freed.
 */
#include "zor/global.h"

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <string>

#include "zor/path.h"

namespace {

const size_t kLocaleMax = 85;

gThreadonce localOnce = G_THREADONCE_INIT;
wchar_t localName[kLocaleMax];

gThreadonce productOnce = G_THREADONCE_INIT;
// A member of the module rather than a heap copy, so that unloading the
// library takes it along.
std::wstring productLanguage;
// Keeps a missing product language apart from an empty one.
bool productLanguageKnown = false;

// "zh_CN.UTF-8@euro" becomes "zh-CN"; the C and POSIX locales are "en-US".
void readLocalName()
{
    const char *name = nullptr;
    // The first non-empty variable wins: an empty LC_ALL falls through to LC_MESSAGES.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = getenv(variable);
        if (name && *name)
            break;
    }
    if (!name || !*name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0 ||
        strncmp(name, "C.", 2) == 0) {
        wcscpy(localName, L"en-US");
        return;
    }
    size_t i = 0;
    // Stops at 84 characters, leaving room for the null.
    for (; name[i] && name[i] != '.' && name[i] != '@' && i < kLocaleMax - 1; ++i)
        localName[i] = name[i] == '_' ? L'-' : static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
    localName[i] = 0;
}

void readProductLanguage()
{
    const wchar_t *language = gProductLanguage();
    productLanguageKnown = language != nullptr;
    if (language)
        productLanguage = language;
}

} // namespace

const wchar_t *gLangGlobal(void)
{
    return L"en-US";
}

const wchar_t *gLangLocal(void)
{
    gThreadonceRun(&localOnce, readLocalName);
    return localName;
}

const wchar_t *gLangProduct(void)
{
    gThreadonceRun(&productOnce, readProductLanguage);
    return productLanguageKnown ? productLanguage.c_str() : nullptr;
}
