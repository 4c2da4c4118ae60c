// The remote record: construction on a repository's "origin", the
// anonymous remote on a scratch repository, accessors and reports.
#include "remote/remote.h"

#include <git2.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "objects/repository.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/notify.h"
#include "zor/path.h"
#include "zor/strings.h"

// Manages the gRemote record that the remote operations take as their first argument. gRemoteCtor
// fills the shared part from the repository's "origin", klass leads to the concrete remote's
// close, and gRemoteDtor releases what the record holds. The object database and the rights are
// opened on first request by their accessors and then kept in the record. The repository is only
// borrowed, except by an anonymous remote, which owns its scratch repository together with the
// folder.
const wchar_t kRemoteSource[] = L"remote/remote";

namespace {

bool failV(uint64_t line, const wchar_t *key, va_list args)
{
    xLogFailure(kRemoteSource, line);
    // With a null key the message raised before stays in the record; the log entry is written
    // either way.
    if (key)
        gSetErrorMsg(L"%s", xMessageFormatV(key, args));
    return false;
}

} // namespace

bool xRemoteFail(uint64_t line, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    failV(line, key, args);
    va_end(args);
    return false;
}

// The notify is told last, so that it shows the message set from the key. A null remote is
// accepted, as gRemoteNotify then gives null.
bool xRemoteFailReported(gRemote *remote, uint64_t line, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    failV(line, key, args);
    va_end(args);
    gNotifyError(gRemoteNotify(remote), L"%s", gErrorDetail());
    return false;
}

bool xRemoteMayProcessRefs(gRemote *remote)
{
    gAuthdb *rights = gRemoteAuthdb(remote);
    // Rights that cannot be opened count as a refusal, the same as rights that do not allow it.
    if (rights && gAuthAllowProcessRef(rights))
        return true;
    gRaisePermissionDenied(L"%s", xMessageText(L"srv.eUnauthorisedAction"));
    X_LOG_FAILURE(kRemoteSource);
    return false;
}

bool gRemoteCtor(gRemote *remote, const gRemoteClass *klass, gRepository *repository)
{
    if (!remote)
        return X_INVALID_ARGS(kRemoteSource);
    // Clearing comes before the other checks, so a record that fails them holds null pointers and
    // not leftovers.
    std::memset(remote, 0, sizeof *remote);
    if (!klass || !repository)
        return X_INVALID_ARGS(kRemoteSource);
    remote->klass = klass;
    remote->repository = repository;
    // In milliseconds, so 30 seconds until gRemoteSetTimeout changes it.
    remote->timeout = 30000;
    int rc = git_remote_lookup(&remote->git, xRepositoryGit(repository), "origin");
    if (rc < 0) {
        gRaiseGitErr(rc, L"%s", xMessageText(L"odb.eNoRemoteSpecified"));
        remote->git = nullptr;
        return xRemoteFail(__LINE__, nullptr);
    }
    const char *url = git_remote_url(remote->git);
    remote->name = gStrdupW(gStrfromutf8(git_remote_name(remote->git)));
    // A remote may have no URL; it is stored as an empty string so that null can mean a failed
    // allocation in the test below.
    remote->url = gStrdupW(gStrfromutf8(url ? url : ""));
    if (!remote->name || !remote->url) {
        // Frees whichever of the two copies was made, along with the git handle. The repository is
        // left alone, because anonymous is still false.
        gRemoteDtor(remote);
        remote->klass = klass;
        X_NO_MEMORY(kRemoteSource);
        return false;
    }
    return true;
}

void gRemoteDtor(gRemote *remote)
{
    if (!remote)
        return;
    // The class is saved over the clearing at the end, so the record still knows its kind
    // afterwards.
    const gRemoteClass *klass = remote->klass;
    git_remote_free(remote->git);
    // Both handles were opened on the repository and have to go before it does in the anonymous
    // case.
    gOdbFree(remote->odb);
    gAuthdbFree(remote->authdb);
    gFree(remote->name);
    gFree(remote->url);
    if (remote->anonymous && remote->repository) {
        // The folder is named by the repository, which goes first.
        const wchar_t *workdir = gRepositoryWorkdir(remote->repository);
        std::wstring folder = workdir ? workdir : L"";
        gRepositoryFree(remote->repository);
        if (!folder.empty())
            gDirRemove(folder.c_str(), true, true);
    }
    std::memset(remote, 0, sizeof *remote);
    remote->klass = klass;
}

// Leaves the repository in the caller's hands, who must keep it open as long as the remote is in
// use.
gRemote *gRemoteOpen(gRepository *repository, gNotify *notify)
{
    gRemote *remote = gHttpRemoteOpen(repository);
    if (remote)
        remote->notify = notify;
    return remote;
}

