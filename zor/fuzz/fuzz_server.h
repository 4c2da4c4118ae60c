// The server that the HTTP fuzz target talks to: an HTTP server over a
// scratch folder (removed at exit) whose loop never runs, with a rights
// table that confirms the login "fuzz" with any code and grants it every
// right, and one repository, ann/plan, with a little history.
#ifndef ZOR_FUZZ_FUZZ_SERVER_H
#define ZOR_FUZZ_FUZZ_SERVER_H

#include "zor/httpserver.h"

gHttpServer *xFuzzServer();
// Puts the repository back as it was made once every few hundred inputs
// (and whenever an input deleted or renamed it), so that what the inputs
// store stays small.
void xFuzzServerRefresh();

#endif
