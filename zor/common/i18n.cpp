// Message tables and the current language.
#include "zor/i18n.h"

#include "common/failure.h"
#include "system/mutex.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/recycle.h"
#include "zor/strings.h"

namespace {

// Loads a JSON table of texts per language, fills in the product placeholders at load, and keeps
// the tables in a cache until gI18nDeinit. gI18nInit must succeed first; without it the language
// functions return NULL or false. They work under gLock and hand out borrowed tables, which must
// not be used after gI18nDeinit. The text functions take a table from the caller, use no lock, and
// fall back to the key when no text is found.
const wchar_t kSource[] = L"common/i18n";
const wchar_t kFallbackLanguage[] = L"en-US";
const size_t kLanguageNameMax = 64;

struct xI18nState {
    gJson *cache;    // language name -> table; owns the tables
    gJson *current;  // borrowed from the cache
    gJson *fallback; // borrowed from the cache
};

gThreadonce gLockOnce = G_THREADONCE_INIT;
gMutex gLock;
bool gLockReady;
xI18nState *gState;

void xDestroyLock(void)
{
    gMutexDestroy(&gLock);
    gLockReady = false;
}

// Run through gLockOnce. If gMutexInit fails, gLockReady stays false, and the functions that need
// the lock give up before touching it.
void xMakeLock(void)
{
    if (!gMutexInit(&gLock))
        return;
    gLockReady = true;
    gDllAtexit(xDestroyLock);
}

class xLocked {
public:
    xLocked() { gMutexLock(&gLock); }
    ~xLocked() { gMutexUnlock(&gLock); }
};

// Language names may come from a request: only names that cannot leave the
// locales folder are looked for there.
bool xIsLanguageName(const wchar_t *language)
{
    // The name becomes part of a file path: "en-US" and "pt_BR" pass, while "../x" fails at its
    // first dot.
    size_t n = wcslen(language);
    if (n == 0 || n > kLanguageNameMax)
        return false;
    for (const wchar_t *c = language; *c; ++c) {
        bool plain = (*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z') || (*c >= L'0' && *c <= L'9') ||
                     *c == L'-' || *c == L'_';
        if (!plain)
            return false;
    }
    return true;
}

const wchar_t *const kPlaceholders[] = {L"${ProductName}", L"${ProductCompany}", L"${ProductPublisher}",
                                        L"${ProductWebsite}"};

// The index follows the order of kPlaceholders, so the two must change together; index 3 takes the
// default case.
const wchar_t *xPlaceholderValue(size_t index)
{
    switch (index) {
    case 0:
        return gProductName();
    case 1:
        return gProductCompany();
    case 2:
        return gProductPublisher();
    default:
        return gProductWebsite();
    }
}

// Each pass works on the result of the one before. For "${ProductName} by ${ProductCompany}" the
// first pass reads original and makes a new text, and the second reads that text and replaces it.
// A string without placeholders is left untouched.
void xFillString(gJson *value)
{
    const wchar_t *original = gJsonGetString(value);
    wchar_t *text = NULL;
    for (size_t i = 0; i < sizeof kPlaceholders / sizeof kPlaceholders[0]; ++i) {
        const wchar_t *current = text ? text : original;
        if (!gStrstrW(current, kPlaceholders[i]))
            continue;
        wchar_t *replaced = gStrrepW(current, kPlaceholders[i], xPlaceholderValue(i));
        if (!replaced)
            continue;
        // current may be this very text, so it can be freed only after gStrrepW has read it.
        gFree(text);
        text = replaced;
    }
    if (text) {
        // gJsonSetString stores its own copy and releases original, so text must still be freed
        // here.
        gJsonSetString(value, text);
        gFree(text);
    }
}

void xFillPlaceholders(gJson *value)
{
    if (gJsonIsString(value)) {
        xFillString(value);
    } else if (gJsonIsArray(value)) {
        for (uint64_t i = 0; i < gJsonArraySize(value); ++i)
            xFillPlaceholders(gJsonArrayAt(value, i));
    } else if (gJsonIsObject(value)) {
        gIterator *members = gJsonObjectNewiter(value);
        if (!members)
            return;
        // The walk changes the payloads of members but not the map itself, so the iterator stays
        // valid. The current variant holds the name, and its next holds the gJson pointer.
        for (gIteratorFirst(members); !gIteratorDone(members); gIteratorNext(members))
            xFillPlaceholders(static_cast<gJson *>(gIteratorCurrent(members)->next->value.pointer));
        gIteratorFree(members);
    }
}

gJson *xLoadTable(const wchar_t *language)
{
    wchar_t path[G_PATH_MAX], conf[G_PATH_MAX];
    if (!gPathGetConf(conf) || !gPathBuild(path, conf, L"locales", language, NULL) ||
        !gPathAppendExt(path, path, L".lang"))
        return NULL;
    gJson *table = gJsonReadFile(path);
    if (table)
        xFillPlaceholders(table);
    return table;
}

// Takes over the table in either case, freeing it when it cannot be stored. Call it only after a
// cache miss: gJsonObjectPut frees a table already held under the name, and callers may still be
// using it.
gJson *xCache(const wchar_t *language, gJson *table)
{
    if (!gJsonObjectPut(gState->cache, language, table)) {
        gJsonFree(table);
        return NULL;
    }
    return table;
}

} // namespace

bool gI18nInit(void)
{
    gThreadonceRun(&gLockOnce, xMakeLock);
    if (!gLockReady)
        return false;
    // Testing gState under the lock lets threads that start together make one state. Calls are not
    // counted, so a single gI18nDeinit ends it for all.
    xLocked locked;
    if (gState)
        return true;
    xI18nState *state = static_cast<xI18nState *>(gCalloc(1, sizeof(xI18nState)));
    if (state)
        state->cache = gJsonNew(gJsonTObject);
    if (!state || !state->cache) {
        gFree(state);
        X_NO_MEMORY(kSource);
        return false;
    }
    gState = state;
    return true;
}

void gI18nDeinit(void)
{
    if (!gLockReady)
        return;
    xLocked locked;
    if (!gState)
        return;
    // This frees the tables too, including those that current and fallback point to, so these are
    // not freed on their own.
    gJsonFree(gState->cache);
    gFree(gState);
    gState = NULL;
}

// Tries the cache, then the language's own file, then the fallback table, which is loaded when
// first needed. A NULL language stands for the product's language.
gJson *gI18nLangLookup(const wchar_t *language)
{
    if (!gLockReady)
        return NULL;
    if (!language)
        language = gLangProduct();
    if (!language)
        return NULL;
    xLocked locked;
    if (!gState)
        return NULL;
    if (gJson *cached = gJsonObjectAt(gState->cache, language))
        return cached;
    if (xIsLanguageName(language)) {
        if (gJson *table = xLoadTable(language))
            return xCache(language, table);
    }
    if (gState->fallback)
        return gState->fallback;
    gJson *table = xLoadTable(kFallbackLanguage);
    if (!table)
        return NULL;
    // The table is stored under the requested name, which has just missed the cache, so no table
    // in use is replaced. Later names without a file get it through gState->fallback.
    gState->fallback = xCache(language, table);
    return gState->fallback;
}

gJson *gI18nCurrentLang(void)
{
    if (!gLockReady)
        return NULL;
    xLocked locked;
    if (!gState)
        return NULL;
    // gI18nLangLookup takes gLock again, so this relies on a gMutex that its holding thread can
    // lock a second time.
    if (!gState->current)
        gState->current = gI18nLangLookup(NULL);
    return gState->current;
}

bool gI18nSetCurrentLang(const wchar_t *language)
{
    if (!gLockReady)
        return false;
    xLocked locked;
    if (!gState)
        return false;
    if (!gState->current)
        gState->current = gI18nLangLookup(language);
    return gState->current != NULL;
}

gJson *gI18nNodeLookup(const gJson *table, const wchar_t *key)
{
    if (!table || !key) {
        X_INVALID_ARGS(kSource);
        return NULL;
    }
    return gJsonPathGet(table, key);
}

bool gI18nNodeExists(const gJson *table, const wchar_t *key)
{
    return gI18nNodeLookup(table, key) != NULL;
}

// The result is borrowed from the table or is the key pointer itself, so the caller must not free
// it; it is NULL only when no text is found for a NULL key.
const wchar_t *gI18nTextLookup(const gJson *table, const wchar_t *key)
{
    gJson *node = gI18nNodeLookup(table, key);
    return node && gJsonIsString(node) ? gJsonGetString(node) : key;
}

const wchar_t *gI18nTextFormatV(const gJson *table, const wchar_t *key, va_list args)
{
    const wchar_t *format = gI18nTextLookup(table, key);
    if (!format)
        return NULL;
    // Measuring uses up a va_list, so it runs on a copy and leaves args for the real formatting
    // below.
    va_list measure;
    va_copy(measure, args);
    int n = gVsnprintfW(NULL, 0, format, measure);
    va_end(measure);
    wchar_t *text = n < 0 ? NULL : gStrnewW(n);
    if (!text) {
        X_NO_MEMORY(kSource);
        return key;
    }
    gVsnprintfW(text, n + 1, format, args);
    // The text is handed over here, so callers must not free it.
    gGlobalRecyclePut(text, NULL);
    return text;
}

const wchar_t *gI18nTextFormat(const gJson *table, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    const wchar_t *text = gI18nTextFormatV(table, key, args);
    va_end(args);
    return text;
}
