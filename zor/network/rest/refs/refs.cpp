// References of a repository, read by their full names.
#include "network/rest/refs/refs.h"

#include <string>

#include "network/rest/rest.h"
#include "zor/reference.h"
#include "zor/strings.h"

namespace {

// Lists all references or reads one, each turned into a record by xRecord. Symbolic and direct
// references share one shape, with the target holding a name or an object id. xRefsRoute turns
// writes away itself before the dispatch table, which holds only the two reads.
const wchar_t kSource[] = L"network/rest/refs";

xJsonPtr xRecord(gReference *reference)
{
    gRepository *repository = gReferenceOwner(reference);
    const wchar_t *name = gReferenceName(reference);
    // The full name stands where other records put their collection, with no id behind it, because
    // it already begins with "refs/".
    xJsonPtr record = xRestRecord(repository, L"ref", name, nullptr);
    // A symbolic reference gives the name it points to, a direct one its object id as text; with
    // neither, the target is null.
    const wchar_t *target = gReferenceIsSymbolic(reference) ? gReferenceSymbolic(reference)
                            : gReferenceTarget(reference)   ? gOidToStr(gReferenceTarget(reference))
                                                            : nullptr;
    if (!xRestSetTexts(
            record.get(),
            {{L"refname", name}, {L"reftype", gReftypeName(gReferenceType(reference))}, {L"target", target}}))
        return nullptr;
    return record;
}

gHttpResponse *xList(xRestCall &call)
{
    xJsonPtr entries(gJsonNewArray(nullptr));
    bool listed = entries && gReferenceForeach(
                                 call.repository,
                                 [](gReference *reference, void *user) {
                                     // The result of the push goes back to the iteration, so a
                                     // reference whose record fails makes the listing fail as a
                                     // whole.
                                     return xRestPush(static_cast<gJson *>(user), xRecord(reference));
                                 },
                                 entries.get());
    gHttpResponse *reply = listed ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
}

gHttpResponse *xOne(xRestCall &call)
{
    const wchar_t *name = gHttpRequestQuery(call.request, L":other");
    // Names may come with or without the leading part: "heads/main" becomes "refs/heads/main",
    // while "refs/heads/main" is looked up as given. The error below repeats the name as the
    // client wrote it.
    std::wstring full = gStrncasesameW(name, L"refs", 4) ? name : std::wstring(L"refs/") + name;
    xReferencePtr reference(gReferenceLookup(call.repository, full.c_str()));
    if (!reference)
        return X_HTTP_ERROR(call.request, 404, L"srv.eNoSuchReference_s", name);
    gHttpResponse *reply = xRestData(200, xRecord(reference.get()));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
}

} // namespace

gHttpResponse *xRefsRoute(gHttpServer *server, gHttpRequest *request)
{
    // Writing references is refused as such; other combinations get the
    // convention's 400.
    bool named = gHttpRequestQuery(request, L":other") != nullptr;
    int32_t method = gHttpRequestMethod(request);
    // These are the combinations by which a client would create, replace or delete. They get 400
    // as well, but with a message that tells the client the method is not supported.
    if ((method == gHttpPost && !named) || ((method == gHttpPut || method == gHttpDelete) && named))
        return X_HTTP_ERROR(request, 400, L"zor.eMethodNotSupported");
    return xRestDispatch(server, request, {{gHttpGet, false, xList}, {gHttpGet, true, xOne}});
}
