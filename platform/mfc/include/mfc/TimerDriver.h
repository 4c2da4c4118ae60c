// A driver's action on timers (win/Timer.h).
#pragma once
#include "mfc/Export.h"
#include "win/Timer.h"

namespace qvmfc {
// The user waits: the due timers fire and their messages run.
QVMFC_API void passTime();
}  // namespace qvmfc
