// The folders the library works in: its module folder, the application-data
// folder with "conf" and "logs" below it, the user's home for the library and
// the temporary folder.
#include "system/path.h"

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>

namespace {

// Set once during start-up, before other threads use the library.
wchar_t gAppData[G_PATH_MAX];

std::wstring xEnvironment(const std::wstring &name, bool &found)
{
    const char *value = getenv(xPathNarrow(name.c_str()).c_str());
    found = value != nullptr;
    return value ? xPathWide(value) : std::wstring();
}

// APPDATA is the Windows name of the user's configuration folder.
std::wstring xEnvironmentOrAppData(const std::wstring &name, bool &found)
{
    std::wstring value = xEnvironment(name, found);
    if (found || name != L"APPDATA")
        return value;
    value = xEnvironment(L"XDG_CONFIG_HOME", found);
    if (found && !value.empty())
        return value;
    value = xEnvironment(L"HOME", found);
    return found ? value + L"/.config" : value;
}

std::wstring xExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::wstring();
    buffer[n] = '\0';
    return xPathWide(buffer);
}

bool xAppDataAppend(wchar_t *dst, const wchar_t *folder)
{
    if (!dst || !gPathGetAppData(dst))
        return false;
    return gPathAppend(dst, folder);
}

} // namespace

bool gPathExpandEnvStrings(wchar_t *dst, const wchar_t *src)
{
    if (!dst || !src)
        return false;
    std::wstring text(src), result;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find(L'%', i);
        size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            result += text.substr(i);
            break;
        }
        result += text.substr(i, open - i);
        bool found = false;
        std::wstring value = xEnvironmentOrAppData(text.substr(open + 1, close - open - 1), found);
        if (found) {
            result += value;
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing "%" may open the next one.
            result += text.substr(open, close - open);
            i = close;
        }
    }
    if (result.size() >= G_PATH_MAX)
        return false;
    return xPathStore(dst, xPathSlashed(result.c_str()));
}

bool gPathGetHome(wchar_t *dst)
{
    if (!dst)
        return false;
    wchar_t expanded[G_PATH_MAX];
    if (!gPathExpandEnvStrings(expanded, L"%APPDATA%") || !gPathCanonicalized(expanded, expanded))
        return false;
    return xPathStore(dst, expanded, G_PATH_HOME_MAX);
}

bool gPathGetTemp(wchar_t *dst)
{
    if (!dst)
        return false;
    const char *value = getenv("TMPDIR");
    std::wstring folder = value && *value ? xPathWide(value) : L"/tmp";
    if (folder.empty() || !xIsPathSeparator(folder.back()))
        folder += L'/';
    return xPathStore(dst, folder);
}

bool gPathGetBin(wchar_t *dst)
{
    if (!dst)
        return false;
    // The library's own file, whether it is the shared library or a program
    // that links its objects directly.
    std::wstring module;
    Dl_info info;
    char resolved[PATH_MAX];
    if (dladdr(reinterpret_cast<void *>(&gPathGetBin), &info) && info.dli_fname &&
        realpath(info.dli_fname, resolved))
        module = xPathWide(resolved);
    if (module.empty())
        module = xExecutablePath();
    if (module.empty() || module.size() >= G_PATH_MAX)
        return false;
    wchar_t folder[G_PATH_MAX];
    xPathStore(folder, module);
    gPathRemoveName(folder, folder);
    return gPathCanonicalized(dst, folder);
}

bool gPathGetProcName(wchar_t *dst)
{
    if (!dst)
        return false;
    std::wstring program = xExecutablePath();
    if (program.empty() || program.size() >= G_PATH_MAX)
        return false;
    return gPathRemoveDir(dst, program.c_str());
}

bool gPathSetAppData(const wchar_t *path, const wchar_t *base)
{
    if (!path)
        return false;
    // Expanding first lets a value such as "%APPDATA%/zor" stand for the
    // absolute folder it names instead of being joined below the base.
    wchar_t expanded[G_PATH_MAX];
    if (!gPathExpandEnvStrings(expanded, path))
        return false;
    if (gPathIsAbsolute(expanded))
        return gPathCopy(gAppData, expanded);
    wchar_t resolved[G_PATH_MAX];
    if (!gPathMakeAbsolute(resolved, expanded, base))
        return false;
    return gPathCopy(gAppData, resolved);
}

void xPathResetAppData()
{
    gAppData[0] = L'\0';
}

bool gPathGetAppData(wchar_t *dst)
{
    if (!dst)
        return false;
    if (gAppData[0])
        return gPathCopy(dst, gAppData);
    wchar_t bin[G_PATH_MAX];
    return gPathGetBin(bin) && gPathMakeAbsolute(dst, L"..", bin);
}

bool gPathGetConf(wchar_t *dst)
{
    return xAppDataAppend(dst, L"conf");
}

bool gPathGetLog(wchar_t *dst)
{
    return xAppDataAppend(dst, L"logs");
}
