// The HTTP remote's reference operations: the server's references, tags
// and branches, with the local remote-tracking branches kept in step.
#include "remote/http/httpremote.h"

#include <cwctype>
#include <set>
#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/branch.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/strings.h"

namespace {

using xHeadListPtr = xHeld<gRemoteHeadList, gRemoteHeadListFree>;
using xTagListPtr = xHeld<gTagList, gTagListFree>;
using xBranchListPtr = xHeld<gBranchList, gBranchListFree>;

// Lists, creates and deletes the server's references, tags and branches, and brings the results
// into the local repository. Replies arrive as JSON: heads become list entries directly, tags are
// loaded from the repository after their objects are downloaded, and branches are written as
// tracking branches. Fetching branches can also prune: it collects the names the server sent and
// removes the local ones not among them. Listing heads or tags gives all or nothing, while
// fetching branches carries on past a bad entry and reports failure at the end.
std::wstring routeOf(const wchar_t *family, const wchar_t *name)
{
    // "tags" and "v1" give "tags/v1". Callers take c_str() of the temporary inside the call's own
    // argument list, where it lives until that call returns; the pointer must not be stored.
    return std::wstring(family) + L"/" + name;
}

// Makes a head from one entry of the refs reply, owned by the caller. Null covers a missing
// member, a direct target that is no id, a reftype other than the two known ones, and a failed
// allocation.
gRemoteHead *headOf(const gJson *entry)
{
    const wchar_t *name = gJsonPathGetString(entry, L"refname");
    const wchar_t *kind = gJsonPathGetString(entry, L"reftype");
    const wchar_t *target = gJsonPathGetString(entry, L"target");
    gOid id;
    if (!name || !kind || !target)
        return nullptr;
    if (gStrcasesameW(kind, L"direct"))
        return gOidFromStr(&id, target) ? gRemoteHeadNewDirect(name, &id) : nullptr;
    if (gStrcasesameW(kind, L"symbolic"))
        return gRemoteHeadNewSymbolic(name, target);
    return nullptr;
}

// Folds a name so that the served set and the lookup in prune compare alike; both sides must go
// through it. Null gives an empty string.
std::wstring lower(const wchar_t *text)
{
    std::wstring folded = text ? text : L"";
    for (wchar_t &c : folded)
        c = static_cast<wchar_t>(towlower(c));
    return folded;
}

// The name of a listed branch: text, not empty. Other JSON values read as
// text too ("null", "7", "" for an object), but name no branch.
const wchar_t *branchName(const gJson *entry)
{
    gJson *member = gJsonPathGet(entry, L"name");
    const wchar_t *name = member && gJsonIsA(member, gJsonTString) ? gJsonGetString(member) : nullptr;
    return name && *name ? name : nullptr;
}

void reportBranch(gRemote *remote, bool done, const wchar_t *name)
{
    // One flag picks both the action word and the text, so a failed removal is shown to the user
    // under its own message.
    gNotifyAction(remote->notify, xMessageText(done ? L"action.sDeleted" : L"action.sFailed"), L"%s",
                  xMessageFormat(done ? L"odb.sBranch_s" : L"odb.eFailedToDeleteBranch_s", name));
}

// Removes the tracking branches of public branches the server no longer
// has, and their local branches unless checked out.
bool prune(gRemote *remote, gBranchList *local, const std::set<std::wstring> &served)
{
    bool pruned = true;
    for (size_t i = 0; i < gBranchListLength(local); ++i) {
        const wchar_t *name = gBranchEntryName(gBranchListEntry(local, i));
        // Both sides are folded: if the server sent "Main", a local "main" is found in the set and
        // kept.
        if (!name || served.count(lower(name)))
            continue;
        gBranch *ours = gBranchLookup(remote->repository, name);
        // Whether the branch is checked out is settled before anything is deleted. A missing local
        // branch gives null and so counts as not current.
        bool current = ours && gBranchIsHead(ours);
        gBranchFree(ours);
        // The tracking branch goes first, and if that fails the local branch is left alone. A
        // checked-out or absent local branch needs no deletion and counts as done.
        bool done = gUpstreamDelete(remote->repository, remote->name, name) &&
                    (current || !gBranchExists(remote->repository, name) ||
                     gBranchDelete(remote->repository, name));
        reportBranch(remote, done, name);
        // One failure makes the result false, but the remaining branches are still tried.
        pruned = pruned && done;
    }
    return pruned;
}

} // namespace

