// The "Static" class: its text on the background its parent gives
// (WM_CTLCOLORSTATIC), as a label paints itself.
#include <string>

#include "ControlProcedures.h"

namespace qvwin {

// The parent receives the device context with the message, so it can set text colors on it as well
// as return a brush. Without a parent or a brush, nothing is filled.
void fillWithParentBrush(HWND control, HDC dc, UINT colorMessage) {
  HWND parent = GetParent(control);
  if (!parent)
    return;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, colorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (!brush)
    return;
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, brush);
}

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT)
    return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // This must come before DrawTextW, which uses the text color the parent may set here.
  fillWithParentBrush(window, dc, WM_CTLCOLORSTATIC);
  // Room for 1023 characters and the terminator; longer text is cut off.
  wchar_t text[1024] = L"";
  int length = GetWindowTextW(window, text, 1024);
  if (length > 0) {
    RECT client;
    GetClientRect(window, &client);
    DrawTextW(dc, text, length, &client, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
  EndPaint(window, &paint);
  return 0;
}

}  // namespace qvwin
