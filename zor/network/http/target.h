// The checks of a request's target before it becomes the request's URL.
#ifndef ZOR_NETWORK_HTTP_TARGET_H
#define ZOR_NETWORK_HTTP_TARGET_H

#include <cstdint>

// 0 when the target can be taken exactly as sent; 414 when it does not fit
// the library's URL buffer (its parts would be cut); 400 when a decoded
// form holds a control character (a NUL would end the text early). The
// target is decoded as often as reading it decodes it.
int32_t xHttpTargetRefusal(const wchar_t *target);

#endif
