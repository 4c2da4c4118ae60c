/*
 * Keeps the set of live device contexts and the drawing state selected into each. A handle is the
 * address of its context, and it is looked up in the set under contextLock() before use, so an
 * unknown or freed handle is refused. Readers work on a copy from contextOf, while setters change
 * the found context with the lock held.
 */
#include <set>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "GdiObjects.h"
#include "WindowTable.h"

namespace qvwin {

namespace {

std::set<DeviceContext*>& contexts() {
  // Allocated once and never destroyed, so it stays usable while other static objects are torn
  // down at exit.
  static auto* instance = new std::set<DeviceContext*>;
  return *instance;
}

}  // namespace

std::mutex& contextLock() {
  static auto* instance = new std::mutex;
  return *instance;
}

DeviceContext* findContextLocked(HDC dc) {
  auto* context = reinterpret_cast<DeviceContext*>(dc);
  // Only the address is compared; the pointer is not followed until the set has confirmed it.
  return contexts().count(context) ? context : nullptr;
}

bool contextOf(HDC dc, DeviceContext& context) {
  std::lock_guard<std::mutex> guard(contextLock());
  DeviceContext* found = findContextLocked(dc);
  if (found)
    context = *found;
  return found != nullptr;
}

HDC newContext(HWND window, bool memory) {
  auto* context = new DeviceContext;
  context->window = window;
  context->memory = memory;
  // Pen and brush start with stock objects, while font and bitmap stay null until something is
  // selected.
  context->pen = GetStockObject(BLACK_PEN);
  context->brush = GetStockObject(WHITE_BRUSH);
  std::lock_guard<std::mutex> guard(contextLock());
  contexts().insert(context);
  return reinterpret_cast<HDC>(context);
}

void freeContext(HDC dc) {
  std::lock_guard<std::mutex> guard(contextLock());
  // A handle that is already freed is no longer in the set, so freeing it again does nothing.
  if (DeviceContext* context = findContextLocked(dc)) {
    contexts().erase(context);
    delete context;
  }
}

void recordOperation(HWND window, const PaintOperation& operation) {
  // Operations gather on the window's entry, not on the context, so they outlast the context that
  // drew them.
  withWindow(window, [&operation](WindowEntry& entry) { entry.operations.push_back(operation); });
}

}  // namespace qvwin

HDC GetDC(HWND window) { return qvwin::newContext(window, false); }

int ReleaseDC(HWND, HDC dc) {
  qvwin::freeContext(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC) { return qvwin::newContext(nullptr, true); }

BOOL DeleteDC(HDC dc) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return FALSE;
  qvwin::freeContext(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  qvwin::GdiObject found;
  UINT kind = qvwin::findGdiObject(object, found) ? found.kind : 0;
  if (!kind) {
    // The inner scope releases the bitmaps' lock before the contexts' lock is taken, so this
    // function never holds both and imposes no order between them.
    std::lock_guard<std::mutex> hold(qvwin::bitmapLock());
    kind = qvwin::isBitmapLocked(object) ? OBJ_BITMAP : 0;
  }
  std::lock_guard<std::mutex> guard(qvwin::contextLock());
  qvwin::DeviceContext* context = qvwin::findContextLocked(dc);
  if (!context)
    return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (kind) {
    case OBJ_FONT: slot = &context->font; break;
    case OBJ_PEN: slot = &context->pen; break;
    case OBJ_BRUSH: slot = &context->brush; break;
    // Only a memory context takes a bitmap; a window's context returns null and keeps its state.
    case OBJ_BITMAP: slot = context->memory ? &context->bitmap : nullptr; break;
    default:
      // An unknown handle (a font that was never made, or null) selects
      // the default font, as the stand-in always has.
      slot = &context->font;
      break;
  }
  if (!slot)
    return nullptr;
  // The caller gets the old object back so that it can select it again when done. For a first font
  // this is null, and selecting null falls to the default case above, which restores the font
  // slot.
  HGDIOBJ previous = *slot;
  *slot = object;
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return nullptr;
  switch (kind) {
    case OBJ_FONT: return context.font;
    case OBJ_PEN: return context.pen;
    case OBJ_BRUSH: return context.brush;
    case OBJ_BITMAP: return context.bitmap;
    default: return nullptr;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  std::lock_guard<std::mutex> guard(qvwin::contextLock());
  qvwin::DeviceContext* context = qvwin::findContextLocked(dc);
  // CLR_INVALID marks an unknown handle, because 0 is a real colour, black, and the initial one.
  if (!context)
    return CLR_INVALID;
  COLORREF previous = context->textColor;
  context->textColor = color;
  return previous;
}

COLORREF GetTextColor(HDC dc) {
  qvwin::DeviceContext context;
  return qvwin::contextOf(dc, context) ? context.textColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  std::lock_guard<std::mutex> guard(qvwin::contextLock());
  qvwin::DeviceContext* context = qvwin::findContextLocked(dc);
  if (!context)
    return 0;
  int previous = context->backgroundMode;
  context->backgroundMode = mode;
  return previous;
}
