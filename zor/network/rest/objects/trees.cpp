// Trees: listed with the caller's access folded into the file modes, and
// built from a base tree and a list of changes after a write check of every
// changed folder.
#include "network/rest/objects/objects.h"

#include <string>

#include "network/rest/rest.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// Lists a tree by walking it and builds a new one from JSON changes. A listing hands a Listing to
// xListEntry, which filters each entry by type and by the caller's privileges and appends it to a
// JSON array that finally joins the tree's record. A build goes through the entries three times:
// write checks for all paths, then all removals, then all insertions. Only after that is the tree
// written, so a refused request writes no tree. Both answer with the record made by xRecord.
const wchar_t kSource[] = L"network/rest/trees";
const wchar_t kMarker[] = L".gitkeep";
// Octal, the owner's write bit: clearing it turns 0100644 into 0100444 and 0100755 into 0100555.
const uint32_t kOwnerWrite = 0200;


xJsonPtr xRecord(gTree *tree)
{
    const wchar_t *id = gOidToStr(gTreeId(tree));
    xJsonPtr record = xRestRecord(gTreeOwner(tree), L"tree", L"trees", id);
    return xRestSetTexts(record.get(), {{L"id", id}}) ? std::move(record) : nullptr;
}

// What a listing walk collects.
struct Listing {
    // The pointers are borrowed from xList, whose holders must outlive the walk.
    gOdb *odb;
    const xPrivileges *privileges;
    gOType wanted; // gOTypeAny for all, gOTypeBad for none
    bool recursive;
    gJson *entries;
    // Set when an entry could not be recorded, so that xList refuses to send an incomplete
    // listing.
    bool failed;
};

// The mode that the caller sees, or 0 when the caller may not read the
// file: a file the caller may not change loses its owner write bit.
uint32_t xVisibleMode(const Listing &listing, const wchar_t *root, const gTreeEntry *entry)
{
    uint32_t mode = gTreeEntryMode(entry);
    // Folders, other non-blob entries and marker files keep their stored mode and are listed
    // whatever the caller's privileges. The marker is what keeps an otherwise empty folder in a
    // tree.
    if (gTreeEntryType(entry) != gOTypeBlob || gStrcasesameW(gTreeEntryName(entry), kMarker))
        return mode;
    // Privileges are asked for the containing folder, not for the file, so all files of one folder
    // share the same answer.
    int32_t privilege = listing.privileges->of(root);
    if (!(privilege & gPrivRead))
        return 0;
    return privilege & gPrivWrite ? mode : mode & ~kOwnerWrite;
}

int xListEntry(const wchar_t *root, const gTreeEntry *entry, void *user)
{
    Listing &listing = *static_cast<Listing *>(user);
    gOType type = gTreeEntryType(entry);
    uint32_t mode = xVisibleMode(listing, root, entry);
    // A mode of 0 hides the entry entirely; it is not reported as unreadable.
    if ((listing.wanted == gOTypeAny || listing.wanted == type) && mode != 0) {
        const gOid *id = gTreeEntryId(entry);
        xJsonPtr item(gJsonNew(gJsonTObject));
        bool put = xRestSetTexts(item.get(), {{L"id", gOidToStr(id)},
                                              {L"type", gOTypeName(type)},
                                              {L"path", root},
                                              {L"name", gTreeEntryName(entry)}}) &&
                   gJsonPathSetLarge(item.get(), L"size", static_cast<int64_t>(gOdbObjectSize(listing.odb, id))) &&
                   gJsonPathSetLarge(item.get(), L"mode", mode) && xRestPush(listing.entries, std::move(item));
        if (!put) {
            listing.failed = true;
            return -1;
        }
    }
    // The answer depends on the entry's type and not on whether it was listed: with blobs wanted
    // in a recursive listing, folders are left out but their contents are still visited. A 1 keeps
    // the walk out of a folder when the listing is not recursive.
    return type == gOTypeTree && !listing.recursive ? 1 : 0;
}

