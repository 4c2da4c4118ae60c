// Making a folder of the working copy: the folder with its placeholder file,
// staged together with whatever already lies below it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "commands/connection.h"
#include "commands/gitkeep.h"
#include "objects/index.h"
#include "common/failure.h"
#include "objects/workdir.h"
#include "objects/message.h"
#include "zor/command.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/shell.h"

namespace {

const wchar_t kSource[] = L"commands/mkdir";

// What git-style trees need to keep an otherwise empty folder.
const char kPlaceholderText[] = "# Ignore everything in this directory\n*\n# Except this file !.gitkeep";

// Reads errno, so it has to be called straight after the failing step. It returns false for
// callers to pass on.
bool cannotCreate(const wchar_t *folder)
{
    gRaiseStdErr(errno ? errno : EIO, xMessageText(L"sys.eCannotCreateDir_s"), folder);
    X_LOG_FAILURE(kSource);
    return false;
}

} // namespace

bool gCommandMkdir(const wchar_t *workdir, const wchar_t *folder)
{
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return false;
    if (!folder)
        return X_INVALID_ARGS(kSource);
    gRepository *repository = connection->repository;
    if (!xWorkdirPathInside(repository, folder))
        return false;
    std::wstring full = std::wstring(gRepositoryWorkdir(repository)) + folder;
    if (full.size() >= G_PATH_MAX)
        return false;
    // xGitkeepPlaceholder adds the file name just to paths ending in "/". Without the slash it
    // would return the folder's own path, and the open below would be aimed at the folder.
    if (full.back() != L'/')
        full += L'/';
    // Cleared so that a failure which sets no errno is reported as EIO and not with a stale code
    // from earlier work.
    errno = 0;
    if (!gPathDirExists(full.c_str()) && !gDirMake(full.c_str(), true))
        return cannotCreate(folder);
    std::wstring placeholder = xGitkeepPlaceholder(full.c_str());
    // Checked again because the placeholder name made the path eight characters longer.
    if (placeholder.size() >= G_PATH_MAX)
        return false;
    FILE *file = gFileOpen(placeholder.c_str(), L"w+");
    if (!file)
        return cannotCreate(folder);
    size_t length = std::strlen(kPlaceholderText);
    // The file is closed even after a short write, as the close stands first in the condition
    // below. A failed close counts as a failed write, since buffered data may be lost there.
    bool written = gFileWrite(file, kPlaceholderText, length) == length;
    if (!gFileClose(file) || !written)
        return cannotCreate(folder);
    if (std::wcslen(folder) + std::wcslen(kGitkeep) >= G_PATH_MAX)
        return false;
    // The folder itself is given, with placeholders off. Turning it into its placeholder path
    // would narrow the spec to that one file and leave out what already lies in the folder.
    gPathSpec *spec = xCommandExactSpec(1, &folder, false, nullptr);
    bool added = spec && xIndexStage(repository, spec);
    gPathSpecFree(spec);
    return added;
}
