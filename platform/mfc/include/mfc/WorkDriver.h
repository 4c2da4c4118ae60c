// A driver's wait for a window's work on its way (CWnd::HasPendingWork):
// a user who waits until a worker has finished before the next step.
#pragma once
#include "mfc/Wnd.h"

namespace qvmfc {
// Runs the thread's messages until the window has no work pending.
QVMFC_API void waitForWork(CWnd& window);
}  // namespace qvmfc
