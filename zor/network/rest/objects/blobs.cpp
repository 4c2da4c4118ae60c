// "/blobs" is registered but serves no operation.
#include "network/rest/objects/objects.h"

#include "network/http/routes.h"

namespace {

// Refuses every request without touching a repository: a GET with a name and a POST without one
// get 404, everything else gets 400.
const wchar_t kSource[] = L"network/rest/blobs";

} // namespace

gHttpResponse *xBlobsRoute(gHttpServer *, gHttpRequest *request)
{
    bool named = gHttpRequestQuery(request, L":other") != nullptr;
    int32_t method = gHttpRequestMethod(request);
    bool notFound = (method == gHttpGet && named) || (method == gHttpPost && !named);
    return X_HTTP_ERROR(request, notFound ? 404 : 400, nullptr);
}
