/* Who the user is towards a repository server.
 *
 * The login store keeps the user's saved logins, one per pair of server URL
 * and second key text (a project's "<owner>/<name>", or "server"), in the
 * file "zor.simple" of the user's application data. Each login is a user
 * name and a login code: the SHA-1 of the password's UTF-16LE text as 40
 * lower-case hexadecimal digits. At rest the code is sealed with a key that
 * only the user may read; callers give and receive the plain code. A store
 * or key file that others may access is refused (permission denied).
 *
 * The process login is the one login every request of the process carries
 * in its account fields. Texts are at most 1023 characters; out buffers
 * hold 1024. */
#ifndef ZOR_LOGIN_H
#define ZOR_LOGIN_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

#define G_LOGIN_TEXT_MAX 1024

/* Stores the code of the password. */
ZOR_API bool gCookieWriteRaw(const wchar_t *server, const wchar_t *second, const wchar_t *user,
                             const wchar_t *password);
/* Adds or replaces the pair's login; a damaged store starts anew. */
ZOR_API bool gCookieWrite(const wchar_t *server, const wchar_t *second, const wchar_t *user, const wchar_t *code);
/* False when nothing is saved for the pair. */
ZOR_API bool gCookieRead(const wchar_t *server, const wchar_t *second, wchar_t *user, wchar_t *code);
/* True when the store cannot be read (nothing saved); false when the pair
 * has no login; otherwise whether the store was rewritten without it. */
ZOR_API bool gCookieClear(const wchar_t *server, const wchar_t *second);

ZOR_API bool gLoginInfoSet(const wchar_t *user, const wchar_t *displayName, const wchar_t *code);
/* False when nobody is logged in; the display name may be NULL. */
ZOR_API bool gLoginInfoGet(wchar_t *user, wchar_t *displayName, wchar_t *code);
ZOR_API bool gLoginInfoClear(void);

ZOR_END_DECLS

#endif
