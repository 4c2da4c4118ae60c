/*
 * Holds the process's one resource handle atomically, null until set.
 */
#include "mfc/App.h"

#include <atomic>

namespace {
std::atomic<HINSTANCE> g_resources{nullptr};
}

HINSTANCE AfxGetResourceHandle() {
  return g_resources;
}

void AfxSetResourceHandle(HINSTANCE resources) {
  g_resources = resources;
}
