// The reading commands: history, the changes of one revision, what the
// server has newer, the rights on a path, and conflict analysis and
// resolution.
#include "commands/connection.h"
#include "commands/gitkeep.h"
#include "zor/authdb.h"
#include "zor/command.h"
#include "zor/diff.h"
#include "zor/shell.h"

namespace {

// Each entry with its placeholder paths shown as folders, until the
// callback or the cancel flag says stop.
void report(gDiffList *list, const bool *cancel, gCommandEntryFn callback, void *user)
{
    for (size_t i = 0, count = gDiffListLength(list); i < count; ++i) {
        if (cancel && *cancel)
            return;
        const gDiffEntry *entry = gDiffListEntry(list, i);
        std::wstring oldPath = xGitkeepStrip(gDiffEntryOldPath(entry));
        std::wstring newPath = xGitkeepStrip(gDiffEntryNewPath(entry));
        if (!callback(gDiffEntryStatus(entry), oldPath.c_str(), newPath.c_str(), user))
            return;
    }
}

// The lower layer's only question while it asks the server: the caller's
// cancel flag.
struct CancelQuestion {
    gNotify table; // first: the receiver the lower layer calls
    const bool *cancel;
};

} // namespace

gRevList *gCommandLog(const wchar_t *workdir, gRevSpec *query)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    return connection ? gShellLog(connection->repository, query) : nullptr;
}

void gCommandLogDiff(const wchar_t *workdir, gRevision *revision, gCommandEntryFn callback, void *user)
{
    if (!xCommandLookup(workdir) || !revision || !callback)
        return;
    gDiffList *changes = gRevisionChanges(revision);
    if (changes)
        report(changes, nullptr, callback, user);
}

void gCommandRefresh(const wchar_t *workdir, size_t count, const wchar_t *const *paths, const bool *cancel,
                     gCommandEntryFn callback, void *user)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection || !callback)
        return;
    CancelQuestion question{gNotify{}, cancel};
    question.table.isUsrbrk = [](gNotify *n) { return *reinterpret_cast<CancelQuestion *>(n)->cancel; };
    gPathSpec *spec = xCommandExactSpec(count, paths, false, cancel ? &question.table : nullptr);
    if (!spec)
        return;
    gDiffList *updates = gShellListUpdates(connection->repository, spec, 1);
    if (updates)
        report(updates, cancel, callback, user);
    gDiffListFree(updates);
    gPathSpecFree(spec);
}

int32_t gCommandPrivilege(const wchar_t *workdir, const wchar_t *path)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    gAuthdb *rights = connection ? gAuthdbOpen(connection->repository) : nullptr;
    if (!rights)
        return 0;
    int32_t mode = gAuthdbEntryMode(rights, path);
    gAuthdbFree(rights);
    return mode;
}

gConflictAnalysis *gCommandConflictAnalyze(const wchar_t *workdir, const wchar_t *path)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return nullptr;
    gPathSpec *pattern = gPathSpecNew(path, 0);
    gConflictAnalysis *analysis = pattern ? gShellConflict(connection->repository, pattern) : nullptr;
    gPathSpecFree(pattern);
    return analysis;
}

bool gCommandConflictResolve(const wchar_t *workdir, gConflictAnalysis *analysis)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    return connection && gShellResolve(connection->repository, analysis);
}
