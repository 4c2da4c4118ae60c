// A driver's action on timers: the user waits (win/Message.h's timer clock).
#pragma once
#include "mfc/Export.h"
#include "win/Message.h"

namespace qvmfc {
// Moves the timer clock on; the timers due by then fire and the messages run.
QVMFC_API void passTime(unsigned milliseconds);
}  // namespace qvmfc
