// What the rights service shares inside the library.
#ifndef ZOR_RMS_AUTHSVC_H
#define ZOR_RMS_AUTHSVC_H

#include <map>
#include <string>

#include "zor/rights.h"

struct gJson;

// Loads the rights library from that file and has it fill a new table.
gAuthService *xAuthServerLoad(const wchar_t *path);

// The login of the built-in administrator: the setting "auth.admin" of the
// configuration, "rerir" without one.
const wchar_t *xAuthAdminLogin(const gJson *configuration);

// Whether the table confirms the login and code, and with power that the
// account is an administrator or power user; false for a missing part.
bool xAuthConfirmed(gAuthService *service, const wchar_t *login, const wchar_t *code, bool power);

// The privileges of one user (login and code, checked first) in one
// repository, read from the rights table once so that any number of paths
// can be asked without further queries. A user who is not confirmed, or a
// failing query, gives 0 on every path.
class xPrivileges {
public:
    xPrivileges(gAuthService *service, const wchar_t *administrator, const wchar_t *login, const wchar_t *code,
                gRepository *repository);
    // The nearest setting on the path or above it (the top of the
    // repository, "" or "/", is "/"), else the repository's default.
    int32_t of(const wchar_t *path) const;
    // Whether some path of the repository may be written: the write bit of
    // the default or of any setting.
    bool writesAnywhere() const;

private:
    int32_t everywhere_ = 0; // the answer for every path; -1: look the path up
    std::map<std::wstring, int32_t> settings_;
    int32_t fallback_ = gPrivNone;
};

// The privilege bits of a user on a path of the repository, as above.
int32_t xAdminPrivilegeOf(gAuthService *service, const wchar_t *administrator, const wchar_t *login,
                          const wchar_t *code, gRepository *repository, const wchar_t *path);

#endif
