// Single objects: read (as a record or as octets), probed, stored, and the
// ids among a list that the repository lacks.
#include "network/rest/objects/objects.h"

#include "network/http/reply.h"
#include "network/rest/rest.h"
#include "objects/objectcheck.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/strings.h"

namespace {

// Serves single repository objects through handlers that xObjectsRoute picks by method and by the
// ":other" query value, which holds either an object id or the word "missings". Each handler runs
// under xRestServe, which hands it an xRestCall with the repository and the request. Reading and
// storing both describe the object through xRecord, while probing reduces its answer to a status.
// Only storing is served with xRestWriting, since the other handlers change nothing.
const wchar_t kSource[] = L"network/rest/objects";


// Gives null when the texts cannot be set; callers pass the result on to xRestData and turn a null
// reply into a 500.
xJsonPtr xRecord(gObject *object)
{
    const wchar_t *id = gOidToStr(gObjectId(object));
    xJsonPtr record = xRestRecord(gObjectOwner(object), gOTypeName(gObjectType(object)), L"objects", id);
    return xRestSetTexts(record.get(), {{L"id", id}}) ? std::move(record) : nullptr;
}

bool xWantsJson(gHttpRequest *request)
{
    const wchar_t *accepted = gHttpRequestAcceptType(request);
    return accepted && gStrcasestrW(accepted, L"application/json");
}

// The not-found reply of a JSON read is made directly: not logged, and
// without the status text behind the message.
gHttpResponse *xQuietNotFound(gHttpRequest *request, const gOid *id)
{
    std::wstring language;
    gJson *messages = xHttpRequestMessages(request, &language);
    gHttpResponse *reply =
        gHttpResponseFormat(404, L"%s", gI18nTextFormat(messages, L"srv.eNoSuchObject_s", gOidToStr(id)));
    if (reply)
        gHttpHeaderSetContentLanguage(&reply->header, language.c_str());
    return reply;
}

gHttpResponse *xRead(xRestCall &call)
{
    gOid id;
    if (!xRestId(&id, gHttpRequestQuery(call.request, L":other")))
        return X_HTTP_ERROR(call.request, 400, L"srv.eFieldRequired_s", L"id");
    // The object is looked up even when octets are wanted, so that an unknown id gets a 404 in
    // both forms before any export starts.
    xObjectPtr object(gObjectByid(call.repository, &id, gOTypeAny));
    gHttpResponse *reply = nullptr;
    if (xWantsJson(call.request)) {
        if (!object)
            return xQuietNotFound(call.request, &id);
        reply = xRestData(200, xRecord(object.get()));
    } else {
        if (!object)
            return X_HTTP_ERROR(call.request, 404, L"srv.eNoSuchObject_s", gOidToStr(&id));
        gStream *octets = gObjectExport(call.repository, &id);
        reply = octets ? gHttpResponseOctet(200, octets) : nullptr;
    }
    // Both forms meet here: a record that could not be built and an export that failed each leave
    // reply null and become the same 500.
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"zor.eFailedToWriteStream");
}

gHttpResponse *xProbe(xRestCall &call)
{
    gOid id;
    if (!xRestId(&id, gHttpRequestQuery(call.request, L":other")))
        return gHttpResponseBlank(400);
    if (xObjectPtr(gObjectByid(call.repository, &id, gOTypeAny)))
        return gHttpResponseBlank(200);
    // The lookup gives null for a failed read as well as for an absent object, so the error class
    // decides: only a true not-found may say 404, or a client would take a broken repository for a
    // missing object.
    return gHttpResponseBlank(gErrorClass() == gErrNotFound ? 404 : 500);
}

// Every answer of a probe is a status alone.
gHttpResponse *xProbeRoute(gHttpServer *server, gHttpRequest *request)
{
    gHttpResponse *reply = xRestServe(server, request, xProbe);
    // xRestServe can answer by itself without reaching xProbe, and such a reply may carry a body.
    // The body and its content type are dropped together, leaving the status.
    if (reply && gHttpResponseBody(reply)) {
        gHttpResponseSetBody(reply, nullptr);
        gHttpResponseSetContentType(reply, nullptr);
    }
    return reply;
}

gHttpResponse *xStore(xRestCall &call)
{
    gHttpResponse *error = nullptr;
    gStream *body = xRestOctetBody(call.request, &error);
    if (!body)
        return error;
    gOid id;
    if (!xObjectImportChecked(&id, call.repository, body))
        return X_HTTP_ERROR(call.request, 400, L"srv.eInvalidContent");
    // The import yields only the id, so the object is read back for its type and owner. A failure
    // from here on is a 500 although the object has already been imported.
    xObjectPtr object(gObjectByid(call.repository, &id, gOTypeAny));
    if (!object)
        return X_HTTP_ERROR(call.request, 500, L"odb.eFailedToReadObject");
    gHttpResponse *reply = xRestData(200, xRecord(object.get()));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"zor.eFailedToWriteStream");
}

gHttpResponse *xMissings(xRestCall &call)
{
    xOdbPtr odb(gOdbOpen(call.repository));
    if (!odb)
        return X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(call.request, &error);
    if (!body)
        return error;
    const gJson *asked = gJsonPathGet(body.get(), L"query.entries");
    if (!xRestIs(gJsonTArray, asked))
        return X_HTTP_ERROR(call.request, 400, L"srv.eBadField_s", L"query.entries");
    xJsonPtr missing(gJsonNewArray(nullptr));
    // A failed push resets missing, which ends the loop and leads to the 500 below. Asked for A, B
    // and C with only B stored, the reply lists A and C; an absent id asked twice is listed twice,
    // and an empty list gives an empty reply.
    for (uint64_t i = 0; missing && i < gJsonArraySize(asked); ++i) {
        gOid id;
        const gJson *element = gJsonArrayAt(asked, i);
        // One element that is not a string or not an id refuses the whole request, so a reply
        // never covers just part of the list.
        if (!xRestIs(gJsonTString, element) || !xRestId(&id, gJsonGetString(element)))
            return X_HTTP_ERROR(call.request, 400, L"srv.eInvalidContent");
        if (!gOdbExists(odb.get(), &id) && !xRestPush(missing.get(), xJsonPtr(gJsonNewId(&id))))
            missing.reset();
    }
    gHttpResponse *reply = missing ? xRestEntries(std::move(missing)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eInternalError");
}

} // namespace

gHttpResponse *xObjectsRoute(gHttpServer *server, gHttpRequest *request)
{
    const wchar_t *other = gHttpRequestQuery(request, L":other");
    switch (gHttpRequestMethod(request)) {
    case gHttpGet:
        if (other)
            return xRestServe(server, request, xRead);
        break;
    case gHttpHead:
        return xProbeRoute(server, request);
    case gHttpPost:
        // Without a name a POST stores an object; with one, only "missings" in any letter case is
        // known. That one is a POST merely to carry its list in a body, hence no xRestWriting.
        if (!other)
            return xRestServe(server, request, xStore, xRestWriting);
        if (gStrcasesameW(other, L"missings"))
            return xRestServe(server, request, xMissings);
        break;
    default:
        break;
    }
    return X_HTTP_ERROR(request, 400, nullptr);
}
