// What the reply builders share with the routes.
#ifndef ZOR_NETWORK_HTTP_REPLY_H
#define ZOR_NETWORK_HTTP_REPLY_H

#include <string>

#include "zor/http.h"

// The message table in which a request's replies are written: that of its
// "Accept-Language", else of the product's language, whose name goes to
// *language.
gJson *xHttpRequestMessages(gHttpRequest *request, std::wstring *language);

#endif
