// The client's echo entries, used by its send.
#ifndef ZOR_NETWORK_HTTP_CLIENT_H
#define ZOR_NETWORK_HTTP_CLIENT_H

#include "zor/httpclient.h"

// Drops the reply being read (parser and partial reply).
void xHttpClientDropReading(gHttpClient *client, bool reply);

#endif
