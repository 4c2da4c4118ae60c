// The repository route "/repos/:owner/:repo": list, read, create, rename
// and delete whole repositories.
#ifndef ZOR_NETWORK_REST_REPOS_REPOS_H
#define ZOR_NETWORK_REST_REPOS_REPOS_H

#include "zor/httpserver.h"

gHttpResponse *xReposRoute(gHttpServer *server, gHttpRequest *request);

#endif
