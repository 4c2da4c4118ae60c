// The history routes: "/commits" lists, reads and creates commits,
// "/revisions" serves revision records from the repository's cache.
#ifndef ZOR_NETWORK_REST_COMMITS_COMMITS_H
#define ZOR_NETWORK_REST_COMMITS_COMMITS_H

#include "zor/httpserver.h"

gHttpResponse *xCommitsRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xRevisionsRoute(gHttpServer *server, gHttpRequest *request);

#endif
