// Dispatch through the echo and loop class tables. A missing object, class
// or entry is refused with invalid arguments instead of being called.
#include "zor/transfer.h"

#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"network/dispatch";

// The entry of the object's class, or NULL with the failure logged at the
// caller's line.
template <typename Entry>
Entry xEchoEntry(gEcho *echo, Entry gEchoClass::*entry, uint64_t line)
{
    // The tests run from left to right, so each pointer is known to be set before the next one is
    // read through it.
    if (!echo || !echo->klass || !(echo->klass->*entry)) {
        xFailInvalidArgs(kSource, line);
        return nullptr;
    }
    return echo->klass->*entry;
}

template <typename Entry>
Entry xLoopEntry(gLoop *loop, Entry gLoopClass::*entry, uint64_t line)
{
    if (!loop || !loop->klass || !(loop->klass->*entry)) {
        xFailInvalidArgs(kSource, line);
        return nullptr;
    }
    return loop->klass->*entry;
}

// These are macros so that __LINE__ expands where they are used. Inside the templates it would log
// the same line for each caller.
#define X_ECHO(echo, entry) xEchoEntry((echo), &gEchoClass::entry, __LINE__)
#define X_LOOP(loop, entry) xLoopEntry((loop), &gLoopClass::entry, __LINE__)

} // namespace

// The extra arguments go to the class's create as a va_list, unchecked, so their number and types
// must be what that class reads.
gEcho *gEchoNew(const gEchoClass *klass, ...)
{
    if (!klass || !klass->create) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    va_list args;
    va_start(args, klass);
    gEcho *echo = klass->create(args);
    va_end(args);
    return echo;
}

gEcho *gEchoDup(gEcho *echo)
{
    auto dup = X_ECHO(echo, dup);
    return dup ? dup(echo) : nullptr;
}

// Unlike the calls that go through X_ECHO, this one ignores a missing echo, class or entry without
// logging, so cleanup code may pass null.
void gEchoFree(gEcho *echo)
{
    if (echo && echo->klass && echo->klass->free)
        echo->klass->free(echo);
}

// An echo that cannot answer reports gActionAbort, so a caller that acts on the result gives up
// instead of waiting for more input.
int32_t gEchoAction(gEcho *echo)
{
    auto action = X_ECHO(echo, action);
    return action ? action(echo) : gActionAbort;
}

// False means either that the entry is missing, which is logged here, or that the class's own read
// failed.
bool gEchoRead(gEcho *echo, gChunk *chunk)
{
    auto read = X_ECHO(echo, read);
    return read && read(echo, chunk);
}

bool gEchoWrHeader(gEcho *echo, gChunk *chunk)
{
    auto write = X_ECHO(echo, writeHeader);
    return write && write(echo, chunk);
}

bool gEchoWrBody(gEcho *echo, gChunk *chunk)
{
    auto write = X_ECHO(echo, writeBody);
    return write && write(echo, chunk);
}

void gEchoClose(gEcho *echo)
{
    if (auto close = X_ECHO(echo, close))
        close(echo);
}

void gEchoAbort(gEcho *echo)
{
    // The local name hides the C library's abort, so this calls the class entry and does not end
    // the process.
    if (auto abort = X_ECHO(echo, abort))
        abort(echo);
}

// A loop needs an echo from the start, so null is refused before the class sees it. The limit and
// timeout are passed on as given.
gLoop *gLoopNew(const gLoopClass *klass, gEcho *echo, int32_t limit, int32_t timeout)
{
    if (!klass || !klass->create || !echo) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return klass->create(echo, limit, timeout);
}

void gLoopFree(gLoop *loop)
{
    if (loop && loop->klass && loop->klass->free)
        loop->klass->free(loop);
}

bool gLoopListen(gLoop *loop, const wchar_t *host, uint32_t port)
{
    // The host is tested before the loop, so a null host is refused whatever the loop is, and the
    // class never receives one.
    if (!host)
        return X_INVALID_ARGS(kSource);
    auto listen = X_LOOP(loop, listen);
    return listen && listen(loop, host, port);
}

bool gLoopConnect(gLoop *loop, const wchar_t *host, uint32_t port)
{
    if (!host)
        return X_INVALID_ARGS(kSource);
    auto connect = X_LOOP(loop, connect);
    return connect && connect(loop, host, port);
}

bool gLoopRun(gLoop *loop)
{
    auto run = X_LOOP(loop, run);
    return run && run(loop);
}

bool gLoopOnce(gLoop *loop)
{
    auto once = X_LOOP(loop, once);
    return once && once(loop);
}

// A loop that cannot be asked counts as not alive, so code that polls until the loop ends will
// stop.
bool gLoopAlive(gLoop *loop)
{
    auto alive = X_LOOP(loop, alive);
    return alive && alive(loop);
}

void *gLoopUsage(gLoop *loop)
{
    auto usage = X_LOOP(loop, usage);
    return usage ? usage(loop) : nullptr;
}

// Closing does not release the loop, which gLoopFree does through a separate entry.
bool gLoopClose(gLoop *loop)
{
    auto close = X_LOOP(loop, close);
    return close && close(loop);
}
