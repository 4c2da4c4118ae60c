// Temporary file names and temporary files.
#include "zor/file.h"

#include <unistd.h>
#include "system/io.h"
#include "system/path.h"
#include "zor/oid.h"

bool gPathTmpnam(wchar_t *dst, const wchar_t *folder)
{
    if (!dst)
        return false;
    // Taken from the environment once, so that every name of the process
    // lands in one folder.
    static const std::wstring temporary = [] {
        wchar_t path[G_PATH_MAX];
        return gPathGetTemp(path) ? std::wstring(path) : std::wstring(L"/tmp/");
    }();
    gOid id;
    if (!gOidRand(&id))
        return false;
    gPathCopy(dst, folder ? folder : temporary.c_str());
    return gPathAppend(dst, gOidToStr(&id));
}

FILE *gFileTemp(void)
{
    wchar_t path[G_PATH_MAX];
    if (!gPathTmpnam(path, NULL))
        return NULL;
    FILE *file = gFileOpen(path, L"w+b");
    // Unlinked at once: the bytes go away with the last close, also when the
    // process dies.
    if (file)
        xIoUnlink(xPathNarrow(path).c_str());
    return file;
}
