// Commits: the first-parent history, one commit, and the commit that ends a
// push, which moves its reference only from the head the client saw.
#include "network/rest/commits/commits.h"

#include <cwchar>
#include <string>

#include "network/rest/rest.h"
#include "network/rest/summaries.h"
#include "zor/diff.h"
#include "zor/error.h"
#include "zor/reference.h"
#include "zor/revision.h"
#include "zor/strings.h"

namespace {

// Answers the commit requests that xCommitsRoute hands out by method and path. Listing resolves a
// starting commit, looks for a kept reply and otherwise walks from parent to parent; reading looks
// up one id. Creating first settles the reference, the rights, the fields, the parent and the
// changed paths, and writes to the repository as its last step before the reply, so a refusal
// leaves the reference where it was. Helpers that can refuse pass the finished error reply back
// through a pointer.
const wchar_t kSource[] = L"network/rest/commits";

using xRevBasePtr = xHeld<gRevBase, gRevBaseFree>;

// The brief record; with full also owner, repository and URL.
xJsonPtr xRecord(gCommit *commit, bool full)
{
    const wchar_t *id = gOidToStr(gCommitId(commit));
    // The list uses the brief form for its entries; reading one commit and creating one answer
    // with the full form.
    xJsonPtr record =
        full ? xRestRecord(gCommitOwner(commit), L"commit", L"commits", id) : xJsonPtr(gJsonNew(gJsonTObject));
    wchar_t date[64];
    if (!gTimeFormatGlobal(date, 64, kRestTimeFormat, gCommitTime(commit)) ||
        !xRestSetTexts(record.get(), {{L"type", L"commit"},
                                      {L"id", id},
                                      {L"author", gCommitAuthor(commit)},
                                      {L"message", gCommitMessage(commit)},
                                      {L"tree", gOidToStr(gCommitTreeId(commit))},
                                      {L"date", date}}))
        return nullptr;
    return record;
}

gHttpResponse *xOne(xRestCall &call)
{
    const wchar_t *text = gHttpRequestQuery(call.request, L":other");
    gOid id;
    if (!xRestId(&id, text))
        return X_HTTP_ERROR(call.request, 400, nullptr);
    xCommitPtr commit(gCommitByid(call.repository, &id));
    if (!commit)
        return X_HTTP_ERROR(call.request, 404, L"srv.eNoSuchCommit_s", text);
    gHttpResponse *reply = xRestData(200, xRecord(commit.get(), true));
    return reply ? reply : X_HTTP_ERROR(call.request, 500, L"srv.eInternalError");
}

// A time bound of the query string; a text that does not parse leaves it
// open (the zero time).
gTime xBound(gHttpRequest *request, const wchar_t *name)
{
    gTime time = gTimeMake(0, 0);
    // The time is set to zero again after a failed parse, so that nothing xRestTime may have
    // written into it acts as a bound.
    if (!xRestTime(&time, gHttpRequestQuery(request, name)))
        time = gTimeMake(0, 0);
    return time;
}

gHttpResponse *xList(xRestCall &call)
{
    gHttpRequest *request = call.request;
    const wchar_t *head = gHttpRequestQuery(request, L"head");
    xRevBasePtr base(gRevBaseNew());
    gOid id;
    // No head means the repository's HEAD, a text that parses as an id means that commit, and
    // anything else is taken as a reference name. The id is tried first, so a branch whose name
    // reads as an id is not reached by that name.
    bool made = base && (!head                ? gRevBaseSetByhead(base.get())
                         : xRestId(&id, head) ? gRevBaseSetByid(base.get(), &id)
                                              : gRevBaseSetByref(base.get(), head));
    if (!made)
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    const gOid *start = gRevBaseResolve(base.get(), call.repository);
    if (!start)
        return X_HTTP_ERROR(request, 404, L"srv.eNoSuchCommit_s", head ? head : L"HEAD");
    gTime since = xBound(request, L"since");
    gTime until = xBound(request, L"until");
    const wchar_t *limitText = gHttpRequestQuery(request, L"limit");
    // 0 stands for no limit, and a text that does not start with a number also gives 0; "20x"
    // counts as 20.
    uint64_t limit = limitText ? std::wcstoull(limitText, nullptr, 10) : 0;
    // The list follows from the commit it starts at and the bounds alone,
    // so a list kept under them never goes stale.
    std::wstring key = std::wstring(gOidToStr(start)) + L" " + std::to_wstring(since.seconds) + L" " +
                       std::to_wstring(until.seconds) + L" " + std::to_wstring(limit);
    // The key holds the resolved id, not the head as it was asked for: without bounds and with
    // limit 20 it is the id followed by "0 0 20". Once a branch moves, its new id makes another
    // key and the older reply is not found for it.
    if (gHttpResponse *kept = xKeptHistory(gRepositoryPath(call.repository), key))
        return kept;
    xCommitPtr commit(gCommitByid(call.repository, start));
    if (!commit)
        return X_HTTP_ERROR(request, 500, L"odb.eFailedToResolveCommit_s", head ? head : L"HEAD");
    xJsonPtr entries(gJsonNewArray(nullptr));
    bool listed = entries != nullptr;
    while (listed && commit) {
        gTime time = gCommitTime(commit.get());
        // The lower bound is inclusive and ends the walk at the first commit older than it, even
        // if a commit further back carries a later date.
        if (!gTimeIsZero(since) && gTimeDiff(time, since) < 0)
            break;
        // The upper bound is exclusive: a commit at or after it is passed over, but the walk goes
        // on to its parent and it does not count towards the limit.
        bool skipped = !gTimeIsZero(until) && gTimeDiff(time, until) >= 0;
        // Tested before adding: with limit 2, two commits are added and the third one that would
        // qualify ends the walk.
        if (!skipped && limit && gJsonArraySize(entries.get()) >= limit)
            break;
        if (!skipped)
            listed = xRestPush(entries.get(), xRecord(commit.get(), false));
        // The parent is fetched while the child is still held, and only then is the child
        // released; a null parent ends the loop.
        commit.reset(gCommitParent(commit.get()));
    }
    // A record that could not be added turns the whole list into an error, so a shortened list is
    // neither sent nor kept.
    gHttpResponse *reply = listed ? xRestEntries(std::move(entries)) : nullptr;
    if (!reply)
        return X_HTTP_ERROR(request, 500, L"srv.eInternalError");
    xKeepHistory(gRepositoryPath(call.repository), key, reply);
    return reply;
}

// The commit a new commit goes on, by the parent rules that keep two
// pushes from losing each other's work; *error set when refused.
xCommitPtr xParent(xRestCall &call, gReference *updated, const wchar_t *update, const wchar_t *parentText,
                   gHttpResponse **error)
{
    // A null result has two meanings: with *error set the request is refused, without it the new
    // commit has no parent. Callers must therefore test *error and not the pointer.
    gHttpRequest *request = call.request;
    gOid parentId;
    bool hasParent = parentText != nullptr;
    if (hasParent && !xRestId(&parentId, parentText)) {
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"query.parent");
        return nullptr;
    }
    if (update) {
        // Clears any older error, so that the class read below comes from this lookup; a leftover
        // "not found" would let an unreadable reference pass for a new branch.
        gErrorClear();
        xCommitPtr head(updated ? gReferencePeelTarget(updated, gOTypeCommit) : nullptr);
        // A reference that is there but could not be read is no new branch
        // (one that names a branch yet to be born is).
        if (!head && updated && gErrorClass() != gErrNotFound) {
            *error = X_HTTP_ERROR(request, 500, L"srv.eCreateCommit");
            return nullptr;
        }
        // A branch without a commit takes a first commit, so naming a parent for it is refused.
        if (!head) {
            if (hasParent)
                *error = X_HTTP_ERROR(request, 400, L"srv.eFieldUnacceptable_s", L"query.parent");
            return nullptr;
        }
        // The client must name the head it built on. If the reference is at B and the client sends
        // its parent A, the reply is 409 and B stays the head.
        if (!hasParent)
            *error = X_HTTP_ERROR(request, 400, L"srv.sFiledRequired_s", L"query.parent");
        else if (!gOidIsEqual(&parentId, gCommitId(head.get())))
            *error = X_HTTP_ERROR(request, 409, L"srv.eWorktreeNeedsUpdate");
        return *error ? nullptr : std::move(head);
    }
    // Without a reference to move, a commit may start a history of its own or go on from any
    // commit that can be read here.
    if (!hasParent)
        return nullptr;
    xCommitPtr parent(gCommitByid(call.repository, &parentId));
    if (!parent)
        *error = X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"query.parent");
    return parent;
}

