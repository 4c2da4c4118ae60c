// The routes of a repository's references: "/refs" reads any reference,
// "/branches" reads, creates, moves and deletes local branches, "/tags"
// reads, creates and deletes annotated tags.
#ifndef ZOR_NETWORK_REST_REFS_REFS_H
#define ZOR_NETWORK_REST_REFS_REFS_H

#include "zor/httpserver.h"

gHttpResponse *xRefsRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xBranchesRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xTagsRoute(gHttpServer *server, gHttpRequest *request);

#endif
