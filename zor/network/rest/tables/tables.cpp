// Drawing tables: one key-value table per drawing, named by a 40-digit id.
// Every download and upload raises the table's tag, so that clients can
// tell that it was used since they last looked.
#include "network/rest/tables/tables.h"

#include <string>

#include "network/rest/rest.h"
#include "objects/table.h"
#include "zor/drawing.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/table.h"

namespace {

const wchar_t kSource[] = L"network/rest/tables";


xJsonPtr xRecord(gRepository *repository, gTable *table)
{
    const wchar_t *id = gOidToStr(gTableId(table));
    xJsonPtr record = xRestRecord(repository, L"table", L"tables", id);
    if (!xRestSetTexts(record.get(), {{L"id", id}}) ||
        !gJsonPathSetLarge(record.get(), L"tag", static_cast<int64_t>(gTableTagGet(table))))
        return nullptr;
    return record;
}

gHttpResponse *xEnsure(xRestCall &call)
{
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(call.request, &error);
    if (!body)
        return error;
    gOid id;
    if (!xRestId(&id, gJsonPathGetString(body.get(), L"query.id")))
        return X_HTTP_ERROR(call.request, 400, L"srv.eFieldInvalid_s", L"id");
    xTablePtr table(gTableByid(call.repository, &id));
    gHttpResponse *reply = table ? xRestData(201, xRecord(call.repository, table.get())) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eCreateTable");
}

// The table named in the path, opened (made when missing); NULL with
// *error set. The failure names the table as notFound gives it.
xTablePtr xOpen(xRestCall &call, const wchar_t *notFound, gHttpResponse **error)
{
    gOid id;
    if (!xRestId(&id, gHttpRequestQuery(call.request, L":id"))) {
        *error = X_HTTP_ERROR(call.request, 400, L"srv.eFieldRequired_s", L"id");
        return nullptr;
    }
    xTablePtr table(gTableByid(call.repository, &id));
    if (!table)
        *error = X_HTTP_ERROR(call.request, 404, L"srv.eNoSuchTable_s", notFound);
    return table;
}

// The folder of the table the request names when the request makes it;
// empty when the table is there already (or the id is wrong, which the
// open answers).
std::wstring xMadeFolder(xRestCall &call)
{
    gOid id;
    wchar_t folder[G_PATH_MAX];
    if (!xRestId(&id, gHttpRequestQuery(call.request, L":id")) || !xTablePath(folder, call.repository, &id) ||
        gPathExists(folder))
        return std::wstring();
    return folder;
}

// A failed upload takes away the table it made: its rows belong to no
// drawing yet, and an empty table would stand for one.
gHttpResponse *xUploadFailed(xTablePtr &table, const std::wstring &made, gHttpResponse *reply)
{
    table.reset();
    if (!made.empty())
        gDirRemove(made.c_str(), true, true);
    return reply;
}

gHttpResponse *xPull(xRestCall &call)
{
    const wchar_t *id = gHttpRequestQuery(call.request, L":id");
    gHttpResponse *error = nullptr;
    xTablePtr table = xOpen(call, id, &error);
    gStream *body = table ? xRestOctetBody(call.request, &error) : nullptr;
    if (!body)
        return error;
    xSliceListPtr keys(gSliceListReadOctet(body));
    if (!keys)
        return X_HTTP_ERROR(call.request, 400, L"srv.eUnresolvableContent");
    xStreamPtr rows(gTableTagIncrement(table.get()) ? gTempStream() : nullptr);
    bool written = rows && gTableExport(table.get(), keys.get(), rows.get()) && gStreamRewind(rows.get());
    gHttpResponse *reply = written ? gHttpResponseOctet(200, rows.release()) : nullptr;
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eReadTable_s", id);
}

// Stores the rows of a row stream one at a time, so that a stream damaged
// half-way keeps the rows before the damage (the table's own import takes
// all or none). True at an empty key, or at the end after a whole row.
bool xStoreRows(gTable *table, gStream *rows)
{
    for (;;) {
        bool ended = false;
        xSlicePtr key(xSliceReadOctet(rows, &ended));
        if (!key)
            return ended;
        if (key->size == 0)
            return true;
        xSlicePtr value(gSliceReadOctet(rows));
        if (!value || !gTablePut(table, key.get(), value.get()))
            return false;
    }
}

gHttpResponse *xPush(xRestCall &call)
{
    const wchar_t *rest = gHttpRequestQuery(call.request, L":other");
    std::wstring made = xMadeFolder(call);
    gHttpResponse *error = nullptr;
    xTablePtr table = xOpen(call, rest, &error);
    gStream *body = table ? xRestOctetBody(call.request, &error) : nullptr;
    if (!body)
        return xUploadFailed(table, made, error);
    if (!xStoreRows(table.get(), body) || !gTableTagIncrement(table.get()))
        return xUploadFailed(table, made, X_HTTP_ERROR(call.request, 500, L"srv.eUpdateTable_s", rest));
    gHttpResponse *reply = xRestData(201, xRecord(call.repository, table.get()));
    return reply ? reply : xUploadFailed(table, made, X_HTTP_ERROR(call.request, 500, L"srv.eUpdateTable_s", rest));
}

// The rest of the path holds the table id (40 characters), a separator and
// the action; both go to the request's parameters ":id" and ":action".
const wchar_t *xAction(gHttpRequest *request, const wchar_t *other)
{
    std::wstring text = other ? other : L"";
    if (text.size() < 41)
        return nullptr;
    if (!gHttpRequestSetQuery(request, L":id", text.substr(0, 40).c_str()) ||
        !gHttpRequestSetQuery(request, L":action", text.substr(41).c_str()))
        return nullptr;
    return gHttpRequestQuery(request, L":action");
}

} // namespace

gHttpResponse *xTablesRoute(gHttpServer *server, gHttpRequest *request)
{
    if (gHttpRequestMethod(request) != gHttpPost)
        return X_HTTP_ERROR(request, 400, nullptr);
    const wchar_t *other = gHttpRequestQuery(request, L":other");
    if (!other)
        return xRestServe(server, request, xEnsure, xRestWriting);
    const wchar_t *action = xAction(request, other);
    if (gStrcasesameW(action, L"pull"))
        return xRestServe(server, request, xPull, xRestWriting);
    if (gStrcasesameW(action, L"push"))
        return xRestServe(server, request, xPush, xRestWriting);
    return X_HTTP_ERROR(request, 400, nullptr);
}
