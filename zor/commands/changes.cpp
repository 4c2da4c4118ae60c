// The facade's index operations: staging, moving, removing, reverting and
// committing paths of a connected working copy. None of them reloads the
// status tree: the caller does, once its batch of commands is done.
// Staging keeps the index file as it is and journals the staged entries
// (xIndexStage): a folder staged file by file costs little more than the
// folder staged at once.
#include "commands/adapter.h"
#include "commands/connection.h"
#include "commands/gitkeep.h"
#include "objects/index.h"
#include "zor/command.h"
#include "zor/shell.h"

namespace {

// Runs the operation on the connection's repository with an exact path spec
// of the paths that carries the caller's notify table; false at once
// without a connection.
template <typename Operation>
bool withExactPaths(const wchar_t *workdir, size_t count, const wchar_t *const *paths, bool placeholders,
                    gNotify *notify, Operation operation)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return false;
    xNotifyAdapter adapter;
    gPathSpec *spec = xCommandExactSpec(count, paths, placeholders, xNotifyAdapterInit(&adapter, notify));
    bool done = spec && operation(connection->repository, spec);
    gPathSpecFree(spec);
    return done;
}

} // namespace

bool gCommandAdd(const wchar_t *workdir, const wchar_t *path)
{
    return withExactPaths(workdir, 1, &path, false, nullptr, xIndexStage);
}

bool gCommandMove(const wchar_t *workdir, const wchar_t *oldPath, const wchar_t *newPath)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    return connection && gShellMv(connection->repository, oldPath, newPath);
}

bool gCommandRm(const wchar_t *workdir, size_t count, const wchar_t *const *paths, gNotify *notify)
{
    return withExactPaths(workdir, count, paths, false, notify, gShellRm);
}

bool gCommandRevert(const wchar_t *workdir, size_t count, const wchar_t *const *paths, gNotify *notify)
{
    return withExactPaths(workdir, count, paths, true, notify, gShellRevertChanges);
}

bool gCommandCommit(const wchar_t *workdir, const wchar_t *author, const wchar_t *message, size_t count,
                    const wchar_t *const *paths, gNotify *notify)
{
    return withExactPaths(workdir, count, paths, true, notify, [author, message](gRepository *repository, gPathSpec *spec) {
        return gShellCommit(repository, spec, author, message);
    });
}
