// Many objects at once as a git pack: received and stored, or built from a
// list of ids and sent.
#include "network/rest/objects/objects.h"

#include "network/rest/rest.h"
#include "objects/objectcheck.h"
#include "zor/error.h"
#include "zor/pack.h"
#include "zor/strings.h"

namespace {

// Moves packs in both directions over POST, with the name in the path choosing the direction:
// "push" or no name stores the body as a pack, "pull" answers with one. Receiving runs with
// xRestWriting, sending without it. Both handlers return the error reply prepared by the body
// reader when the body cannot be used.
const wchar_t kSource[] = L"network/rest/packs";


gHttpResponse *xReceive(xRestCall &call)
{
    gHttpResponse *error = nullptr;
    gStream *body = xRestOctetBody(call.request, &error);
    if (!body)
        return error;
    if (!xPackReceiveChecked(call.repository, body)) {
        // The reason is copied before the error reply is built, so the text in the message does
        // not depend on the error state during that step.
        std::wstring reason = gStrsafeW(gErrorReason());
        return X_HTTP_ERROR(call.request, 400, L"srv.eNoProperContent_s", reason.c_str());
    }
    gHttpResponse *reply = xRestData(201, xRestRecord(call.repository, L"pack", L"packs", nullptr));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eInternalError");
}

gHttpResponse *xSend(xRestCall &call)
{
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(call.request, &error);
    if (!body)
        return error;
    gJson *entries = gJsonPathGet(body.get(), L"query.entries");
    // A field that is no array and a list that cannot be converted both leave ids null and share
    // one 400.
    xOidListPtr ids(xRestIs(gJsonTArray, entries) ? gOidListFromJson(entries, nullptr, nullptr) : nullptr);
    if (!ids)
        return X_HTTP_ERROR(call.request, 400, L"srv.eBadField_s", L"query.entries");
    xStreamPtr pack(gPackWriteOctet(call.repository, ids.get()));
    // Writing leaves the stream at its end, so it must be rewound or the reply would have nothing
    // to read. Ownership passes to the reply only after the rewind succeeds; otherwise the holder
    // frees the pack.
    gHttpResponse *reply = pack && gStreamRewind(pack.get()) ? gHttpResponseOctet(200, pack.release()) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eInternalError");
}

} // namespace

gHttpResponse *xPacksRoute(gHttpServer *server, gHttpRequest *request)
{
    if (gHttpRequestMethod(request) != gHttpPost)
        return X_HTTP_ERROR(request, 400, nullptr);
    const wchar_t *other = gHttpRequestQuery(request, L":other");
    if (!other || gStrcasesameW(other, L"push"))
        return xRestServe(server, request, xReceive, xRestWriting);
    if (gStrcasesameW(other, L"pull"))
        return xRestServe(server, request, xSend);
    // An unknown name is a 404, whereas a method other than POST was already refused with 400.
    return X_HTTP_ERROR(request, 404, nullptr);
}
