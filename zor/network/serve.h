// The server's run inside the library.
#ifndef ZOR_NETWORK_SERVE_H
#define ZOR_NETWORK_SERVE_H

#include "zor/json.h"
#include "zor/rights.h"

// Runs the server of the configuration on the calling thread until it is
// shut down, as gServerStartup does, with the rights table given (borrowed)
// or, for NULL, the one the rights library beside the library fills.
bool xServerServe(const gJson *configuration, gAuthService *rights);

#endif