gRemoteHeadList *gHttpRemoteListHeads(gRemote *remote, gPathSpec *spec)
{
    if (!remote) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    xJsonPtr entries(gHttpRemoteGetList(remote, L"refs", nullptr));
    // Without entries no list is made, so the loop is skipped and the failure is reported once,
    // after it.
    xHeadListPtr heads(entries ? gRemoteHeadListNew() : nullptr);
    // Testing heads in the condition ends the loop as soon as an error has dropped the list.
    for (uint64_t i = 0; heads && i < gJsonArraySize(entries.get()); ++i) {
        const gJson *entry = gJsonArrayAt(entries.get(), i);
        gRemoteHead *head = headOf(entry);
        if (!head) {
            xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
            // One unreadable entry rejects the whole listing, so that a caller does not take a
            // shortened list for a complete one.
            heads.reset();
        } else if (spec && !gPathSpecMatched(spec, head->name)) {
            gRemoteHeadFree(head);
        } else if (!gRemoteHeadListPush(heads.get(), head)) {
            // The head is not freed here because gRemoteHeadListPush has already done so on
            // failure.
            heads.reset();
        }
    }
    if (!heads)
        xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToFetchHeads");
    return heads.release();
}

// Works in two passes over the entries: the first gathers the ids of the tags and their targets,
// the second loads each tag from the repository. The download between them must succeed first,
// since gTagByid looks in the local repository.
gTagList *gHttpRemoteListTags(gRemote *remote, gPathSpec *spec)
{
    if (!remote) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    xJsonPtr entries(gHttpRemoteGetList(remote, L"tags", nullptr));
    // Tag and target ids share one list, so a single download call covers all entries.
    xOidListPtr objects(gOidListNew());
    if (!entries || !objects) {
        xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToFetchTags");
        return nullptr;
    }
    uint64_t count = gJsonArraySize(entries.get());
    for (uint64_t i = 0; i < count; ++i) {
        gOid id, target;
        const gJson *entry = gJsonArrayAt(entries.get(), i);
        if (!xHttpRemoteId(&id, entry, L"id") || !xHttpRemoteId(&target, entry, L"target")) {
            xHttpRemoteWrongData(__LINE__, L"odb.eFailedToFetchTags");
            xHttpRemoteFailed(remote, __LINE__, nullptr);
            return nullptr;
        }
        gOidListPush(objects.get(), &id);
        gOidListPush(objects.get(), &target);
    }
    xTagListPtr tags(gRemoteDownloadPack(remote, objects.get()) ? gTagListNew() : nullptr);
    for (uint64_t i = 0; tags && i < count; ++i) {
        gOid id;
        // The result needs no check: the first pass returned early unless this same id could be
        // read.
        xHttpRemoteId(&id, gJsonArrayAt(entries.get(), i), L"id");
        xTagPtr tag(gTagByid(remote->repository, &id));
        if (!tag)
            tags.reset();
        else if ((!spec || gPathSpecMatched(spec, gTagName(tag.get()))) &&
                 !gTagListUpsertTheirs(tags.get(), tag.get()))
            tags.reset();
    }
    if (!tags)
        xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToFetchTags");
    return tags.release();
}