gHttpResponse *xCreate(xRestCall &call)
{
    gHttpRequest *request = call.request;
    gHttpResponse *error = nullptr;
    xJsonPtr body = xRestJsonBody(request, &error);
    if (!body)
        return error;
    const gJson *query = gJsonPathGet(body.get(), L"query");
    const wchar_t *update = gJsonPathGetString(query, L"update");
    xReferencePtr updated;
    std::wstring reference;
    // The reference found may be none, as for a branch about to be created; xParent then treats it
    // as having no head.
    if (update && !xRestFullRefname(call.repository, update, reference, &updated))
        return X_HTTP_ERROR(request, 500, L"srv.eCreateCommit");
    // Moving a shared reference asks the right that creating it asks; only
    // the main line is open to every writer.
    bool mainline = update && (gStrcasesameW(update, L"HEAD") || gStrcasesameW(reference.c_str(), L"refs/heads/master"));
    // This right comes on top of the writing right that the route table asks for. Both names are
    // compared without regard to case, and the second in its full form, so "head" passes while
    // "refs/heads/dev" needs the further right.
    if (update && !mainline)
        if (gHttpResponse *refused = xRestRefuseRight(call, xRestReferencing))
            return refused;
    const wchar_t *author = gJsonPathGetString(query, L"author");
    const wchar_t *message = gJsonPathGetString(query, L"message");
    const wchar_t *treeText = gJsonPathGetString(query, L"tree");
    for (auto field : {std::make_pair(author, L"query.author"), std::make_pair(message, L"query.message"),
                       std::make_pair(treeText, L"query.tree")})
        if (!field.first)
            return X_HTTP_ERROR(request, 400, L"srv.eFieldRequired_s", field.second);
    gTime time;
    // A "time" that is present but does not parse is refused rather than ignored; when it is
    // absent, gCommitCreateEx gets a null time.
    bool timed = gJsonPathExists(query, L"time");
    if (timed && !xRestTime(&time, gJsonPathGetString(query, L"time")))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"time");
    xCommitPtr parent = xParent(call, updated.get(), update, gJsonPathGetString(query, L"parent"), &error);
    if (error)
        return error;
    gOid treeId;
    if (!xRestId(&treeId, treeText))
        return X_HTTP_ERROR(request, 400, L"srv.eFieldInvalid_s", L"tree");
    xTreePtr tree(gTreeByid(call.repository, &treeId));
    if (!tree)
        return X_HTTP_ERROR(request, 400, L"srv.eNoSuchTree_s", treeText);
    // A tree uploaded whole must pass the same write check as one built
    // here from changes.
    xTreePtr before(parent ? gCommitTree(parent.get()) : nullptr);
    // A commit without a parent has no earlier tree, so the old side of the comparison is null.
    xDiffListPtr changes(gDiffTreeToTree(before.get(), tree.get(), nullptr, nullptr));
    if (!changes)
        return X_HTTP_ERROR(request, 500, L"srv.eCreateCommit");
    xWriteCheck writable(call.server, request, call.repository);
    // Both paths of a change are checked, so moving a file needs the right to write where it was
    // and where it goes. The verdict is asked for once, after the loop.
    for (size_t i = 0; i < gDiffListLength(changes.get()); ++i) {
        gDiffEntry *change = gDiffListEntry(changes.get(), i);
        writable.check(gDiffEntryOldPath(change));
        writable.check(gDiffEntryNewPath(change));
    }
    if (gHttpResponse *refused = writable.refusal(request))
        return refused;
    // Without "update" the reference name is null and the commit is created without moving any
    // reference. Every check that can refuse the request has to stay above this call.
    xCommitPtr commit(gCommitCreateEx(call.repository, update ? reference.c_str() : nullptr, author, message,
                                      timed ? &time : nullptr, tree.get(), parent.get()));
    if (!commit)
        return X_HTTP_ERROR(request, 500, L"srv.eCreateCommit");
    // The commit exists by now, so an error from here on concerns the reply alone.
    gHttpResponse *reply = xRestData(200, xRecord(commit.get(), true));
    return reply ? reply : X_HTTP_ERROR(request, 500, L"srv.eInternalError");
}

} // namespace

gHttpResponse *xCommitsRoute(gHttpServer *server, gHttpRequest *request)
{
    // The flag in each row tells whether the path names a commit after "/commits"; creating also
    // asks for the writing right.
    return xRestDispatch(server, request,
                         {{gHttpGet, false, xList}, {gHttpGet, true, xOne}, {gHttpPost, false, xCreate, xRestWriting}});
}
