// The JSON form in which branches travel between client and server.
#include "objects/branch.h"

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/uri.h"

namespace {

// Turns a branch into a JSON object, and reads such an object back into a reference. On the way
// out the kind of reference decides whether target.value holds a reference name or an object id;
// on the way in target.type makes that choice. Reading uses just name, target.type and
// target.value, and its remote argument decides between a local and a remote-tracking branch.
void logged(uint64_t line)
{
    xLogFailure(kBranchSource, line);
}

// Answers true when the field is absent, with the error already raised, given its reason and
// logged under the caller's line, so that the caller has only to return.
bool missing(const wchar_t *text, const wchar_t *field, uint64_t line)
{
    if (text)
        return false;
    gRaiseInvalidArgs(nullptr);
    gSetErrorReason(L"%s", xMessageFormat(L"srv.eFieldRequired_s", field));
    logged(line);
    return true;
}

// The result is false so that gBranchJsonIn can return the call itself.
bool invalidTarget(uint64_t line)
{
    gRaiseInvalidArgs(nullptr);
    gSetErrorReason(L"%s", xMessageFormat(L"srv.eFieldInvalid_s", L"target.value"));
    logged(line);
    return false;
}

} // namespace

gJson *gBranchJsonOut(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gReference *reference = gBranchReference(branch);
    if (!reference)
        return nullptr;
    gRepository *repository = gBranchOwner(branch);
    gJson *json = gJsonNew(gJsonTObject);
    wchar_t url[G_PATH_MAX];
    const wchar_t *name = gBranchName(branch);
    const wchar_t *base = gRepositoryUrl(repository);
    // The first setter that fails stops the chain, and ok then skips the target and the url as
    // well. The half-filled object is released at the one check further down.
    bool ok = json && name && gJsonPathSetString(json, L"owner", gRepositoryOwner(repository)) &&
              gJsonPathSetString(json, L"repo", gRepositoryName(repository)) &&
              gJsonPathSetString(json, L"type", L"branch") && gJsonPathSetString(json, L"name", name) &&
              gJsonPathSetString(json, L"target.type", gReftypeName(gReferenceType(reference)));
    if (ok && gReferenceIsSymbolic(reference))
        ok = gJsonPathSetString(json, L"target.value", gReferenceSymbolic(reference));
    else if (ok)
        ok = gJsonPathSetId(json, L"target.value", gReferenceTarget(reference));
    ok = ok && gUrlBuild(url, base ? base : L"", L"branches", name, NULL) && gJsonPathSetString(json, L"url", url);
    gReferenceFree(reference);
    if (!ok) {
        logged(__LINE__);
        gJsonFree(json);
        return nullptr;
    }
    return json;
}

bool gBranchJsonIn(gRepository *repository, const wchar_t *remote, gJson *json, bool force)
{
    if (!repository || !json) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    const wchar_t *name = gJsonPathGetString(json, L"name");
    if (missing(name, L"name", __LINE__))
        return false;
    const wchar_t *type = gJsonPathGetString(json, L"target.type");
    if (missing(type, L"target.type", __LINE__))
        return false;
    const wchar_t *value = gJsonPathGetString(json, L"target.value");
    if (missing(value, L"target", __LINE__))
        return false;
    wchar_t full[G_PATH_MAX];
    // With remote origin and name dev this gives refs/remotes/origin/dev; without a remote it
    // gives refs/heads/dev.
    if (remote)
        gSnprintfW(full, G_PATH_MAX, L"refs/remotes/%s/%s", remote, name);
    else
        gSnprintfW(full, G_PATH_MAX, L"refs/heads/%s", name);
    gReference *created = nullptr;
    // A type other than symbolic is taken to mean an object id, so a value that does not parse as
    // an id is refused below.
    if (gStrcasesameW(type, L"symbolic")) {
        created = gReferenceSymlink(repository, full, value, force);
    } else {
        gOid id;
        // Only a remote-tracking branch may point at an object not yet here.
        if (!gOidFromStr(&id, value) || (!remote && !gObjectExists(repository, &id)))
            return invalidTarget(__LINE__);
        created = gReferenceCreate(repository, full, &id, force);
    }
    if (!created) {
        logged(__LINE__);
        return false;
    }
    // Only the reference in the repository was wanted, so its handle goes at once.
    gReferenceFree(created);
    return true;
}
