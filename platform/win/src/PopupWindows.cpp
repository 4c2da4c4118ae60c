#include <cstring>

#include "GdiObjects.h"
#include "WindowTable.h"
#include "win/Error.h"
#include "win/PopupWindow.h"

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
  bool layered = false;
  const bool found = qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) {
    layered = (entry.exStyle & WS_EX_LAYERED) != 0;
    if (layered && (flags & LWA_ALPHA))
      entry.layeredAlpha = alpha;
  });
  if (found && !layered)
    SetLastError(ERROR_INVALID_PARAMETER);
  return found && layered;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  qvwin::GdiObject object;
  if (region && (!qvwin::findGdiObject(region, object) || object.kind != OBJ_REGION))
    return 0;
  if (!qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) { entry.region = object.region; }))
    return 0;
  // The window owns the region now: the handle goes, its shape stays.
  if (region)
    qvwin::deleteGdiObject(region);
  if (redraw)
    InvalidateRect(window, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
  std::shared_ptr<const qvwin::RegionShape> shape;
  qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) { shape = entry.region; });
  return shape && qvwin::replaceRegion(region, shape) ? COMPLEXREGION : 0;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  if (!IsWindow(window))
    return FALSE;
  if (flags & RDW_INVALIDATE)
    InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW)
    UpdateWindow(window);
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* value, UINT) {
  if (!value)
    return FALSE;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(value) = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      return TRUE;
    case SPI_GETICONTITLELOGFONT:
      *static_cast<LOGFONTW*>(value) = font;
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* metrics = static_cast<NONCLIENTMETRICSW*>(value);
      if (metrics->cbSize != sizeof(NONCLIENTMETRICSW))
        return FALSE;
      *metrics = NONCLIENTMETRICSW{};
      metrics->cbSize = sizeof(NONCLIENTMETRICSW);
      metrics->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
      metrics->iScrollWidth = metrics->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
      metrics->iCaptionWidth = metrics->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
      metrics->iSmCaptionWidth = metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
      metrics->iMenuWidth = metrics->iMenuHeight = GetSystemMetrics(SM_CYCAPTION);
      metrics->lfCaptionFont = metrics->lfSmCaptionFont = metrics->lfMenuFont = font;
      metrics->lfStatusFont = metrics->lfMessageFont = font;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

namespace qvwin {

int layeredAlpha(HWND window) {
  int alpha = -1;
  withWindow(window, [&alpha](WindowEntry& entry) { alpha = entry.layeredAlpha; });
  return alpha;
}

}  // namespace qvwin
