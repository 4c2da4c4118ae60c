// Annotated tags of a repository: read, create, delete. Changing a tag
// needs the reference right.
#include "network/rest/refs/refs.h"

#include "network/rest/rest.h"
#include "zor/tag.h"

namespace {

// Reads, creates and deletes annotated tags, with xRecord giving the one JSON shape used by the
// listing, the single read and the reply to a creation. xCreate validates all its fields and
// resolves the target commit before it touches the repository. In the route table creating and
// deleting carry xRestReferencing and the reads do not.
const wchar_t kSource[] = L"network/rest/tags";

xJsonPtr xRecord(gTag *tag)
{
    gRepository *repository = gTagOwner(tag);
    const wchar_t *name = gTagName(tag);
    xJsonPtr record = xRestRecord(repository, L"tag", L"tags", name);
    wchar_t time[64];
    // A time that cannot be formatted fails the whole record, so no tag is sent with its time
    // missing.
    if (!gTimeFormatGlobal(time, 64, kRestTimeFormat, gTagTime(tag)) ||
        !xRestSetTexts(record.get(), {{L"id", gOidToStr(gTagId(tag))},
                                      {L"name", name},
                                      {L"tagger", gTagTagger(tag)},
                                      {L"message", gTagMessage(tag)},
                                      {L"target", gOidToStr(gTagTargetId(tag))},
                                      {L"time", time}}))
        return nullptr;
    return record;
}

gHttpResponse *xList(xRestCall &call)
{
    xJsonPtr entries(gJsonNewArray(nullptr));
    // The callback returns whether the record was added, and one failure turns the whole listing
    // into a 500 instead of leaving a tag out unnoticed.
    bool listed =
        entries &&
        gTagForeach(
            call.repository, nullptr,
            [](gTag *tag, void *user) { return xRestPush(static_cast<gJson *>(user), xRecord(tag)); }, entries.get());
    gHttpResponse *reply = listed ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
}

gHttpResponse *xOne(xRestCall &call)
{
    const wchar_t *name = gHttpRequestQuery(call.request, L":other");
    xTagPtr tag(gTagLookup(call.repository, name));
    if (!tag)
        return X_HTTP_ERROR(call.request, 404, L"odb.eTagNotFound_s", name);
    gHttpResponse *reply = xRestData(200, xRecord(tag.get()));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
}

gHttpResponse *xDelete(xRestCall &call)
{
    const wchar_t *name = gHttpRequestQuery(call.request, L":other");
    // Separates an unknown tag, a 404, from a deletion that fails on an existing one, a 500.
    if (!gTagExists(call.repository, name))
        return X_HTTP_ERROR(call.request, 404, L"odb.eTagNotFound_s", name);
    if (!gTagDelete(call.repository, name))
        return X_HTTP_ERROR(call.request, 500, L"odb.eFailedToDeleteTag_s", name);
    return gHttpResponseBlank(200);
}

gHttpResponse *xCreate(xRestCall &call)
{
    gHttpRequest *request = call.request;
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(request, &error);
    if (!body)
        return error;
    const gJson *query = gJsonPathGet(body.get(), L"query");
    const wchar_t *name = gJsonPathGetString(query, L"name");
    const wchar_t *tagger = gJsonPathGetString(query, L"tagger");
    const wchar_t *message = gJsonPathGetString(query, L"message");
    // Checked in this order, and the first missing field is the one named: without tagger and
    // message, the reply complains about "tagger".
    for (auto field :
         {std::make_pair(name, L"name"), std::make_pair(tagger, L"tagger"), std::make_pair(message, L"message")})
        if (!field.first)
            return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", field.second);
    // No time: the repository signs with the current one.
    gTime time = gTimeMake(0, 0);
    // An absent time keeps the zero set above, but one that is present and cannot be parsed is
    // refused rather than replaced by the current time.
    if (gJsonPathExists(query, L"time") && !xRestTime(&time, gJsonPathGetString(query, L"time")))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"time");
    const wchar_t *targetText = gJsonPathGetString(query, L"target");
    gOid targetId;
    if (!targetText)
        return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"target");
    if (!xRestId(&targetId, targetText))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"target");
    // The target has to be a commit: the id of a tree or a blob is well formed, yet ends in the
    // same 400 as an unknown one.
    xCommitPtr target(gCommitByid(call.repository, &targetId));
    if (!target)
        return X_HTTP_ERROR(request, 400, L"odb.eTargetNotFound_s", gOidToStr(&targetId));
    bool force = gJsonPathGetBool(query, L"force");
    // Without force an existing name is a 409, so a client can tell a clash from a failed
    // creation. With force the test is skipped and gTagCreate gets the flag.
    if (!force && gTagExists(call.repository, name))
        return X_HTTP_ERROR(request, 409, L"odb.eTagAlreadyExists_s", name);
    xTagPtr tag(gTagCreate(call.repository, name, target.get(), tagger, message, &time, force));
    // The record is made after the tag, so a 500 does not prove that nothing was created; a retry
    // without force may then meet the 409.
    gHttpResponse *reply = tag ? xRestData(200, xRecord(tag.get())) : nullptr;
    return reply ? reply : X_HTTP_ERROR(request, 500, nullptr);
}

} // namespace

gHttpResponse *xTagsRoute(gHttpServer *server, gHttpRequest *request)
{
    // The flag in each row tells whether a name is expected in the path, which xOne and xDelete
    // read without testing for it.
    return xRestDispatch(
        server, request,
        {{gHttpGet, false, xList}, {gHttpGet, true, xOne}, {gHttpPost, false, xCreate, xRestReferencing}, {gHttpDelete, true, xDelete, xRestReferencing}});
}
