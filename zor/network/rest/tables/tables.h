// The route of drawing tables: "/tables" makes sure a table exists, and
// downloads and uploads its rows.
#ifndef ZOR_NETWORK_REST_TABLES_TABLES_H
#define ZOR_NETWORK_REST_TABLES_TABLES_H

#include "zor/httpserver.h"

gHttpResponse *xTablesRoute(gHttpServer *server, gHttpRequest *request);

#endif
