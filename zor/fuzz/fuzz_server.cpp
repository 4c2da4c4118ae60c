/*
 * Sets up one HTTP server over a temporary folder and keeps a small repository in it for the
 * inputs to work on. The server is made on first use and shared for the rest of the process. The
 * refresh asks for that server itself, so either function may be called first, and it takes the
 * folder of the repositories from the server's configuration. A setup step that fails aborts the
 * process, so that no input runs against a half-made server.
 */
#include "fuzz_server.h"

#include "network/http/repositories.h"

#include <cstdlib>
#include <string>

#include "fixtures/granting_rights.h"
#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/drawing.h"
#include "zor/file.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/table.h"
#include "zor/tag.h"
#include "zor/tree.h"

namespace {

// A writable array, because mkdtemp replaces the X's in place. xRemoveScratch later reads the
// final name from it.
char gScratch[] = "/tmp/zor-http-fuzz-XXXXXX";
const unsigned kRefreshEvery = 256;

// Widens byte by byte, which fits only ASCII text such as the scratch path.
std::wstring Wide(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

void xRemoveScratch()
{
    gDirRemove(Wide(gScratch).c_str(), true, true);
}

// ann/plan: master with a drawing, a folder marker and a file, a tag, a
// side branch and a table.
void xMakeRepository(const std::wstring &repos)
{
    std::wstring folder = repos + L"/ann/plan";
    gDirRemove(folder.c_str(), true, true);
    gRepository *repository = gRepositoryInit(folder.c_str(), true);
    if (!repository)
        abort();
    gTreeBuilder *builder = gTreeBuilderNew(repository, nullptr);
    for (const wchar_t *path : {L"docs/a.dwx", L"docs/.gitkeep", L"top.txt"}) {
        gBlob *blob = gBlobCreate(repository, path, 8);
        if (!blob || !gTreeBuilderInsert(builder, path, gBlobId(blob)))
            abort();
        gBlobFree(blob);
    }
    gTree *tree = gTreeBuilderWrite(builder, repository);
    // Each object is made only if the one it needs exists, so a failed tree or commit leaves tag
    // null and the single check below catches it.
    gCommit *commit = tree ? gCommitCreate(repository, L"refs/heads/master", L"fuzz", L"first", tree) : nullptr;
    gTag *tag = commit ? gTagCreate(repository, L"v1", commit, L"fuzz", L"tag", nullptr, true) : nullptr;
    // A fixed id gives the table the same name after each rebuild, so an input that names it keeps
    // its meaning.
    gOid id;
    gTable *table =
        gOidFromStr(&id, L"00112233445566778899aabbccddeeff00112233") ? gTableByid(repository, &id) : nullptr;
    gSlice *key = gSliceNew("k", 1);
    gBranch *side = commit ? gBranchCreate(repository, L"side", commit, true) : nullptr;
    if (!tag || !table || !side || !gTablePut(table, key, key))
        abort();
    gBranchFree(side);
    gSliceFree(key);
    gTableFree(table);
    gTagFree(tag);
    gCommitFree(commit);
    gTreeFree(tree);
    gTreeBuilderFree(builder);
    gRepositoryFree(repository);
}

} // namespace

gHttpServer *xFuzzServer()
{
    static gHttpServer *server = [] {
        const char *folder = mkdtemp(gScratch);
        // The order counts: the folder must have its real name before its removal is registered
        // for exit.
        if (!folder || atexit(xRemoveScratch) != 0 || !gGlobalInit(nullptr, nullptr))
            abort();
        // The folder is pasted in without JSON escaping, which works because its name has only
        // slashes, hyphens, letters and digits.
        std::string text = std::string("{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\"},\"path\":{\"root\":\"") +
                           folder + "\"}}";
        gJson *configuration = gJsonReadTextual(Wide(text).c_str());
        gServer *made = configuration ? gHttpServerNew(configuration, L"http") : nullptr;
        gJsonFree(configuration);
        if (!made)
            abort();
        made->rights = xGrantingRights(L"fuzz");
        return reinterpret_cast<gHttpServer *>(made);
    }();
    return server;
}

void xFuzzServerRefresh()
{
    static unsigned inputs = 0;
    gHttpServer *server = xFuzzServer();
    std::wstring repos = gJsonPathGetString(gHttpServerConfig(server), L"path.repos");
    // The counter starts at 0, so the first call builds the repository, and so do calls 257, 513
    // and so on. It advances even when a missing folder forces the rebuild.
    if (inputs++ % kRefreshEvery != 0 && gPathDirExists((repos + L"/ann/plan").c_str()))
        return;
    // The repositories go behind the server's back: its open ones are
    // closed first.
    xRepositoryForget(repos.c_str());
    // Clears the whole folder, so that repositories added by inputs go too.
    gDirRemove(repos.c_str(), true, true);
    gDirMake(repos.c_str(), true);
    xMakeRepository(repos);
}
