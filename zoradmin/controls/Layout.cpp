/*
 * Shortens a text by measuring it in a window's own font, and places a toolbar relative to a
 * control's rectangle in the dialog's client coordinates.
 */
#include "controls/Layout.h"

#include "mfc/Dc.h"
#include "mfc/ToolBar.h"

std::wstring CompactText(const std::wstring& text, CWnd* window) {
  if (!window || !window->m_hWnd)
    return text;
  CClientDC dc(window);
  HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(window->GetFont()));
  SIZE wide{}, reference{};
  ::GetTextExtentPoint32W(dc.m_hDC, text.c_str(), static_cast<int>(text.size()), &wide);
  ::GetTextExtentPoint32W(dc.m_hDC, L"AAAAAAAA", 8, &reference);
  dc.SelectObject(old);
  if (wide.cx <= reference.cx || text.size() < 3)
    return text;
  // "repository-main" becomes "rep...ain"; the length test above keeps size() - 3 from wrapping
  // below zero.
  return text.substr(0, 3) + L"..." + text.substr(text.size() - 3);
}

void PositionToolBar(CToolBar* toolBar, CWnd* dialog, CWnd* control) {
  if (!toolBar || !dialog || !control || !toolBar->m_hWnd || !control->m_hWnd)
    return;
  RECT place{};
  control->GetWindowRect(&place);
  dialog->ScreenToClient(&place);
  const CSize size = toolBar->CalcFixedLayout(false, true);
  // With the control's top at 100 and a bar 26 high, the bar spans 69 to 95.
  const int bottom = place.top - 5;
  toolBar->SetWindowPos(nullptr, place.left, bottom - size.cy, size.cx, size.cy, SWP_SHOWWINDOW);
}