// No name means no filter. A name that is unknown, or that names a type other than those below,
// gives gOTypeBad, which matches no entry: the listing is then empty rather than refused.
gOType xWantedType(const wchar_t *name)
{
    if (!name)
        return gOTypeAny;
    gOType type = gOTypeId(name);
    return type == gOTypeCommit || type == gOTypeTree || type == gOTypeBlob || type == gOTypeTag || type == gOTypeAny
               ? type
               : gOTypeBad;
}

gHttpResponse *xList(xRestCall &call)
{
    gHttpRequest *request = call.request;
    const wchar_t *text = gHttpRequestQuery(request, L":other");
    gOid id;
    if (!xRestId(&id, text))
        return X_HTTP_ERROR(request, 404, L"srv.eFieldInvalid_s", L"id");
    xObjectPtr object(gObjectByid(call.repository, &id, gOTypeAny));
    // The id may name a commit or a tag as well as a tree, since the object is peeled down to its
    // tree. One that leads to no tree gets the same 404 as an absent object.
    xTreePtr tree(object ? gTreePeeled(object.get()) : nullptr);
    if (!tree)
        return X_HTTP_ERROR(request, 404, L"srv.eNoSuchTree_s", text);
    xOdbPtr odb(gOdbOpen(call.repository));
    if (!odb)
        return X_HTTP_ERROR(request, 500, L"srv.eAccessProject");
    const wchar_t *recursive = gHttpRequestQuery(request, L"recursive");
    xPrivileges privileges = xRestPrivileges(call.server, request, call.repository);
    xJsonPtr entries(gJsonNewArray(nullptr));
    // The walk is recursive unless told otherwise: a missing "recursive" counts as true, as does
    // any value except "0" and "false", the latter in any letter case.
    Listing listing = {odb.get(),
                       &privileges,
                       xWantedType(gHttpRequestQuery(request, L"otype")),
                       !recursive || !(gStrsameW(recursive, L"0") || gStrcasesameW(recursive, L"false")),
                       entries.get(),
                       false};
    xJsonPtr record = xRecord(tree.get());
    // The order matters: entries is tested before the walk fills it through the raw pointer in
    // listing, and is moved into the record last, once the walk no longer needs it.
    if (!entries || !gTreeWalk(tree.get(), xListEntry, &listing) || listing.failed || !record ||
        !gJsonPathSetLarge(record.get(), L"size",
                           static_cast<int64_t>(gOdbObjectSize(odb.get(), gTreeId(tree.get())))) ||
        !xRestPut(record.get(), L"entries", std::move(entries)))
        return X_HTTP_ERROR(request, 500, L"srv.eAccessProject");
    gHttpResponse *reply = xRestData(200, std::move(record));
    return reply ? reply : X_HTTP_ERROR(request, 500, L"srv.eAccessProject");
}

// Names an entry in error messages by its zero-based position, so the third one is "entries[2]".
std::wstring xEntryField(uint64_t index)
{
    return L"entries[" + std::to_wstring(index) + L"]";
}

// The tree to build on: the base's, or an empty one without a base; NULL
// with *error set when the base is not a tree.
xTreeBuilderPtr xBuilder(xRestCall &call, const gJson *query, gHttpResponse **error)
{
    gTree *base = nullptr;
    // Keeps the base tree alive until the builder has been made from it.
    xTreePtr held;
    // Only an absent "base" means starting empty. One that is present but unusable is an error, so
    // that a mistyped base does not silently produce a tree holding nothing but the changes.
    if (gJsonPathExists(query, L"base")) {
        const wchar_t *text = gJsonPathGetString(query, L"base");
        gOid id;
        if (!xRestId(&id, text)) {
            *error = X_HTTP_ERROR(call.request, 400, L"srv.eFieldInvalid_s", L"base");
            return nullptr;
        }
        xObjectPtr object(gObjectByid(call.repository, &id, gOTypeAny));
        held.reset(object ? gTreePeeled(object.get()) : nullptr);
        if (!(base = held.get())) {
            *error = X_HTTP_ERROR(call.request, 400, L"srv.eNoSuchTree_s", text);
            return nullptr;
        }
    }
    xTreeBuilderPtr builder(gTreeBuilderNew(call.repository, base));
    if (!builder)
        *error = X_HTTP_ERROR(call.request, 500, L"srv.eAccessProject");
    return builder;
}

