// The repositories a request holds while the server answers it off the
// loop: writes, drawing tables and the revision cache alone, reads of git's
// objects side by side, listings nothing, and changes of the set of
// repositories one at a time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "network/http/routes.h"
#include "network/http/server.h"
#include "zor/http.h"

namespace {

using Claims = std::vector<std::pair<std::wstring, bool>>;

Claims ClaimsOf(int32_t method, const wchar_t *path)
{
    gHttpRequest *request = gHttpRequestNew(nullptr);
    EXPECT_TRUE(gHttpRequestSetPath(request, path));
    EXPECT_TRUE(gHttpRequestSetMethod(request, method));
    size_t count = 0;
    const gHttpHandle *routes = xHttpRoutes(&count);
    const gHttpHandle *route = nullptr;
    for (size_t i = 0; !route && i < count; ++i)
        if (gHttpHandleMatch(&routes[i], request))
            route = &routes[i];
    Claims claims;
    for (const xTcpClaim &claim : xHttpClaims(request, route))
        claims.emplace_back(claim.name, claim.exclusive);
    gHttpRequestFree(request);
    return claims;
}

TEST(HttpClaims, WritesAndTablesHoldTheRepositoryAloneReadsShareItListingsHoldNothing)
{
    const std::wstring plan = L"ann/plan";
    const std::wstring set = L"repositories";
    const std::string table = "/0123456789012345678901234567890123456789";
    struct Case {
        int32_t method;
        std::wstring path;
        Claims claims;
    } cases[] = {
        {gHttpGet, L"/repos/ann/plan/commits", {{plan, false}}},
        {gHttpGet, L"/repos/ann/plan/refs/heads/master", {{plan, false}}},
        {gHttpGet, L"/repos/ann/plan", {{plan, false}}},
        {gHttpPost, L"/repos/ann/plan/commits", {{plan, true}}},
        {gHttpPost, L"/repos/ann/plan/objects", {{plan, true}}},
        {gHttpDelete, L"/repos/ann/plan/branches/dev", {{plan, true}}},
        // A table, also the revision cache, opens once at a time.
        {gHttpGet, L"/repos/ann/plan/tables" + std::wstring(table.begin(), table.end()), {{plan, true}}},
        {gHttpGet, L"/repos/ann/plan/revisions", {{plan, true}}},
        {gHttpGet, L"/repos", {}},
        {gHttpGet, L"/repos/ann", {}},
        {gHttpPost, L"/rms", {}},
        // Create, rename and delete change the set of repositories.
        {gHttpPost, L"/repos", {{set, true}}},
        {gHttpPost, L"/repos/ann/plan", {{set, true}, {plan, true}}},
        {gHttpDelete, L"/repos/ann/plan", {{set, true}, {plan, true}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClaimsOf(c.method, c.path.c_str()), c.claims) << std::string(c.path.begin(), c.path.end());
}

} // namespace
