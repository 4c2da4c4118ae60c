// The login code and the name rule of the administration calls.
#include <cwchar>

#include "rms/admin.h"
#include "rms/cookie.h"
#include "zor/rights.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"rms/admin";

// Longest name the rights service accepts.
const size_t kNameMax = 64;

// Characters that paths, queries and the rights files give a meaning.
const wchar_t kForbidden[] = L"<>/\\\":;?*|,=`@&#$^~%\t\r\n";

} // namespace

bool xAdminCode(const wchar_t *password, bool hashed, wchar_t code[kAdminCodeLength + 1])
{
    if (hashed && gStrnlenW(password, kAdminCodeLength + 1) <= kAdminCodeLength) {
        std::wcscpy(code, password);
        return true;
    }
    if (!hashed && password && xLoginCode(password, code))
        return true;
    return X_INVALID_ARGS(kSource);
}

bool xAdminCheckLogin(const wchar_t *name)
{
    size_t length = name ? gStrnlenW(name, kNameMax + 1) : 0;
    return length > 0 && length <= kNameMax && std::wcscspn(name, kForbidden) == length;
}

int32_t xAdminCredentials(const wchar_t *login, const wchar_t *password, bool hashed,
                          wchar_t code[kAdminCodeLength + 1])
{
    if (!xAdminCheckLogin(login))
        return gAdminBadName;
    return xAdminCode(password, hashed, code) ? gAuthOk : gAdminMissingArgs;
}
