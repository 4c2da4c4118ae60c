// Comparing two opened drawings of a working copy for the drawing exchange.
#include "commands/connection.h"
#include "zor/command.h"
#include "zor/compare.h"

bool gCommandCompare(const wchar_t *workdir, gDrawing *older, gDrawing *newer, gCommandDeltaFn callback, void *user)
{
    if (!callback)
        return false;
    gCommandConnection *connection = xCommandLookup(workdir);
    if (!connection)
        return false;
    gDwxDiff *diff = gDrawingCompare(connection->repository, older, newer, 0);
    if (!diff)
        return false;
    for (uint64_t i = 0, count = gDwxDiffCount(diff); i < count; ++i) {
        const gDwxDelta *delta = gDwxDiffDelta(diff, i);
        int32_t type = gDwxDeltaType(delta);
        // An added record has only its new key.
        const gDwxKey *key = type == gDwxDeltaAdded ? gDwxDeltaNewKey(delta) : gDwxDeltaOldKey(delta);
        callback(type, gDrawingKeyObject(key), user);
    }
    gDwxDiffFree(diff);
    return true;
}
