// product.conf: the product's names and language, read once at start-up.
// A missing value reads as its placeholder, so that message texts naming the
// placeholder keep it unfilled.
#include "zor/path.h"

#include "zor/json.h"

namespace {

// Holds the parsed product.conf in one shared JSON object, which the getters query by key through
// xProductText. gProductInit fills it and gProductDeinit frees it; outside that span the getters
// return their fallbacks.
gJson *gProduct;

const wchar_t *xProductText(const wchar_t *key, const wchar_t *fallback)
{
    // A value of another type, such as a number, is treated like a missing one.
    gJson *value = gProduct ? gJsonPathGet(gProduct, key) : NULL;
    return value && gJsonIsString(value) ? gJsonGetString(value) : fallback;
}

} // namespace

bool gProductInit(void)
{
    // A repeated call keeps the loaded object; only after gProductDeinit is the file read again.
    if (gProduct)
        return true;
    wchar_t path[G_PATH_MAX];
    if (gPathGetConf(path) && gPathAppend(path, L"product.conf"))
        gProduct = gJsonReadFile(path);
    // An empty object stands in for an unreadable file, so start-up still succeeds and later calls
    // do not retry the read.
    if (!gProduct)
        gProduct = gJsonNew(gJsonTObject);
    return true;
}

void gProductDeinit(void)
{
    gJsonFree(gProduct);
    gProduct = NULL;
}

const wchar_t *gProductName(void)
{
    return xProductText(L"product", L"${ProductName}");
}

const wchar_t *gProductCompany(void)
{
    return xProductText(L"company", L"${ProductCompany}");
}

const wchar_t *gProductPublisher(void)
{
    return xProductText(L"publisher", L"${ProductPublisher}");
}

const wchar_t *gProductWebsite(void)
{
    return xProductText(L"website", L"${ProductWebsite}");
}

const wchar_t *gProductLanguage(void)
{
    return xProductText(L"language", L"en-US");
}

const wchar_t *gProductServerName(void)
{
    return xProductText(L"program.server", L"${ServerName}");
}

const wchar_t *gProductClientName(void)
{
    return xProductText(L"program.client", L"${ClientName}");
}

const wchar_t *gProductMonitorName(void)
{
    return xProductText(L"program.monitor", L"${MonitorName}");
}
