// The "Button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
#include <vector>

#include "ControlProcedures.h"

namespace qvwin {

namespace {

UINT buttonType(HWND window) { return static_cast<UINT>(GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK; }

bool hasStyle(HWND window, DWORD style) { return (GetWindowLongPtrW(window, GWL_STYLE) & style) != 0; }

// Only stores the state and asks for a repaint; the parent hears nothing, so BM_SETCHECK stays
// silent while click() notifies by itself. The invalidation comes after the callback, which runs
// under the window table's lock.
void setCheck(HWND window, UINT check) {
  withWindow(window, [check](WindowEntry& entry) { entry.control.check = check; });
  InvalidateRect(window, nullptr, TRUE);
}

// The siblings of an automatic radio button that one click unchecks: those
// of its group (from the last WS_GROUP control at or before it to the next
// WS_GROUP control).
std::vector<HWND> radioGroup(HWND button) {
  std::vector<HWND> siblings;
  for (HWND sibling = GetWindow(button, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
    siblings.push_back(sibling);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != button)
    ++at;
  // For siblings A (WS_GROUP), B, C, D (WS_GROUP) and button C, at is 2, first walks back to 0 and
  // last stops at 3, which gives A, B and C. Without a WS_GROUP control before the button the
  // group starts at the first sibling.
  size_t first = at;
  while (first > 0 && !hasStyle(siblings[first], WS_GROUP))
    --first;
  // Starts after the button, so that a button with WS_GROUP itself does not end its own group.
  size_t last = at + 1;
  while (last < siblings.size() && !hasStyle(siblings[last], WS_GROUP))
    ++last;
  return std::vector<HWND>(siblings.begin() + static_cast<long>(first), siblings.begin() + static_cast<long>(last));
}

// The order matters: focus moves first, then the check state changes, and the parent is told last,
// so its BN_CLICKED handler reads the new state. Types without an automatic state only notify.
// Group boxes and disabled buttons ignore the click.
void click(HWND window) {
  UINT type = buttonType(window);
  if (type == BS_GROUPBOX || !IsWindowEnabled(window))
    return;
  SetFocus(window);
  if (type == BS_AUTOCHECKBOX) {
    setCheck(window, SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (type == BS_AUTO3STATE) {
    // Unchecked, checked, indeterminate, and round again.
    UINT check = static_cast<UINT>(SendMessageW(window, BM_GETCHECK, 0, 0));
    setCheck(window, check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
  } else if (type == BS_AUTORADIOBUTTON) {
    // A group may also hold other controls, so only automatic radio buttons are cleared. The
    // clicked one is left out here and checked afterwards.
    for (HWND sibling : radioGroup(window))
      if (sibling != window && buttonType(sibling) == BS_AUTORADIOBUTTON)
        setCheck(sibling, BST_UNCHECKED);
    setCheck(window, BST_CHECKED);
  }
  notifyParent(window, BN_CLICKED);
}

// An owner-drawn button asks its parent to draw it.
void paintOwnerDrawn(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  UINT state = 0;
  if (withControl(window, false, [](ControlState& control, WindowEntry&) { return control.pushed; }))
    state |= ODS_SELECTED;
  if (GetFocus() == window)
    state |= ODS_FOCUS;
  if (!IsWindowEnabled(window))
    state |= ODS_DISABLED;
  // The item lives on this stack frame and its context only until EndPaint, which is enough
  // because SendMessageW returns after the parent has handled the message. Painting is begun and
  // ended even without a parent.
  DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(window)), 0, ODA_DRAWENTIRE, state, window, dc,
                      RECT{}, 0};
  GetClientRect(window, &item.rcItem);
  if (HWND parent = GetParent(window))
    SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  EndPaint(window, &paint);
}

}  // namespace

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return withControl(window, 0u, [](ControlState& control, WindowEntry&) { return control.check; });
    case BM_SETCHECK:
      setCheck(window, static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      // The check value and the pushed flag are read together under the lock; the focus belongs to
      // the process, not to the control's state, and is added from outside.
      return withControl(window, 0u, [](ControlState& control, WindowEntry&) {
               return control.check | (control.pushed ? BST_PUSHED : 0u);
             }) |
             (GetFocus() == window ? BST_FOCUS : 0u);
    case BM_SETSTATE:
      withWindow(window, [wParam](WindowEntry& entry) { entry.control.pushed = wParam != 0; });
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE:
      withWindow(window, [wParam](WindowEntry& entry) {
        // Only the low 16 bits, the button's own styles, are replaced. WS_GROUP, WS_TABSTOP and
        // the other window styles lie above them and survive: 0x50010000 with wParam 1 becomes
        // 0x50010001.
        entry.style = (entry.style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      });
      if (lParam)
        InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      click(window);
      return 0;
    case WM_LBUTTONDBLCLK: {
      UINT type = buttonType(window);
      // These buttons report a double click as such; for the others the second press counts as one
      // more click, so a check box changes state again.
      if (type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || hasStyle(window, BS_NOTIFY))
        notifyParent(window, BN_DOUBLECLICKED);
      else
        click(window);
      return 0;
    }
    case WM_PAINT: {
      UINT type = buttonType(window);
      if (type == BS_OWNERDRAW) {
        paintOwnerDrawn(window);
        return 0;
      }
      // Check boxes, radio buttons and group boxes take the static colours
      // of their parent, push buttons the button colours.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      bool pushButton = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
      fillWithParentBrush(window, dc, pushButton ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace qvwin
