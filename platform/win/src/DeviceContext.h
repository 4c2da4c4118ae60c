// Device contexts: a window's (which records what it draws) or a memory
// one (which draws into its bitmap).
#pragma once
#include <mutex>

#include "win/Gdi.h"

namespace qvwin {

struct DeviceContext {
  HWND window = nullptr;
  bool memory = false;
  HGDIOBJ font = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF textColor = 0;
  int backgroundMode = OPAQUE;
  POINT position{0, 0};
};

std::mutex& contextLock();
// REQUIRES: contextLock() is held. Null for a handle that is no context.
DeviceContext* findContextLocked(HDC dc);

// A copy of the context; false for a handle that is no context.
bool contextOf(HDC dc, DeviceContext& context);
HDC newContext(HWND window, bool memory);
void freeContext(HDC dc);

// Adds to what the window's current paint did.
void recordOperation(HWND window, const PaintOperation& operation);

}  // namespace qvwin
