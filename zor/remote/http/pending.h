// The process login and the rights refresh, which the login store's and
// the rights database's families provide; bound weakly until those
// families are part of the library.
#ifndef ZOR_REMOTE_HTTP_PENDING_H
#define ZOR_REMOTE_HTTP_PENDING_H

#include "zor/export.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS
struct gHttpRequest;
struct gNotify;
ZOR_API bool gLoginInfoGet(wchar_t *user, wchar_t *display, wchar_t *code) __attribute__((weak));
ZOR_API bool gAuthdbPath(wchar_t *buffer, gRepository *repository) __attribute__((weak));
ZOR_API bool gAuthdbUpdate(struct gHttpRequest *request, struct gNotify *notify, const wchar_t *url,
                           const wchar_t *file) __attribute__((weak));
ZOR_END_DECLS

#endif
