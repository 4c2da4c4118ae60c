// What the rights service shares inside the library.
#ifndef ZOR_RMS_AUTHSVC_H
#define ZOR_RMS_AUTHSVC_H

#include "zor/rights.h"

struct gJson;

// Loads the rights library from that file and has it fill a new table.
gAuthService *xAuthServerLoad(const wchar_t *path);

// The login of the built-in administrator: the setting "auth.admin" of the
// configuration, "rerir" without one.
const wchar_t *xAuthAdminLogin(const gJson *configuration);

// The privilege bits of a user (login and code, checked first) on a path of
// the repository: the nearest setting on the path or above it, else the
// repository's default; 0 when the user is not confirmed, or a query fails.
int32_t xAdminPrivilegeOf(gAuthService *service, const wchar_t *administrator, const wchar_t *login,
                          const wchar_t *code, gRepository *repository, const wchar_t *path);

#endif