// Resolves a name to ids on the server, downloads the tag object and its target, then loads the
// tag from the local repository. The caller owns the result.
gTag *gHttpRemoteGetTag(gRemote *remote, const wchar_t *name)
{
    if (!remote || !name) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    xJsonPtr data(gHttpRemoteGetData(remote, routeOf(L"tags", name).c_str(), nullptr));
    if (!data) {
        xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToFetchTag_s", name);
        return nullptr;
    }
    gOid id, target;
    gTag *tag = nullptr;
    // The chain stops at the first failure and leaves tag null, so bad ids, failed downloads and a
    // failed lookup share one error path.
    if (xHttpRemoteId(&id, data.get(), L"id") && xHttpRemoteId(&target, data.get(), L"target") &&
        gRemoteDownloadObject(remote, &id) && gRemoteDownloadObject(remote, &target))
        tag = gTagByid(remote->repository, &id);
    if (!tag) {
        xHttpRemoteWrongData(__LINE__, L"net.eFailedToFetchTag_s", name);
        xHttpRemoteFailed(remote, __LINE__, nullptr);
    }
    return tag;
}

int gHttpRemoteTagExists(gRemote *remote, const wchar_t *name)
{
    if (!remote || !name) {
        X_INVALID_ARGS(kHttpRemoteSource);
        // The answer has three values, so bad arguments must not look like 0, which means the
        // server has no such tag.
        return -1;
    }
    return xHttpRemoteAsk(remote, gHttpGet, routeOf(L"tags", name).c_str(), L"net.eFailedToFetchObject");
}

// Has the server create the tag, then fetches it by name, so the tag returned is the one loaded
// from the local repository after its objects were downloaded.
gTag *gHttpRemoteCreateTag(gRemote *remote, const wchar_t *name, const gOid *target, const wchar_t *tagger,
                           const wchar_t *message, const gTime *time, uint8_t force)
{
    if (!remote || !name || !target || !message) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return nullptr;
    }
    xJsonPtr body(gJsonNew(gJsonTObject));
    bool made = body && gJsonPathSetString(body.get(), L"query.name", name) &&
                gJsonPathSetId(body.get(), L"query.target", target) &&
                gJsonPathSetString(body.get(), L"query.tagger", tagger ? tagger : L"") &&
                gJsonPathSetString(body.get(), L"query.message", message) &&
                gJsonPathSetBool(body.get(), L"query.force", force) &&
                (!time || gJsonPathSetTime(body.get(), L"query.time", *time));
    if (!made || !gHttpRemotePostJson(remote, L"tags", kJsonType, body.get())) {
        xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToCreateTag_s", name);
        return nullptr;
    }
    return gHttpRemoteGetTag(remote, name);
}

bool gHttpRemoteDeleteTag(gRemote *remote, const wchar_t *name)
{
    if (!remote || !name)
        return X_INVALID_ARGS(kHttpRemoteSource);
    // xHttpRemoteOops always returns false, so the expression is true for a deletion and otherwise
    // reports the error and gives false.
    return gHttpRemoteDelete(remote, routeOf(L"tags", name).c_str(), nullptr) ||
           xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToDeleteTag_s", name);
}

// Writes each listed branch that matches the spec as a tracking branch and, with pruneFlag,
// removes those the server no longer lists. False may still mean that some branches were updated.
bool gHttpRemoteFetchBranches(gRemote *remote, gPathSpec *spec, uint8_t pruneFlag, uint8_t force)
{
    if (!remote)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xJsonPtr entries(gHttpRemoteGetList(remote, L"branches", nullptr));
    if (!entries)
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToFetchBranches");
    // The list is taken before the loop writes branches, and under the same spec, so pruning stays
    // within what the caller selected. It remains null when no pruning was asked for.
    xBranchListPtr local(pruneFlag ? gBranchListPublic(remote->repository, spec, false) : nullptr);
    if (pruneFlag && !local)
        return xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToFetchBranches");
    bool fetched = true;
    bool everyNameRead = true;
    std::set<std::wstring> served;
    for (uint64_t i = 0; i < gJsonArraySize(entries.get()); ++i) {
        gJson *entry = gJsonArrayAt(entries.get(), i);
        const wchar_t *name = branchName(entry);
        if (!name) {
            // A nameless entry fails the fetch and also blocks pruning. Given "main" and an entry
            // whose name is the number 7, main is still fetched, nothing is pruned and the result
            // is false.
            fetched = everyNameRead = false;
            continue;
        }
        // Names are recorded before the spec is applied and before the fetch can fail, so a branch
        // the server still has is not pruned because its update went wrong.
        served.insert(lower(name));
        if (spec && !gPathSpecMatched(spec, name))
            continue;
        gOid target;
        bool ok = true;
        // An entry whose target.value is no id skips the commit step and goes straight to
        // gBranchJsonIn with ok still true.
        if (xHttpRemoteId(&target, entry, L"target.value")) {
            // What counts is whether a commit was reached; the object itself is released at the
            // end of this block. If it was not, the branch is not written.
            xObjectPtr commit(gRemotePeelObject(remote, &target, gOTypeCommit));
            ok = commit != nullptr;
        }
        if (!ok || !gBranchJsonIn(remote->repository, remote->name, entry, force)) {
            gNotifyAction(remote->notify, xMessageText(L"action.sFailed"), L"%s",
                          xMessageFormat(L"odb.eFailedToFetchBranch_s", name));
            // The failure is remembered and the loop goes on, so one bad branch does not hold back
            // the others.
            fetched = false;
        }
    }
    // A branch whose name could not be read may be one of ours: pruning
    // against that list would drop its tracking branch and settings.
    if (local && (!everyNameRead || !prune(remote, local.get(), served)))
        fetched = false;
    return fetched || xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToFetchBranches");
}

