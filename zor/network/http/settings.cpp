// The HTTP server's section of the configuration: every member is checked
// for its type and range, so that a wrong setting stops the start and says
// which one it is instead of quietly turning into some other value.
#include <cerrno>
#include <cmath>
#include <string>

#include "common/failure.h"
#include "network/http/server.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/http/settings";
const int64_t kDefaultPort = 3001;
const int64_t kDefaultMaxconn = 1024;
const int64_t kDefaultHeadSeconds = 10;
const int64_t kDefaultBodySeconds = 60;
const int64_t kDefaultPeerLimit = 64;
const int64_t kPortMax = 65535;
const int64_t kCountMax = INT32_MAX;
// Beyond this many seconds a limit would overflow the milliseconds it is
// kept in.
const double kSecondsMax = 1e9;

// Raises the refusal of the setting "section.name" with the message key
// that says what it must be.
bool xRefused(const std::wstring &section, const wchar_t *name, const wchar_t *key)
{
    std::wstring setting = name ? section + L"." + name : section;
    gRaiseStdErr(EINVAL, nullptr);
    gSetErrorMsg(L"%s", gI18nTextFormat(gI18nCurrentLang(), key, setting.c_str()));
    xLogFailure(kSource, __LINE__, gLogSrv);
    return false;
}

// A whole number from low to high, or the default when absent.
bool xWhole(const gJson *settings, const std::wstring &section, const wchar_t *name, int64_t low, int64_t high,
            const wchar_t *key, int64_t fallback, int64_t &out)
{
    const gJson *value = settings ? gJsonObjectAt(settings, name) : nullptr;
    if (!value) {
        out = fallback;
        return true;
    }
    if (!gJsonIsInt(value) || gJsonGetInt(value) < low || gJsonGetInt(value) > high)
        return xRefused(section, name, key);
    out = gJsonGetInt(value);
    return true;
}

// Seconds, whole or not, 0 or more, as milliseconds.
bool xSeconds(const gJson *settings, const std::wstring &section, const wchar_t *name, int64_t fallback,
              int64_t &milliseconds)
{
    const gJson *value = settings ? gJsonObjectAt(settings, name) : nullptr;
    if (!value) {
        milliseconds = fallback * 1000;
        return true;
    }
    double seconds = gJsonIsInt(value) ? static_cast<double>(gJsonGetInt(value))
                     : gJsonIsReal(value) ? gJsonGetReal(value)
                                          : -1;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kSecondsMax)
        return xRefused(section, name, L"srv.eSecondsSetting_s");
    milliseconds = std::llround(seconds * 1000);
    return true;
}

} // namespace

bool xHttpReadSettings(gHttpServer *server, const wchar_t *section)
{
    std::wstring name = section;
    const gJson *settings = gJsonObjectAt(server->head.configuration, section);
    if (!gJsonIsObject(settings))
        return xRefused(name, nullptr, L"srv.eSectionSetting_s");
    const gJson *host = gJsonObjectAt(settings, L"host");
    if (host && !gJsonIsString(host))
        return xRefused(name, L"host", L"srv.eTextSetting_s");
    int64_t port = 0, maxconn = 0, peers = 0;
    if (!xWhole(settings, name, L"port", 0, kPortMax, L"srv.ePortSetting_s", kDefaultPort, port) ||
        !xWhole(settings, name, L"maxconn", 1, kCountMax, L"srv.eCountSetting_s", kDefaultMaxconn, maxconn) ||
        !xWhole(settings, name, L"peerconn", 0, kCountMax, L"srv.eLimitSetting_s", kDefaultPeerLimit, peers) ||
        !xSeconds(settings, name, L"timeout", 0, server->timeout) ||
        !xSeconds(settings, name, L"headertimeout", kDefaultHeadSeconds, server->headTimeout) ||
        !xSeconds(settings, name, L"bodytimeout", kDefaultBodySeconds, server->bodyTimeout))
        return false;
    server->port = static_cast<int32_t>(port);
    server->maxconn = static_cast<int32_t>(maxconn);
    server->peerLimit = static_cast<int32_t>(peers);
    server->host = gStrdupW(host ? gJsonGetString(host) : L"localhost");
    server->section = gStrdupW(section);
    return (server->host && server->section) || X_NO_MEMORY(kSource);
}
