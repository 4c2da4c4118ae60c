// Revisions: history records with the paths each commit changed, served
// from the repository's revision cache. Changes of paths that the caller
// may not read are left out of the records.
#include "network/rest/commits/commits.h"

#include <cwchar>

#include "network/rest/rest.h"
#include "zor/revision.h"
#include "zor/strings.h"

namespace {

// Serves revision records, singly, as a filtered history or for a list of ids sent by the client.
// Single and listed ids go through xFind, which fills the revision cache as it is used, while the
// history comes from gRevListBuild. The three ways meet in xRecord, which turns a revision into
// JSON and then drops the changes that the caller's privileges do not cover. Privileges are worked
// out per request, so the cache can hold revisions that are the same for everyone.
const wchar_t kSource[] = L"network/rest/revisions";
const wchar_t kMarker[] = L".gitkeep";

using xRevdbPtr = xHeld<gRevdb, gRevdbFree>;
using xRevisionPtr = xHeld<gRevision, gRevisionFree>;
using xRevSpecPtr = xHeld<gRevSpec, gRevSpecFree>;

// A side of a change that is missing hides nothing.
bool xReadable(const xPrivileges &privileges, const wchar_t *path)
{
    if (!path)
        return true;
    // In "docs/.gitkeep" the name starts after the last slash; a path without a slash is itself
    // the name. A file with the marker's name is shown whatever the rights on its folder are.
    const wchar_t *name = gStrrchrW(path, L'/');
    if (gStrcasesameW(name ? name + 1 : path, kMarker))
        return true;
    // Rights belong to folders, so the folder of the path is looked up and not the file.
    return privileges.of(xRestFolderOf(path).c_str()) & gPrivRead;
}

// The revision's record; the changes (unless brief) only of paths that the
// caller may read on both sides.
xJsonPtr xRecord(gRevision *revision, bool brief, const xPrivileges &privileges)
{
    // The filter below edits this JSON and not the revision, which may be in the cache and serve
    // callers with other rights.
    xJsonPtr record(gRevisionToJson(revision, brief));
    gJson *changes = record ? gJsonPathGet(record.get(), L"changes") : nullptr;
    // Runs from the end because removing an entry shifts those behind it: with three changes the
    // indexes are 2, 1, 0, and removing 1 leaves 0 in place. Counting i down to 1 also keeps the
    // unsigned index from wrapping on an empty array.
    for (uint64_t i = gJsonArraySize(changes); i > 0; --i) {
        const gJson *change = gJsonArrayAt(changes, i - 1);
        // One unreadable side is enough to drop the change, so a file moved out of a closed folder
        // does not reveal its old path.
        if (!xReadable(privileges, gJsonPathGetString(change, L"old_file.path")) ||
            !xReadable(privileges, gJsonPathGetString(change, L"new_file.path")))
            gJsonArrayRemove(changes, i - 1);
    }
    return record;
}

// The cached revision of a commit, computed and cached on first use; NULL
// when the commit cannot be read.
xRevisionPtr xFind(gRevdb *cache, gRepository *repository, const gOid *id)
{
    xRevisionPtr revision(gRevdbLookup(cache, id));
    if (revision)
        return revision;
    revision.reset(gRevisionNew(repository, id));
    // The result of the insert is not looked at: a revision that could not be cached is still
    // returned. A failed computation is not cached, so the next request tries again.
    if (revision)
        gRevdbInsert(cache, revision.get());
    return revision;
}

gHttpResponse *xOne(xRestCall &call)
{
    const wchar_t *text = gHttpRequestQuery(call.request, L":other");
    gOid id;
    if (!xRestId(&id, text))
        return X_HTTP_ERROR(call.request, 400, L"srv.eFieldInvalid_s", L"id");
    xRevdbPtr cache(gRevdbOpen(call.repository));
    if (!cache)
        return X_HTTP_ERROR(call.request, 500, L"odb.eFailedToOpenRevdb");
    xRevisionPtr revision = xFind(cache.get(), call.repository, &id);
    if (!revision)
        return X_HTTP_ERROR(call.request, 404, L"srv.eNoSuchRevision_s", text);
    // The privileges are those of this request's caller, and the record is the long one with its
    // changes.
    xJsonPtr record = xRecord(revision.get(), false, xRestPrivileges(call.server, call.request, call.repository));
    return record ? gHttpResponseJson(200, record.get()) : X_HTTP_ERROR(call.request, 500, nullptr);
}

// "brief" of the query string: *brief, or false when the text is neither
// a yes nor a no.
bool xBrief(const wchar_t *text, bool *brief)
{
    *brief = false;
    if (!text)
        return true;
    // The assignment is also the return value: true says that the text was understood, while
    // *brief carries the answer. For the words of refusal below, *brief is still false from the
    // start.
    for (const wchar_t *yes : {L"1", L"On", L"Yes", L"True"})
        if (gStrcasesameW(text, yes))
            return *brief = true;
    for (const wchar_t *no : {L"0", L"Off", L"No", L"False"})
        if (gStrcasesameW(text, no))
            return true;
    return false;
}

// A time bound of the query string into the query; false when given but
// not a time.
bool xBound(gHttpRequest *request, const wchar_t *name, gRevSpec *spec, void (*set)(gRevSpec *, const gTime *))
{
    // The setter is passed in so that "since" and "until" share these rules. An absent bound
    // leaves the query as it was, and one that does not parse makes the caller answer 400.
    const wchar_t *text = gHttpRequestQuery(request, name);
    gTime time;
    if (!text)
        return true;
    if (!xRestTime(&time, text))
        return false;
    set(spec, &time);
    return true;
}

gHttpResponse *xList(xRestCall &call)
{
    gHttpRequest *request = call.request;
    bool brief = false;
    if (!xBrief(gHttpRequestQuery(request, L"brief"), &brief))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"?brief");
    xRevSpecPtr spec(gRevSpecNew());
    if (!spec)
        return X_HTTP_ERROR(request, 500, nullptr);
    if (!xBound(request, L"since", spec.get(), gRevSpecSetSince))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"?since");
    if (!xBound(request, L"until", spec.get(), gRevSpecSetUntil))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"?until");
    gRevSpecSetOptions(spec.get(), gRevSpecLocalOnly | gRevSpecNoFetch);
    const wchar_t *head = gHttpRequestQuery(request, L"head");
    gOid id;
    // The base belongs to the query and is set in place, so it has no holder of its own. A text
    // that parses as an id is taken as one before it is tried as a reference name.
    bool based = !head                ? gRevBaseSetByhead(gRevSpecBase(spec.get()))
                 : xRestId(&id, head) ? gRevBaseSetByid(gRevSpecBase(spec.get()), &id)
                                      : gRevBaseSetByref(gRevSpecBase(spec.get()), head);
    if (!based)
        return X_HTTP_ERROR(request, 500, nullptr);
    const wchar_t *limit = gHttpRequestQuery(request, L"limit");
    if (limit)
        gRevSpecSetLimit(spec.get(), std::wcstoull(limit, nullptr, 10));
    xRevListPtr revisions(gRevListBuild(call.repository, spec.get()));
    // Whatever keeps the list from being built, such as a head that does not exist, is answered as
    // not found.
    if (!revisions)
        return X_HTTP_ERROR(request, 404, nullptr);
    // Worked out once and used for the whole list, since the caller and the repository do not
    // change between entries.
    xPrivileges privileges = xRestPrivileges(call.server, request, call.repository);
    xJsonPtr entries(gJsonNewArray(nullptr));
    bool listed = entries != nullptr;
    // Stops at the first record that cannot be added, and the reply is then an error instead of a
    // shorter list.
    for (uint64_t i = 0; listed && i < gRevListLength(revisions.get()); ++i)
        listed = xRestPush(entries.get(), xRecord(gRevListEntry(revisions.get(), i), brief, privileges));
    gHttpResponse *reply = listed ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(request, 500, nullptr);
}

