/*
 * Starts and stops the library's modules for the whole process, counting the callers. The first
 * gGlobalInit runs a table of stages in order, and the last matching gGlobalCleanup undoes them;
 * calls in between only move the count. A spin guard is held throughout, so a second thread waits
 * until a running start or stop is complete. If a stage fails, what was started is undone and the
 * count goes back, so a later call can try again.
 */
#include "zor/global.h"

#include <atomic>
#include <clocale>
#include <exception>

#include <git2.h>

#include "zor/config.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/time.h"
#include "commands/cache.h"
#include "common/utf8.h"
#include "system/io.h"
#include "system/mutex.h"
#include "system/sys.h"

namespace {

std::atomic<int32_t> startCount{0};
std::atomic<int32_t> startGuard{0};

gMutex dictMutex;
bool dictMutexReady = false;
gConfig *dictionary = nullptr;

// The guard is not recursive: a stage that called gGlobalInit or gGlobalCleanup on the same thread
// would wait forever.
void takeGuard()
{
    int32_t expected = 0;
    while (!startGuard.compare_exchange_weak(expected, 1)) {
        // A failed exchange stores the value it found in expected, so it must be set back to 0 or
        // the next try could succeed against a held guard.
        expected = 0;
        gMilliSleep(0);
    }
}

void releaseGuard()
{
    startGuard.store(0);
}

bool xDictInit()
{
    dictMutexReady = gMutexInit(&dictMutex);
    if (!dictMutexReady)
        return false;
    dictionary = gConfigNew();
    return dictionary != nullptr;
}

// Also runs when xDictInit failed or was never reached, so the flag keeps an uninitialised mutex
// from being destroyed.
void xDictDeinit()
{
    gConfigFree(dictionary);
    dictionary = nullptr;
    if (dictMutexReady)
        gMutexDestroy(&dictMutex);
    dictMutexReady = false;
}

bool xEnvironInit()
{
    wchar_t bin[1024];
    if (!gPathGetBin(bin))
        return false;
    wchar_t confPath[1024];
    if (!gPathBuild(confPath, bin, L"zor.conf", nullptr))
        return false;
    wchar_t appData[1024];
    gJson *conf = gJsonReadFile(confPath);
    const wchar_t *configured = conf ? gJsonPathGetString(conf, L"appdata") : nullptr;
    // The configured string belongs to conf, so it is copied before conf is freed. Without a file
    // or an entry, ".." is used.
    gPathCopy(appData, configured ? configured : L"..");
    // Reported changes are durable unless "sync" is false, as tests and bulk
    // imports may choose.
    gJson *sync = conf ? gJsonPathGet(conf, L"sync") : nullptr;
    xIoSetSyncing(!sync || gJsonGetBoolean(sync));
    gJsonFree(conf);
    if (!gPathSetAppData(appData, bin))
        return false;

    wchar_t folder[1024];
    if (!gPathGetConf(folder) || !gPathDirExists(folder))
        return false;
    // The log folder is created on demand, whereas the conf folder must already exist.
    return gPathGetLog(folder) && gDirMake(folder, true);
}

// Serves both the last cleanup and a failed start, so its steps may be reached for stages that
// never ran. A new stage that holds resources needs its release here.
void undoStartup()
{
    gI18nDeinit();
    gProductDeinit();
    xDictDeinit();
    gThreadCleanup();
    git_libgit2_shutdown();
    xSysDeinit();
}

struct Stage {
    const wchar_t *failure;
    bool (*run)(const wchar_t *language);
};

// Order matters, as later stages build on earlier ones. git_libgit2_init returns the number of
// initialisations so far, hence the test for above zero.
const Stage kStages[] = {
    {L"Fatal: gThreadInit failed.\n", [](const wchar_t *) { return gThreadInit(); }},
    {L"Fatal: xSysInit failed.\n", [](const wchar_t *) { return xSysInit(); }},
    {L"Fatal: git_libgit2_init failed.\n", [](const wchar_t *) { return git_libgit2_init() > 0; }},
    {L"Fatal: xDictInit failed.\n", [](const wchar_t *) { return xDictInit(); }},
    {L"Fatal: xEnvironInit failed.\n", [](const wchar_t *) { return xEnvironInit(); }},
    {L"Fatal: gProductInit failed.\n", [](const wchar_t *) { return gProductInit(); }},
    {L"Fatal: gI18nInit failed.\n", [](const wchar_t *) { return gI18nInit(); }},
    {L"Fatal: gI18nSetCurrentLang failed.\n", [](const wchar_t *language) { return gI18nSetCurrentLang(language); }},
};

// Runs the start-up stages in order; the first failure prints its text.
bool runStages(const wchar_t *language)
{
    int stage = 0;
    try {
        for (const Stage &step : kStages) {
            // Counted before the call, so an exception in xDictInit is reported as stage 4.
            ++stage;
            if (!step.run(language)) {
                gPrintfW(step.failure);
                return false;
            }
        }
        return true;
    } catch (...) {
        gPrintfW(L"Fatal: An exception has been encountered while trying to initialize module 'zor.dll'; "
                 L"stage: %d.\n",
                 stage);
        return false;
    }
}

} // namespace

bool gGlobalInit(const wchar_t *language, const wchar_t *locale)
{
    takeGuard();
    bool started = true;
    // Language and locale take effect only in the call that raises the count to 1.
    if (++startCount == 1) {
        if (locale) {
            char *narrow = gStrduptoutf8(locale);
            setlocale(LC_ALL, narrow ? narrow : "");
            gFree(narrow);
        }
        started = runStages(language);
        if (!started) {
            undoStartup();
            --startCount;
        }
    }
    releaseGuard();
    return started;
}

bool gGlobalCleanup(void)
{
    takeGuard();
    // A cleanup without a start must not push the count below zero, or the
    // next gGlobalInit would report a start that never ran.
    if (startCount > 0 && --startCount == 0) {
        // The command cache goes first, while the modules are still up.
        xCommandCacheFree();
        undoStartup();
    }
    releaseGuard();
    return true;
}
