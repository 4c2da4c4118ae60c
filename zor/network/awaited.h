// The HTTP server class, bound weakly until the HTTP server is part of the
// library; until then no configuration names a known class.
#ifndef ZOR_NETWORK_AWAITED_H
#define ZOR_NETWORK_AWAITED_H

#include "zor/server.h"

ZOR_BEGIN_DECLS

ZOR_API const gServerClassTable *gHttpServerClass(void) __attribute__((weak));

ZOR_END_DECLS

#endif