void gRemoteClose(gRemote *remote)
{
    if (remote && remote->klass && remote->klass->close)
        remote->klass->close(remote);
}

gRemote *gRemoteCreate(gRepository *repository, const wchar_t *url)
{
    if (!repository || !url) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    git_remote *created = nullptr;
    int rc = git_remote_create(&created, xRepositoryGit(repository), "origin", gStrtoutf8(url));
    // This handle is not kept: gRemoteOpen looks "origin" up again by name. Creating fails if the
    // repository already has a remote of that name.
    git_remote_free(created);
    if (xGitFailed(rc)) {
        X_LOG_FAILURE(kRemoteSource);
        return nullptr;
    }
    return gRemoteOpen(repository, nullptr);
}

// Works on a new repository in a temporary folder, for talking to a server without a local
// project. Closing the remote has to reach gRemoteDtor, which removes both.
gRemote *gRemoteAnonymous(const wchar_t *url, gNotify *notify)
{
    if (!url) {
        X_INVALID_ARGS(kRemoteSource);
        return nullptr;
    }
    wchar_t folder[G_PATH_MAX];
    if (!gPathTmpnam(folder, nullptr))
        return nullptr;
    gRepository *repository = gRepositoryInit(folder, false);
    gRemote *remote = repository ? gRemoteCreate(repository, url) : nullptr;
    if (!remote) {
        // The repository is closed before its folder is removed, as open files could keep the
        // folder from being deleted.
        gRepositoryFree(repository);
        gDirRemove(folder, true, true);
        return nullptr;
    }
    remote->notify = notify;
    // Set last, because it hands the repository and the folder over to gRemoteDtor; until here the
    // failure branch above cleans them up.
    remote->anonymous = true;
    return remote;
}

bool gRemoteRedirectAnonymous(gRemote *remote, const wchar_t *url)
{
    if (!remote || !url || !remote->anonymous)
        return X_INVALID_ARGS(kRemoteSource);
    wchar_t *copy = gStrdupW(url);
    // The copy is made before the repository is changed, so a lack of memory leaves both on the
    // old URL. Later HTTP requests build their URLs from the new one.
    if (!copy || !gRepositorySetUrl(remote->repository, url)) {
        gFree(copy);
        return false;
    }
    gFree(remote->url);
    remote->url = copy;
    return true;
}

gRepository *gRemoteOwner(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return nullptr;
    return remote->repository;
}

gOdb *gRemoteOdb(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return nullptr;
    // Opened once and then shared; the remote owns it, so callers must not free it. After a failed
    // open the field stays null and the next call tries again.
    if (!remote->odb)
        remote->odb = gOdbOpen(remote->repository);
    return remote->odb;
}

gAuthdb *gRemoteAuthdb(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return nullptr;
    if (!remote->authdb && !(remote->authdb = gAuthdbOpen(remote->repository)))
        X_LOG_FAILURE(kRemoteSource);
    return remote->authdb;
}

const wchar_t *gRemoteUrl(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return nullptr;
    return remote->url;
}

const wchar_t *gRemoteName(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return nullptr;
    return remote->name;
}

int32_t gRemoteTimeout(gRemote *remote)
{
    if (X_MISSING(remote, kRemoteSource))
        return 0;
    return remote->timeout;
}

bool gRemoteSetTimeout(gRemote *remote, int32_t milliseconds)
{
    if (!remote)
        return X_INVALID_ARGS(kRemoteSource);
    // The value is stored without a range check and is used by the next gHttpRemoteConnect.
    remote->timeout = milliseconds;
    return true;
}

gNotify *gRemoteNotify(gRemote *remote)
{
    // Gives null for a null remote without raising or logging, because the failure helpers call it
    // while they report another error.
    return remote ? remote->notify : nullptr;
}

bool gRemoteSetNotify(gRemote *remote, gNotify *notify)
{
    if (!remote)
        return false;
    remote->notify = notify;
    return true;
}

void gRemoteOops(gRemote *remote, const wchar_t *format, ...)
{
    if (!remote || !remote->notify)
        return;
    // Starts out empty, so a null format still sends a notice, with no text.
    wchar_t text[G_ERROR_TEXT_MAX] = L"";
    if (format) {
        va_list args;
        va_start(args, format);
        gVsnprintfW(text, G_ERROR_TEXT_MAX - 1, format, args);
        va_end(args);
        // Makes sure that a text cut at the limit is still terminated.
        text[G_ERROR_TEXT_MAX - 1] = 0;
    }
    // The finished text goes in as an argument and not as the format, so a percent sign in it is
    // shown as it is.
    gNotifyOops(remote->notify, L"%s", text);
}
