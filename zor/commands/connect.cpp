// Connecting a working directory, checking a project out into one, and
// rebuilding a connection's status tree on request.
#include "commands/adapter.h"
#include "commands/cache.h"
#include "commands/connection.h"
#include "commands/node.h"
#include "zor/checkout.h"
#include "zor/command.h"
#include "zor/shell.h"

namespace {

// A connection on the repository of the directory, cached under its text
// in place of any other and loaded; false when the repository does not open.
bool connect(const wchar_t *workdir)
{
    gRepository *repository = gShellOpen(workdir);
    if (!repository)
        return false;
    auto connection = std::make_unique<gCommandConnection>();
    connection->repository = repository;
    connection->root = xNodeRoot(workdir);
    return xCommandReload(xCommandCacheInsert(workdir, std::move(connection)));
}

} // namespace

bool gCommandConnect(const wchar_t *workdir)
{
    if (!workdir)
        return false;
    return xCommandLookup(workdir) || connect(workdir);
}

bool gCommandBuild(const wchar_t *workdir, const wchar_t *url, const wchar_t *branch, const gOid *revision,
                   gNotify *notify)
{
    gCheckoutOpts *options = gCheckoutOptsNew();
    if (!options)
        return false;
    xNotifyAdapter adapter;
    gCheckoutOptsSetNotify(options, xNotifyAdapterInit(&adapter, notify));
    bool checkedOut = gShellCheckout(url, workdir, branch, revision, options);
    gCheckoutOptsFree(options);
    if (checkedOut) {
        xCommandCacheRemove(workdir);
        connect(workdir);
    }
    return checkedOut;
}

void gCommandDisconnect(const wchar_t *workdir)
{
    xCommandCacheRemove(workdir);
}

bool gCommandReload(const wchar_t *workdir, const wchar_t *path, int32_t)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return false;
    if (path && path[0] && !xNodeFind(connection->root.get(), path))
        return false;
    return xCommandReload(connection);
}
