/*
 * Moves, sizes, fills and measures the controls of a dialog by item id. The placing helpers share
 * one path: itemRect finds the control and its rectangle in client coordinates, the helper changes
 * some edges, and place hands the result to MoveWindow. A null window from itemRect ends the
 * helper with nothing changed. Positions are read from the live windows, so a control aligned to
 * another has to be placed after that other one has moved. The text helpers measure in the
 * control's own font, selected into its device context for the time of the measuring.
 */
#include "util/DialogLayout.h"

#include "host/UiDialog.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"
#include "mfc/Dc.h"
#include "util/TextTools.h"
#include "win/Controls.h"
#include "win/Gdi.h"

namespace TableCmdUtil {

namespace {

// The item's window and its rectangle in the dialog's client coordinates.
HWND itemRect(CDialog* dialog, int item, RECT& rect) {
  // A dialog object can exist before its window does, so both are tested.
  if (!dialog || !dialog->m_hWnd)
    return nullptr;
  HWND control = ::GetDlgItem(dialog->m_hWnd, item);
  if (!control)
    return nullptr;
  ::GetWindowRect(control, &rect);
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to its
  // parent's client area. Without the conversion a control would jump by the dialog's position on
  // the screen.
  dialog->ScreenToClient(&rect);
  return control;
}

void place(HWND control, const RECT& rect) {
  ::MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

}  // namespace

void alignCtrlTopTo(CDialog* dialog, int item, int reference, int offset, bool useBottom) {
  RECT rect{}, ref{};
  HWND control = itemRect(dialog, item, rect);
  if (!control || !itemRect(dialog, reference, ref))
    return;
  // The height is taken before the top changes, so the control moves and keeps its size. An item
  // from 10 to 30 set to a reference bottom of 50 with offset 5 ends at 55 to 75.
  const LONG height = rect.bottom - rect.top;
  rect.top = (useBottom ? ref.bottom : ref.top) + offset;
  rect.bottom = rect.top + height;
  place(control, rect);
}

void setCtrlBottomTo(CDialog* dialog, int item, int reference, int offset, bool useBottom) {
  RECT rect{}, ref{};
  HWND control = itemRect(dialog, item, rect);
  if (!control || !itemRect(dialog, reference, ref))
    return;
  // Only the bottom edge changes, so the control is stretched or shrunk, not moved. With a top of
  // 10, a reference top of 60 and offset -4, the bottom becomes 56 and the height 46.
  rect.bottom = (useBottom ? ref.bottom : ref.top) + offset;
  place(control, rect);
}

void alignCtrlLeftTo(CDialog* dialog, int item, int reference, int offset, bool useRight) {
  RECT rect{}, ref{};
  HWND control = itemRect(dialog, item, rect);
  if (!control || !itemRect(dialog, reference, ref))
    return;
  // As with the vertical move, the width is saved first and the right edge follows the new left
  // one.
  const LONG width = rect.right - rect.left;
  rect.left = (useRight ? ref.right : ref.left) + offset;
  rect.right = rect.left + width;
  place(control, rect);
}

void setCtrlRightTo(CDialog* dialog, int item, int reference, int offset, bool useRight) {
  RECT rect{}, ref{};
  HWND control = itemRect(dialog, item, rect);
  if (!control || !itemRect(dialog, reference, ref))
    return;
  // The left edge stays, so the width takes up the difference; the new right edge has to lie
  // beyond rect.left.
  rect.right = (useRight ? ref.right : ref.left) + offset;
  place(control, rect);
}

void alignCtrlToClientRight(CDialog* dialog, int item, int margin, bool keepWidth) {
  RECT rect{}, client{};
  HWND control = itemRect(dialog, item, rect);
  if (!control)
    return;
  dialog->GetClientRect(&client);
  const LONG width = rect.right - rect.left;
  // A client rectangle starts at 0, so client.right is the usable width. For a client width of
  // 400, margin 10 and a control 80 wide, the right edge is 390; keepWidth then puts the left edge
  // at 310, otherwise it stays where it was.
  rect.right = client.right - margin;
  if (keepWidth)
    rect.left = rect.right - width;
  place(control, rect);
}

void alignCtrlToClientBottom(CDialog* dialog, int item) {
  RECT rect{}, client{};
  HWND control = itemRect(dialog, item, rect);
  if (!control)
    return;
  dialog->GetClientRect(&client);
  const LONG height = rect.bottom - rect.top;
  rect.bottom = client.bottom - 10;
  rect.top = rect.bottom - height;
  place(control, rect);
}

void offsetCtrl(CDialog* dialog, int item, int dx, int dy) {
  RECT rect{};
  if (HWND control = itemRect(dialog, item, rect)) {
    place(control, RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
  }
}

void centerCtrlIn(CDialog* dialog, int item, int reference) {
  RECT rect{}, ref{};
  HWND control = itemRect(dialog, item, rect);
  if (!control || !itemRect(dialog, reference, ref))
    return;
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The sum of the reference's edges less the item's size, halved, leaves equal space on both
  // sides: a reference from 100 to 200 and a width of 40 give (300 - 40) / 2 = 130, so the item
  // spans 130 to 170.
  const LONG left = (ref.left + ref.right - width) / 2, top = (ref.top + ref.bottom - height) / 2;
  place(control, RECT{left, top, left + width, top + height});
}

void addDlgToolTips(CDialog* dialog, CToolTipCtrl& tips, std::initializer_list<std::pair<int, OdString>> texts) {
  // Create runs only when the tool tip control has no window yet, so later calls add to the same
  // control.
  if (!dialog || !dialog->m_hWnd || (!tips.m_hWnd && !tips.Create(dialog)))
    return;
  // Tools are kept by their windows; most items have no object of their own.
  for (const auto& [item, text] : texts) {
    CTempWnd control(::GetDlgItem(dialog->m_hWnd, item));
    if (control.get() && control.get()->m_hWnd)
      tips.AddTool(control.get(), text.c_str());
  }
  tips.Activate(true);
}

int getCtrlWidth(CDialog* dialog, int item) {
  RECT rect{};
  return itemRect(dialog, item, rect) ? rect.right - rect.left : 0;
}

int getCtrlHeight(CDialog* dialog, int item) {
  RECT rect{};
  return itemRect(dialog, item, rect) ? rect.bottom - rect.top : 0;
}

int getLinkDlgGap(CDialog* dialog) {
  RECT ok{}, cancel{};
  if (!itemRect(dialog, 20404, ok) || !itemRect(dialog, 20401, cancel))
    return 0;
  // Negative when the buttons overlap or Cancel stands left of OK; the 0 above also stands for a
  // missing button.
  return cancel.left - ok.right;
}

void enableDlgItem(CDialog* dialog, int item, bool enable) {
  RECT rect{};
  // The rectangle is not needed here; itemRect is called for its checks and the lookup.
  if (HWND control = itemRect(dialog, item, rect))
    ::EnableWindow(control, enable ? TRUE : FALSE);
}

void showDlgItem(CDialog* dialog, int item, bool show) {
  RECT rect{};
  if (HWND control = itemRect(dialog, item, rect))
    ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void focusDlgItem(CDialog* dialog, int item) {
  RECT rect{};
  if (HWND control = itemRect(dialog, item, rect))
    ::SetFocus(control);
}

void makeDropDownList(CWnd& combo) {
  if (!combo.m_hWnd)
    return;
  // The edit field of a combo box is its child window; it has to go, as changing the style alone
  // does not remove it.
  if (HWND edit = ::GetWindow(combo.m_hWnd, GW_CHILD))
    ::DestroyWindow(edit);
  // CBS_DROPDOWNLIST is 3 and contains the bits of both CBS_SIMPLE (1) and CBS_DROPDOWN (2), so no
  // style has to be removed first.
  combo.ModifyStyle(0, CBS_DROPDOWNLIST);
}

void fitComboDropHeight(CComboBox& combo, CWnd* parent) {
  if (!combo.m_hWnd || !parent || !parent->m_hWnd)
    return;
  RECT rect{};
  combo.GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  // A combo box's window height includes its dropped list, so one row is added for the closed box:
  // 5 items at 21 pixels give 6 * 21 = 126.
  const int height = (combo.GetCount() + 1) * (rect.bottom - rect.top);
  combo.ShowWindow(SW_HIDE);
  combo.MoveWindow(rect.left, rect.top, rect.right - rect.left, height);
  combo.ShowWindow(SW_SHOW);
  // The combo box has the focus afterwards, whichever control had it before.
  combo.SetFocus();
}

int findComboItemNoCase(const CComboBox& combo, const OdString& text) {
  if (text.isEmpty() || !combo.m_hWnd)
    return -1;
  for (int i = 0; i < combo.GetCount(); ++i) {
    std::wstring item;
    combo.GetLBText(i, item);
    // Whole items are compared, so "A1" does not find "A10"; of duplicates the first wins.
    if (!item.empty() && OdString(item).iCompare(text) == 0)
      return i;
  }
  return -1;
}

void setDlgItemTextFit(CDialog* dialog, int item, const OdString& text) {
  RECT rect{};
  HWND control = itemRect(dialog, item, rect);
  if (!control)
    return;
  const int width = rect.right - rect.left;
  HDC dc = ::GetDC(control);
  // Text extents depend on the selected font. The previous object is kept so that it can be put
  // back before the context is released.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  CDC measure(dc);
  // A font that tells no width is measured by the context's average
  // character instead.
  LOGFONTW font{};
  int charWidth = 0;
  if (HGDIOBJ current = reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)))
    if (::GetObjectW(current, sizeof font, &font))
      charWidth = font.lfWidth;
  // lfWidth is 0 for a font created with a default width. The final 8 keeps the divisor below
  // positive even when the metrics fail.
  if (charWidth <= 0) {
    TEXTMETRICW metrics{};
    charWidth = ::GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
  }
  OdString shown = text;
  // An estimate of how many characters fit, less one: 100 pixels at 8 each give 12 - 1 = 11. The
  // loop measures the real text and drops one more character on each pass until it fits.
  int keep = width / charWidth - 1;
  while (keep >= 0 && getTextWidth(&measure, shown) >= width) {
    // Cut from the full text, not from shown, so the dots do not pile up.
    shown = OdString(text.str().substr(0, static_cast<size_t>(keep))) + L"...";
    // With no characters left the dots stand alone, even if they are still too wide.
    if (keep == 0)
      break;
    --keep;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  ::SetWindowTextW(control, shown.c_str());
}

void syncPreviewSetting(CQdUiDialog* dialog, int& value) {
  if (!dialog || !dialog->m_hWnd) {
    value = -1;
    return;
  }
  DWORD stored = 0;
  // A stored value wins over the caller's. The casts round-trip, so a negative setting comes back
  // as the same number.
  if (dialog->GetDialogData(L"Preview", stored))
    value = static_cast<int>(stored);
  else
    dialog->SetDialogData(L"Preview", static_cast<DWORD>(value));
}

int getDlgItemTextWidth(CDialog* dialog, int item) {
  RECT rect{};
  HWND control = itemRect(dialog, item, rect);
  if (!control)
    return 0;
  // The extra character is room for the terminator. GetWindowTextW returns the count without it,
  // so the resize leaves just the text: "Name" needs a buffer of 5 and ends with 4.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  CDC measure(dc);
  const int width = getTextWidth(&measure, OdString(text.c_str()));
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return width;
}

}  // namespace TableCmdUtil