int gHttpRemoteBranchExists(gRemote *remote, const wchar_t *name)
{
    if (!remote || !name) {
        X_INVALID_ARGS(kHttpRemoteSource);
        return -1;
    }
    int exists = xHttpRemoteAsk(remote, gHttpGet, routeOf(L"branches", name).c_str(), L"odb.eFailedToFetchBranch_s");
    // Only -1 is reported as an error; a branch the server does not have gives a plain 0.
    if (exists < 0)
        xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToFetchBranch_s", name);
    return exists;
}

// Creates the branch on the server first and then writes the tracking branch from the server's
// reply, not from the arguments. If that second step fails, the result is false although the
// server has the branch.
bool gHttpRemoteCreateBranch(gRemote *remote, const wchar_t *name, const gOid *target, uint8_t force)
{
    if (!remote || !name || !target)
        return X_INVALID_ARGS(kHttpRemoteSource);
    xJsonPtr body(gJsonNew(gJsonTObject));
    bool made = body && gJsonPathSetString(body.get(), L"query.name", name) &&
                gJsonPathSetBool(body.get(), L"query.force", force) &&
                gJsonPathSetString(body.get(), L"query.target.type", L"direct") &&
                gJsonPathSetId(body.get(), L"query.target.value", target);
    // A body that could not be built sends nothing and ends in the same failure as a lost reply.
    gStream *reply = made ? gHttpRemotePostJson(remote, L"branches", kJsonType, body.get()) : nullptr;
    if (!reply)
        return xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToPushBranch_s", name);
    xJsonPtr json(gJsonReadStream(reply));
    // The data node is part of json, so json must stay alive until gBranchJsonIn has read it.
    gJson *data = json ? gJsonPathGet(json.get(), L"data") : nullptr;
    if (!data) {
        xHttpRemoteWrongData(__LINE__, L"net.eWrongDataFromServer");
        return xHttpRemoteFailed(remote, __LINE__, nullptr);
    }
    // Force is true here whatever the caller passed: that flag was for the server, which has
    // accepted, and the tracking branch has to follow its answer.
    return gBranchJsonIn(remote->repository, remote->name, data, true) ||
           xHttpRemoteFailed(remote, __LINE__, L"odb.eFailedToPushBranch_s", name);
}

bool gHttpRemoteDeleteBranch(gRemote *remote, const wchar_t *name)
{
    if (!remote || !name)
        return X_INVALID_ARGS(kHttpRemoteSource);
    // This removes the branch on the server alone. The tracking branch stays until
    // gHttpRemoteFetchBranches runs with pruneFlag.
    return gHttpRemoteDelete(remote, routeOf(L"branches", name).c_str(), nullptr) ||
           xHttpRemoteOops(remote, __LINE__, L"odb.eFailedToDeleteBranch_s", name);
}
