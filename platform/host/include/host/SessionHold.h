// Something outside the script that the session must wait for (a code
// editor's debugging session, started by a command): while any owner
// holds the session, a script that runs out does not end the host; QUIT
// does.
#pragma once
#include "host/Export.h"

QVHOST_API void qvhostHoldSession(const void* owner);
// Any thread; wakes the host's main thread.
QVHOST_API void qvhostReleaseSession(const void* owner);
QVHOST_API bool qvhostSessionHeld();