gHttpResponse *xSubset(xRestCall &call)
{
    gHttpRequest *request = call.request;
    xRevdbPtr cache(gRevdbOpen(call.repository));
    if (!cache)
        return X_HTTP_ERROR(request, 500, L"odb.eFailedToOpenRevdb");
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(request, &error);
    if (!body)
        return error;
    if (!xRestIs(gJsonTArray, body.get()))
        return X_HTTP_ERROR(request, 400, L"srv.eUnresolvableContent");
    xPrivileges privileges = xRestPrivileges(call.server, request, call.repository);
    xJsonPtr entries(gJsonNewArray(nullptr));
    // Entries are answered in the order sent, and an id sent twice is answered twice. One missing,
    // malformed or unknown id refuses the whole request, so a client can match the reply to its
    // list by position.
    for (uint64_t i = 0; entries && i < gJsonArraySize(body.get()); ++i) {
        const wchar_t *text = gJsonPathGetString(gJsonArrayAt(body.get(), i), L"oid");
        gOid id;
        if (!text)
            return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"id");
        if (!xRestId(&id, text))
            return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"id");
        xRevisionPtr revision = xFind(cache.get(), call.repository, &id);
        if (!revision)
            return X_HTTP_ERROR(request, 404, L"srv.eNoSuchRevision_s", text);
        // Dropping the array ends the loop through its condition and leads to the 500 below.
        if (!xRestPush(entries.get(), xRecord(revision.get(), false, privileges)))
            entries.reset();
    }
    gHttpResponse *reply = entries ? xRestEntries(std::move(entries)) : nullptr;
    return reply ? reply : X_HTTP_ERROR(request, 500, nullptr);
}

} // namespace

gHttpResponse *xRevisionsRoute(gHttpServer *server, gHttpRequest *request)
{
    // "subset" stands where an id would, so it is caught before the dispatch, whose table has no
    // POST row. POST serves here to carry the list of ids in a body.
    if (gHttpRequestMethod(request) == gHttpPost && gStrcasesameW(gHttpRequestQuery(request, L":other"), L"subset"))
        return xRestServe(server, request, xSubset);
    return xRestDispatch(server, request, {{gHttpGet, false, xList}, {gHttpGet, true, xOne}});
}
