// The route table of the repository service, in its order: the first route
// whose pattern matches answers. The repository route
// "/repos/:owner/:repo" also matches the paths of the eleven routes before
// it, so it stays behind them.
//
// Routes whose operations are not part of the library yet answer the
// method and path combinations that they will serve with 501, after the
// repository lookup; every other combination gets the convention's 400.
#include "network/http/routes.h"

#include <initializer_list>
#include <string>

#include "network/rest/repos/repos.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"network/http/routes";

// A method with the shape of ":other" it is answered for: NULL when the
// path ends at the route, "*" for one segment, "*/x" for a segment and x,
// any other text for exactly that text.
struct Shape {
    int32_t method;
    const wchar_t *other;
};

bool xShapeFits(const wchar_t *shape, const wchar_t *other)
{
    if (!shape || !other)
        return !shape && !other;
    std::wstring text = other;
    size_t slash = text.find(L'/');
    if (gStrsameW(shape, L"*"))
        return slash == std::wstring::npos;
    if (shape[0] == L'*' && shape[1] == L'/')
        return slash != std::wstring::npos && slash > 0 && text.compare(slash + 1, std::wstring::npos, shape + 2) == 0;
    return gStrsameW(shape, other);
}

bool xListed(gHttpRequest *request, std::initializer_list<Shape> shapes)
{
    const wchar_t *other = gHttpRequestQuery(request, L":other");
    for (const Shape &shape : shapes)
        if (gHttpRequestMethod(request) == shape.method && xShapeFits(shape.other, other))
            return true;
    return false;
}

gHttpResponse *xAwaited(gHttpServer *server, gHttpRequest *request, std::initializer_list<Shape> shapes,
                        bool inRepository)
{
    if (!xListed(request, shapes))
        return X_HTTP_ERROR(request, 400, nullptr);
    if (inRepository) {
        gHttpResponse *error = nullptr;
        gRepository *repository = xHttpFindRepository(server, request, &error);
        if (!repository)
            return error;
        gRepositoryFree(repository);
    }
    return X_HTTP_ERROR(request, 501, nullptr);
}

#define X_AWAITED_ROUTE(name, inRepository, ...)                                    \
    gHttpResponse *name(gHttpServer *server, gHttpRequest *request)                 \
    {                                                                               \
        return xAwaited(server, request, {__VA_ARGS__}, inRepository);              \
    }

const int32_t GET = gHttpGet, HEAD = gHttpHead, POST = gHttpPost, PUT = gHttpPut, DELETE = gHttpDelete;

X_AWAITED_ROUTE(xBlobs, true)
X_AWAITED_ROUTE(xCommits, true, {GET, nullptr}, {GET, L"*"}, {POST, nullptr})
X_AWAITED_ROUTE(xRefs, true, {GET, nullptr}, {GET, L"*"}, {POST, nullptr}, {PUT, nullptr}, {DELETE, nullptr})
X_AWAITED_ROUTE(xTrees, true, {GET, L"*"}, {POST, nullptr})
X_AWAITED_ROUTE(xTables, true, {POST, nullptr}, {POST, L"*/pull"}, {POST, L"*/push"})
X_AWAITED_ROUTE(xPacks, true, {POST, nullptr}, {POST, L"push"}, {POST, L"pull"})
X_AWAITED_ROUTE(xObjects, true, {GET, L"*"}, {HEAD, L"*"}, {POST, nullptr}, {POST, L"missings"})
X_AWAITED_ROUTE(xRevisions, true, {GET, nullptr}, {GET, L"*"}, {POST, L"subset"})
X_AWAITED_ROUTE(xTags, true, {GET, nullptr}, {GET, L"*"}, {POST, nullptr}, {DELETE, L"*"})
X_AWAITED_ROUTE(xBranches, true, {GET, nullptr}, {GET, L"*"}, {POST, nullptr}, {DELETE, L"*"})
X_AWAITED_ROUTE(xRepositoryRights, true, {POST, nullptr})
X_AWAITED_ROUTE(xServerRights, false, {POST, nullptr})

const gHttpHandle kRoutes[] = {
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/blobs"), xBlobs},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/commits"), xCommits},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/refs"), xRefs},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/trees"), xTrees},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/tables"), xTables},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/packs"), xPacks},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/objects"), xObjects},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/revisions"), xRevisions},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/tags"), xTags},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/branches"), xBranches},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo/rms"), xRepositoryRights},
    {const_cast<wchar_t *>(L"/repos/:owner/:repo"), xReposRoute},
    {const_cast<wchar_t *>(L"/rms"), xServerRights},
};

} // namespace

bool xHttpAddRoutes(gHttpServer *server)
{
    for (const gHttpHandle &route : kRoutes)
        if (!gHttpServerAddHandle(server, &route))
            return false;
    return true;
}
