#include "system/sys.h"

#include <signal.h>

namespace {

struct sigaction previousPipeAction;
bool pipeActionSaved = false;

} // namespace

// Sockets here need no start-up call; what they need is that a write to a
// closed peer fails with EPIPE instead of ending the process.
bool xSysInit()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    pipeActionSaved = sigaction(SIGPIPE, &ignore, &previousPipeAction) == 0;
    return pipeActionSaved;
}

void xSysDeinit()
{
    if (pipeActionSaved)
        sigaction(SIGPIPE, &previousPipeAction, nullptr);
    pipeActionSaved = false;
}
