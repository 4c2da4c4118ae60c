// Whether the host still has its main window: the command framework tidies
// up the host's state only then, never while the host shuts down.
#pragma once
#include "host/Host.h"
#include "win/Window.h"

inline bool hostMainWindowExists() {
  HWND window = qds_getmainhwnd();
  return window && IsWindow(window);
}
