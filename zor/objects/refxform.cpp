// Reference names translated through a remote's refspecs, and the
// references found under the translated names.
#include <git2.h>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/reference.h"
#include "zor/remote.h"
#include "zor/strings.h"

namespace {

// Maps branch names to their remote-tracking names and back by a remote's refspecs.
// gReferenceRemote and gReferenceBranch check the kind of reference, send its name through
// gRefnameXform to translate, and look the result up in the remote's repository. Destinations must
// hold G_PATH_MAX characters.
const wchar_t kSource[] = L"objects/reference";

bool startsWith(const wchar_t *name, const wchar_t *prefix)
{
    return name && wcsncmp(name, prefix, wcslen(prefix)) == 0;
}

bool translate(wchar_t *destination, git_remote *remote, const char *name, bool forwards)
{
    size_t count = git_remote_refspec_count(remote);
    for (size_t i = 0; i < count; ++i) {
        const git_refspec *spec = git_remote_get_refspec(remote, i);
        git_buf out = GIT_BUF_INIT;
        int rc = forwards ? git_refspec_transform(&out, spec, name) : git_refspec_rtransform(&out, spec, name);
        if (rc == 0) {
            // Converted before the buffer that holds the narrow text is disposed of.
            const wchar_t *wide = gStrfromutf8(out.ptr);
            git_buf_dispose(&out);
            if (!wide || wcslen(wide) >= G_PATH_MAX)
                return X_INVALID_ARGS(kSource);
            wcscpy(destination, wide);
            return true;
        }
        git_buf_dispose(&out);
    }
    return X_INVALID_ARGS(kSource);
}

// The flag picks the direction: true wants a local branch, false a remote-tracking one.
gReference *lookupTranslated(gRemote *remote, gReference *reference, bool local)
{
    if (!remote || !reference || !(local ? gReferenceIsBranch(reference) : gReferenceIsRemote(reference))) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    wchar_t name[G_PATH_MAX];
    bool translated = local ? gRefnameToRemote(name, remote, gReferenceName(reference))
                            : gRefnameToBranch(name, remote, gReferenceName(reference));
    if (!translated)
        return nullptr;
    gReference *found = gReferenceLookup(gRemoteOwner(remote), name);
    // A missing counterpart is an ordinary answer, so it returns null without a log entry.
    if (!found && gErrorClass() != gErrNotFound)
        X_LOG_FAILURE(kSource);
    return found;
}

} // namespace

bool gRefnameXform(wchar_t *destination, gRemote *remote, const wchar_t *name)
{
    if (!destination || !remote || !remote->git || !name)
        return X_INVALID_ARGS(kSource);
    bool forwards = startsWith(name, L"refs/heads/");
    // Names outside both namespaces, such as refs/tags/v1, pass unchanged; in place there is
    // nothing to copy.
    if (!forwards && !startsWith(name, L"refs/remotes/")) {
        if (destination != name)
            gSnprintfW(destination, G_PATH_MAX, L"%s", name);
        return true;
    }
    return translate(destination, remote->git, gStrtoutf8(name), forwards);
}

// Narrower than gRefnameXform: a name such as HEAD is refused instead of copied.
bool gRefnameToRemote(wchar_t *destination, gRemote *remote, const wchar_t *name)
{
    if (!startsWith(name, L"refs/heads/"))
        return X_INVALID_ARGS(kSource);
    return gRefnameXform(destination, remote, name);
}

bool gRefnameToBranch(wchar_t *destination, gRemote *remote, const wchar_t *name)
{
    if (!startsWith(name, L"refs/remotes/"))
        return X_INVALID_ARGS(kSource);
    return gRefnameXform(destination, remote, name);
}

gReference *gReferenceRemote(gRemote *remote, gReference *branch)
{
    return lookupTranslated(remote, branch, true);
}

gReference *gReferenceBranch(gRemote *remote, gReference *tracking)
{
    return lookupTranslated(remote, tracking, false);
}
