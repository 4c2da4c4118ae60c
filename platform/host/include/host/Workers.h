// Worker threads that a module starts and does not join. A worker's body
// returns into the host before the worker counts as ended, so a module
// that waits for its workers may be unloaded as soon as the wait ends.
#pragma once
#include <functional>

#include "host/Export.h"

// False when no thread could be made.
QVHOST_API bool qvhostStartWorker(const void* owner, std::function<void()> body);
QVHOST_API void qvhostWaitForWorkers(const void* owner);
