// What pop-up windows use besides the plain window calls: layered windows
// (only the constant alpha is kept: nothing is composed headless), window
// regions, rounded rectangles, the work area and the system's fonts, and
// RedrawWindow.
#pragma once
#include "win/Gdi.h"
#include "win/Window.h"

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

#define WS_CLIPSIBLINGS 0x04000000u
#define WS_EX_LAYERED 0x00080000u
#define LWA_ALPHA 0x00000002
// FALSE for a window without WS_EX_LAYERED.
QVWIN_API BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);

// A rectangle with rounded corners, each an ellipse of that size.
QVWIN_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// The window owns the region from then on (null takes it away); points
// outside it are not the window's. Nonzero on success.
QVWIN_API int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's region into region: COMPLEXREGION, or 0 (ERROR)
// when the window has none.
QVWIN_API int GetWindowRgn(HWND window, HRGN region);
// The border in the selected pen ("RoundRect" among the window's paint
// operations, its value the pen's colour); the selected brush fills it.
QVWIN_API BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_UPDATENOW 0x0100
// Invalidates (the rectangle, else the whole client area) and, with
// RDW_UPDATENOW, paints at once; the region is not used.
QVWIN_API BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETWORKAREA 0x0030
struct NONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
};
// The work area is the whole screen (no task bar here); every font is the
// stock DEFAULT_GUI_FONT; the metrics' sizes are GetSystemMetrics'. The
// metrics need cbSize set to their size. FALSE for any other action.
QVWIN_API BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);

namespace qvwin {
// The constant alpha the layered window was given, or -1.
QVWIN_API int layeredAlpha(HWND window);
}  // namespace qvwin
