// The interface document in docs/ describes every route of the service.
#include <gtest/gtest.h>

#include <string>

#include "network/http/routes.h"
#include "zor/json.h"

namespace {

// "/repos/:owner/:repo/commits" as the document writes it:
// "/repos/{owner}/{repo}/commits".
std::wstring DocumentPath(const wchar_t *pattern)
{
    std::wstring path;
    for (const wchar_t *at = pattern; *at;) {
        // A parameter runs from the colon to the next slash or the end of the pattern, so a
        // trailing ":id" becomes "{id}" too.
        if (*at == L':') {
            const wchar_t *end = at + 1;
            while (*end && *end != L'/')
                ++end;
            path += L"{" + std::wstring(at + 1, end) + L"}";
            at = end;
        } else {
            path += *at++;
        }
    }
    return path;
}

TEST(OpenApi, EveryRouteOfTheTableIsDescribed)
{
    gJson *document = gJsonReadFile(ZOR_DOCS_DIR L"/openapi.json");
    ASSERT_NE(document, nullptr);
    // Compares only the first four characters, so any 3.1 release is accepted.
    EXPECT_EQ(std::wstring(gJsonPathGetString(document, L"openapi")).compare(0, 4, L"3.1."), 0);
    // The paths and the items found in them are used only until the document is freed at the end.
    const gJson *paths = gJsonPathGet(document, L"paths");
    size_t count = 0;
    const gHttpHandle *routes = xHttpRoutes(&count);
    // Has to be changed whenever a route is added or removed. It also keeps an empty table from
    // passing the loop unchecked.
    ASSERT_EQ(count, 13u);
    for (size_t i = 0; i < count; ++i) {
        std::wstring path = DocumentPath(routes[i].pattern);
        const gJson *item = gJsonObjectAt(paths, path.c_str());
        if (!item) {
            // Records the failure and goes on, so one run lists every undescribed route.
            ADD_FAILURE() << "not described: " << std::string(path.begin(), path.end());
            continue;
        }
        // Each route's own path has at least one operation.
        bool described = false;
        for (const wchar_t *method : {L"get", L"post", L"put", L"delete", L"head"})
            described = described || gJsonObjectHas(item, method);
        // One of the five methods is enough; which method the route itself serves is not compared.
        EXPECT_TRUE(described) << std::string(path.begin(), path.end());
    }
    gJsonFree(document);
}

} // namespace