gHttpResponse *xBuild(xRestCall &call)
{
    gHttpRequest *request = call.request;
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(request, &error);
    if (!body)
        return error;
    const gJson *query = gJsonPathGet(body.get(), L"query");
    const gJson *entries = gJsonPathGet(query, L"entries");
    if (!entries)
        return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", L"query");
    if (!xRestIs(gJsonTArray, entries))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"entries");
    xTreeBuilderPtr builder = xBuilder(call, query, &error);
    if (!builder)
        return error;
    uint64_t count = gJsonArraySize(entries);
    xWriteCheck writable(call.server, request, call.repository);
    // Collects the folders of all paths before anything is changed, and leaves it to a single
    // refusal to answer for them. It also guarantees a path for every entry, which the two later
    // loops use without testing.
    for (uint64_t i = 0; i < count; ++i) {
        const wchar_t *path = gJsonPathGetString(gJsonArrayAt(entries, i), L"path");
        if (!path)
            return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", (xEntryField(i) + L".path").c_str());
        writable.check(path);
    }
    if (gHttpResponse *refused = writable.refusal(request))
        return refused;
    // Removals come first, whatever their place in the list. When "a" is deleted and "a/b" added,
    // the file is gone before a folder of that name is needed; a path both deleted and added ends
    // up added.
    for (uint64_t i = 0; i < count; ++i) {
        const gJson *entry = gJsonArrayAt(entries, i);
        const wchar_t *oper = gJsonPathGetString(entry, L"oper");
        const wchar_t *path = gJsonPathGetString(entry, L"path");
        // A missing operation is refused here, so the next loop can compare oper freely. An
        // unknown one passes for now and is refused there.
        if (!oper || (gStrsameW(oper, L"delete") && !gTreeBuilderRemove(builder.get(), path)))
            return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", xEntryField(i).c_str());
    }
    for (uint64_t i = 0; i < count; ++i) {
        const gJson *entry = gJsonArrayAt(entries, i);
        const wchar_t *oper = gJsonPathGetString(entry, L"oper");
        const wchar_t *text = gJsonPathGetString(entry, L"id");
        const wchar_t *path = gJsonPathGetString(entry, L"path");
        bool insert = gStrsameW(oper, L"add") || gStrsameW(oper, L"modify");
        // A deletion also needs an id and a nonzero mode here, although it has already been
        // applied to the builder and uses neither.
        if (!text || gJsonPathGetLarge(entry, L"mode") == 0 || !(insert || gStrsameW(oper, L"delete")))
            return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", xEntryField(i).c_str());
        gOid id;
        if (!xRestId(&id, text))
            return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", text);
        // "add" and "modify" are the same insertion; nothing checks that the path was absent or
        // present before.
        if (insert && !gTreeBuilderInsert(builder.get(), path, &id))
            return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", xEntryField(i).c_str());
    }
    xTreePtr tree(gTreeBuilderWrite(builder.get(), call.repository));
    if (!tree)
        return X_HTTP_ERROR(request, 500, L"srv.eAccessProject");
    gHttpResponse *reply = xRestData(200, xRecord(tree.get()));
    return reply ? reply : X_HTTP_ERROR(request, 500, L"srv.eAccessProject");
}

} // namespace

gHttpResponse *xTreesRoute(gHttpServer *server, gHttpRequest *request)
{
    return xRestDispatch(server, request, {{gHttpGet, true, xList}, {gHttpPost, false, xBuild, xRestWriting}});
}
