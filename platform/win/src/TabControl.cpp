// The "SysTabControl32" class (win/CommonControls.h): the tabs' texts and
// data, the selected tab, and the user's click on a tab.
#include "ControlProcedures.h"
#include "win/CommonControls.h"

namespace qvwin {

namespace {

// Tabs of one fixed width stand in a row from the left: tab 2 reaches from two widths to three.
// tabAt divides by the same width, so the two must change together.
RECT tabRect(int index) {
  return RECT{index * kTabItemWidth, 0, (index + 1) * kTabItemWidth, kTabItemHeight};
}

// SendMessageW returns only when the parent has answered, so the header can live on the stack.
// Without a parent the answer is 0, which tabProcedure takes as consent.
LRESULT notifyTabParent(HWND tab, UINT code) {
  HWND parent = GetParent(tab);
  NMHDR header{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), code};
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

LRESULT tabMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam) {
  const int count = static_cast<int>(control.items.size());
  const int index = static_cast<int>(wParam);
  // Only the insert, set and get cases use this pointer; TCM_GETITEMRECT reads the same lParam as
  // a RECT.
  auto* item = reinterpret_cast<TCITEMW*>(lParam);
  switch (message) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETCURSEL: return control.current;
    // Changes the selection without telling the parent; the notifications come from the click in
    // tabProcedure. The result -1 means a bad index or that no tab was selected before.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count)
        return -1;
      int previous = control.current;
      control.current = index;
      return previous;
    }
    case TCM_INSERTITEMW: {
      if (!item || index < 0)
        return -1;
      // An index past the end appends: 9 with three tabs inserts at 3, and 3 is returned.
      const int at = index > count ? count : index;
      control.items.insert(control.items.begin() + at, (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : L"");
      // items and itemData run in parallel, one entry per tab, so inserting and deleting must
      // change both at the same place.
      control.itemData.insert(control.itemData.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
      // The selection stays with its tab: with tab 2 selected, inserting at 1 makes it 3. If
      // nothing was selected, tab 0 becomes current, wherever the new tab went.
      if (control.current >= at)
        ++control.current;
      else if (control.current < 0)
        control.current = 0;
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      if (!item || index < 0 || index >= count)
        return FALSE;
      const size_t at = static_cast<size_t>(index);
      if (message == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) && item->pszText)
          control.items[at] = item->pszText;
        if (item->mask & TCIF_PARAM)
          control.itemData[at] = item->lParam;
      } else {
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          const std::wstring& text = control.items[at];
          // One place is kept for the terminator: with cchTextMax 5, "Settings" comes back as
          // "Sett".
          const size_t room = static_cast<size_t>(item->cchTextMax - 1);
          const size_t length = text.size() < room ? text.size() : room;
          text.copy(item->pszText, length);
          item->pszText[length] = L'\0';
        }
        if (item->mask & TCIF_PARAM)
          item->lParam = control.itemData[at];
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (index < 0 || index >= count)
        return FALSE;
      control.items.erase(control.items.begin() + index);
      control.itemData.erase(control.itemData.begin() + index);
      // Deleting the selected tab leaves none selected. Deleting an earlier one moves the index
      // down with its tab: 3 becomes 2 when tab 1 goes.
      if (control.current == index)
        control.current = -1;
      else if (control.current > index)
        --control.current;
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      control.items.clear();
      control.itemData.clear();
      control.current = -1;
      return TRUE;
    case TCM_GETITEMRECT: {
      if (index < 0 || index >= count || !lParam)
        return FALSE;
      *reinterpret_cast<RECT*>(lParam) = tabRect(index);
      return TRUE;
    }
    default: return 0;
  }
}

// The tab under a point of the client area, or -1.
int tabAt(HWND window, LPARAM point) {
  const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  const int count = static_cast<int>(SendMessageW(window, TCM_GETITEMCOUNT, 0, 0));
  // A negative x must be refused before the division, which rounds toward zero and would place a
  // point just left of the control on tab 0.
  if (y < 0 || y >= kTabItemHeight || x < 0)
    return -1;
  const int index = x / kTabItemWidth;
  return index < count ? index : -1;
}

}  // namespace

LRESULT tabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    const int index = tabAt(window, lParam);
    const int current = static_cast<int>(SendMessageW(window, TCM_GETCURSEL, 0, 0));
    // A nonzero answer to TCN_SELCHANGING keeps the old tab. TCN_SELCHANGE is sent after the new
    // index is stored, so a parent that asks for TCM_GETCURSEL then gets the new tab.
    if (index >= 0 && index != current && notifyTabParent(window, TCN_SELCHANGING) == 0) {
      SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
      notifyTabParent(window, TCN_SELCHANGE);
    }
    return 0;
  }
  // TCM_INSERTITEMW is the highest message handled; one with a larger number would never reach
  // tabMessage unless this bound is raised.
  if (message < TCM_FIRST || message > TCM_INSERTITEMW)
    return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry&) {
    return tabMessage(control, message, wParam, lParam);
  });
  // The messages listed only read. The others repaint even when tabMessage refused them.
  if (message != TCM_GETITEMCOUNT && message != TCM_GETCURSEL && message != TCM_GETITEMW &&
      message != TCM_GETITEMRECT)
    InvalidateRect(window, nullptr, TRUE);
  return result;
}

}  // namespace qvwin
