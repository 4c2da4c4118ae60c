// The routes that move repository objects: "/objects" one at a time,
// "/packs" many at once, "/trees" listed and built, "/blobs" answering
// nothing.
#ifndef ZOR_NETWORK_REST_OBJECTS_OBJECTS_H
#define ZOR_NETWORK_REST_OBJECTS_OBJECTS_H

#include "zor/httpserver.h"

gHttpResponse *xObjectsRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xPacksRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xTreesRoute(gHttpServer *server, gHttpRequest *request);
gHttpResponse *xBlobsRoute(gHttpServer *server, gHttpRequest *request);

#endif
