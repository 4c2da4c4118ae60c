/*
 * Sets up a dialog's caption, width and text controls through plain window calls; both functions
 * need the dialog's window to exist already.
 */
#include "DialogTexts.h"

namespace qvsharedkit {

void setCaptionAndWidth(CWnd& dialog, const std::wstring& caption, int width) {
  dialog.SetWindowText(caption.c_str());
  // SetWindowPos takes width and height together, so the present height is read first: a frame
  // from 100 to 300 stays 200 high.
  RECT frame{};
  dialog.GetWindowRect(&frame);
  if (width > 0)
    dialog.SetWindowPos(nullptr, 0, 0, width, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

void showText(CWnd& dialog, int id, const std::wstring& text) {
  HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  ::SetWindowTextW(control, text.c_str());
  ::ShowWindow(control, text.empty() ? SW_HIDE : SW_SHOW);
}

}  // namespace qvsharedkit
