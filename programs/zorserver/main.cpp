// zorserver: runs the collaboration library's repository server from a
// configuration file until SIGINT or SIGTERM asks it to stop.
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "options.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/server.h"
#include "zor/strings.h"

namespace {

// Wakes the signal thread when the server has ended by itself.
const int kWakeSignal = SIGUSR1;

struct Ending {
    std::mutex lock;
    std::condition_variable changed;
    bool serverEnded = false;
};

// Waits for the stop signals on its own thread, so that the server is shut
// down from outside its loop. A stop that comes before the server is
// running is repeated until the server has ended.
void handleSignals(sigset_t signals, Ending &ending)
{
    gThreadInit();
    bool stopping = false;
    for (;;) {
        int received = 0;
        if (!stopping && sigwait(&signals, &received) != 0)
            break;
        if (received == kWakeSignal)
            break;
        stopping = true;
        gServerShutdown();
        std::unique_lock<std::mutex> hold(ending.lock);
        if (ending.changed.wait_for(hold, std::chrono::milliseconds(100), [&ending] { return ending.serverEnded; }))
            break;
    }
    gThreadCleanup();
}

void report(const char *what)
{
    const char *detail = gStrtoutf8(gErrorDetail());
    std::fprintf(stderr, "zorserver: %s: %s\n", what, detail ? detail : "");
}

} // namespace

int main(int argc, char **argv)
{
    zorserver::Options options;
    std::string message;
    if (!zorserver::parseOptions(argc, argv, options, message)) {
        std::fprintf(stderr, "zorserver: %s\n%s", message.c_str(), zorserver::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(zorserver::kUsage, stdout);
        return 0;
    }

    // Blocked here, before any thread exists, so only the signal thread
    // takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, kWakeSignal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!gGlobalInit(nullptr, nullptr))
        return 1;
    gJson *configuration = zorserver::loadConfiguration(options.configuration, message);
    if (!configuration) {
        std::fprintf(stderr, "zorserver: %s\n", message.c_str());
        gGlobalCleanup();
        return 1;
    }

    Ending ending;
    std::thread signalThread(handleSignals, signals, std::ref(ending));
    std::printf("zorserver: starting the server on %s\n", zorserver::serverAddress(configuration).c_str());
    std::fflush(stdout);
    bool served = gServerStartup(configuration);
    if (!served)
        report("the server failed");
    {
        std::lock_guard<std::mutex> hold(ending.lock);
        ending.serverEnded = true;
    }
    ending.changed.notify_all();
    pthread_kill(signalThread.native_handle(), kWakeSignal);
    signalThread.join();

    gJsonFree(configuration);
    gGlobalCleanup();
    if (served)
        std::printf("zorserver: stopped\n");
    return served ? 0 : 1;
}
