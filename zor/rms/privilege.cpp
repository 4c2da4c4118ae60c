// The privilege of a requesting user on a path, asked of the rights table.
#include <map>
#include <string>

#include "common/failure.h"
#include "rms/authsvc.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// A user's rights are loaded once, when an xPrivileges is constructed, and then answered from
// memory. The constructor first confirms login and code, then either grants everything to the
// administrator or loads the settings by path together with the default. After that everywhere_
// decides how questions are answered: kLookUp sends them to the settings, any other value is
// itself the answer for all paths.
const wchar_t kSource[] = L"rms/privilege";
const wchar_t kDefaultAdministrator[] = L"rerir";
const int32_t kLookUp = -1;

// Frees the settings on each way out of the constructor, including the early return when they
// cannot be fetched.
struct JsonHolder {
    gJson *json = nullptr;
    ~JsonHolder() { gJsonFree(json); }
};

// Setting paths exactly as given (case counts); a later item for a path
// replaces an earlier one.
std::map<std::wstring, int32_t> settingsByPath(const gJson *items)
{
    std::map<std::wstring, int32_t> settings;
    for (uint64_t i = 0; i < gJsonArraySize(items); ++i) {
        const gJson *item = gJsonArrayAt(items, i);
        const wchar_t *path = gJsonPathGetString(item, L"setting.path");
        // An item without a path is skipped. The key is a copy of the text, so the map does not
        // depend on the JSON, which is freed when the constructor ends.
        if (path)
            settings[path] = static_cast<int32_t>(gJsonPathGetInt(item, L"setting.privilege"));
    }
    return settings;
}

// The path canonicalised, without trailing separators; the top of the
// repository is "/".
std::wstring lookupPath(const wchar_t *path)
{
    wchar_t canonical[G_PATH_MAX];
    // A path that cannot be canonicalised is looked up as it was given. With the separators cut,
    // "a/b//" becomes "a/b", while "/" becomes empty and is turned back into "/".
    std::wstring text = gPathCanonicalized(canonical, path) ? canonical : path;
    while (!text.empty() && (text.back() == L'/' || text.back() == L'\\'))
        text.pop_back();
    return text.empty() ? L"/" : text;
}

} // namespace

const wchar_t *xAuthAdminLogin(const gJson *configuration)
{
    const wchar_t *login = configuration ? gJsonPathGetString(configuration, L"auth.admin") : nullptr;
    // A missing and an empty setting both give the default. The result may be a constant, so the
    // caller must not free it.
    return login && *login ? login : kDefaultAdministrator;
}

bool xAuthConfirmed(gAuthService *service, const wchar_t *login, const wchar_t *code, bool power)
{
    // A null login or code is refused before the service is asked. Any answer but gAuthOk counts
    // as not confirmed.
    return service && login && code && service->userCheck(login, code, power) == gAuthOk;
}

xPrivileges::xPrivileges(gAuthService *service, const wchar_t *administrator, const wchar_t *login,
                         const wchar_t *code, gRepository *repository)
{
    if (!service || !repository) {
        X_INVALID_ARGS(kSource);
        return;
    }
    if (!xAuthConfirmed(service, login, code, false))
        return;
    // Tested after the code has been confirmed, so that knowing the administrator's name alone
    // grants nothing. The comparison ignores case, unlike the one for paths.
    if (administrator && gStrcasesameW(login, administrator)) {
        everywhere_ = gPrivAll;
        return;
    }
    JsonHolder items;
    if (service->settingsOfUser(repository, login, &items.json) != gAuthOk)
        return;
    settings_ = settingsByPath(items.json);
    // Without a default the user's own settings still count; paths they do not cover get
    // gPrivNone.
    if (service->settingsGetDefault(repository, &fallback_) != gAuthOk)
        fallback_ = gPrivNone;
    // Set last, so that the early returns above leave everywhere_ at its initial value instead of
    // opening lookups in settings that were not loaded.
    everywhere_ = kLookUp;
}

int32_t xPrivileges::of(const wchar_t *path) const
{
    if (everywhere_ != kLookUp)
        return everywhere_;
    if (!path)
        return 0;
    // a/b/c is looked up as a/b/c, a/b, a and "/".
    for (std::wstring text = lookupPath(path); !text.empty();) {
        auto found = settings_.find(text);
        // The nearest setting wins, even when it grants less than one further up: with write on
        // "a" and 0 on "a/b", the path "a/b/c" gets 0.
        if (found != settings_.end())
            return found->second;
        size_t separator = text.rfind(L'/');
        // "a/b" is cut to "a"; "a" has no separator and becomes "/"; "/" is cut to an empty text,
        // which ends the loop and leaves the default.
        text = separator == std::wstring::npos ? L"/" : text.substr(0, separator);
    }
    return fallback_;
}

bool xPrivileges::writesAnywhere() const
{
    if (everywhere_ != kLookUp)
        return everywhere_ & gPrivWrite;
    // The default alone is enough here, even if each single setting withholds writing.
    if (fallback_ & gPrivWrite)
        return true;
    for (const auto &setting : settings_)
        if (setting.second & gPrivWrite)
            return true;
    return false;
}

int32_t xAdminPrivilegeOf(gAuthService *service, const wchar_t *administrator, const wchar_t *login,
                          const wchar_t *code, gRepository *repository, const wchar_t *path)
{
    if (!path) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    // Each call confirms the user and loads the settings again. To ask about many paths, keep one
    // xPrivileges and call of() on it.
    return xPrivileges(service, administrator, login, code, repository).of(path);
}
