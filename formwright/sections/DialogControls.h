// Enabling and showing a dialog's controls by id, whether or not a CWnd
// object is bound to them (GetDlgItem only finds bound ones).
#pragma once
#include "mfc/Wnd.h"

inline void enableDlgControl(const CWnd& dialog, UINT id, bool on) {
  if (HWND control = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(id)))
    ::EnableWindow(control, on ? TRUE : FALSE);
}

inline void showDlgControl(const CWnd& dialog, UINT id, bool on) {
  if (HWND control = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(id)))
    ::ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}
