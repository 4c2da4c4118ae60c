// Staging the working files a path spec selects, with progress, and the
// copy check that gives a copied drawing a table of its own.
#include "objects/index.h"

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/message.h"
#include "objects/pathspec.h"
#include "zor/compare.h"
#include "zor/error.h"
#include "zor/notify.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/index";

struct AddContext {
    gRepository *repository;
    gNotify *notify;
};

// A drawing whose table names another file is a copy and must not share
// that table's records.
void checkFile(const wchar_t *full)
{
    if (gDrawingDetect(nullptr, full))
        gDrawingConfirmTableBackwardRef(full);
}

int addOne(const char *path, const char *, void *payload)
{
    AddContext *context = (AddContext *)payload;
    const wchar_t *wide = gStrfromutf8(path);
    wchar_t full[G_PATH_MAX];
    if (!wide || !gPathBuild(full, gRepositoryWorkdir(context->repository), wide, nullptr))
        return -1;
    if (!gPathExists(full)) {
        gNotifyAction(context->notify, xMessageText(L"action.sSkipped"), L"%s", wide);
        return 1;
    }
    checkFile(full);
    gNotifyAction(context->notify, xMessageText(L"action.sAdded"), L"%s", wide);
    return 0;
}

} // namespace

bool gIndexAdd(gIndex *index, gPathSpec *spec)
{
    if (!index || !index->repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const git_strarray *patterns = xPathSpecStrings(spec);
    if (!patterns || !patterns->count) {
        gRaiseNotFound(nullptr);
        return false;
    }
    AddContext context{index->repository, gPathSpecNotify(spec)};
    gNotifyStart(context.notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sAdd"));
    unsigned int flags = gPathSpecIsOn(spec, gPathSpecExactPath) ? GIT_INDEX_ADD_DISABLE_PATHSPEC_MATCH : 0;
    int rc = git_index_add_all(index->git, patterns, flags, addOne, &context);
    if (rc < 0) {
        gRaiseGitErr(rc, L"%s", xMessageText(L"action.sAborted"));
        gNotifyAbort(context.notify, L"%s", gErrorDetail());
        return false;
    }
    gNotifyDone(context.notify, L"%s", xMessageText(L"action.sDone"));
    return true;
}
