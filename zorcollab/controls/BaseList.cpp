/*
 * Handles the drawing, clicks and keys of a report list and passes the cell work to virtual
 * methods. Custom draw fills each cell's background and calls drawCell; a plain click goes to
 * onCellAction. A press on a selected action cell is held back from the control until the button
 * is released or the mouse moves, since the default handling would reduce the selection to one
 * row.
 */
#include "controls/BaseList.h"

#include <cwchar>
#include <vector>

#include "win/Icon.h"

IMPLEMENT_DYNCREATE(CBaseList, CMFCListCtrl)

BEGIN_MESSAGE_MAP(CBaseList, CMFCListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, onCustomDraw)
  ON_NOTIFY_REFLECT(NM_CLICK, onClick)
  ON_NOTIFY_REFLECT(LVN_KEYDOWN, onKeyDown)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, onColumnClick)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CBaseList::PreSubclassWindow() {
  CMFCListCtrl::PreSubclassWindow();
  initList();
}

void CBaseList::onCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  // Each answer asks for the next, finer stage: the list, then the row, then the cell. Without
  // them the cell stage would not arrive.
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(draw->nmcd.dwItemSpec), column = draw->iSubItem;
      RECT bounds{};
      // For column 0 LVIR_BOUNDS gives the whole row, so that cell's bounds also span the other
      // columns.
      GetSubItemRect(row, column, LVIR_BOUNDS, bounds);
      const bool selected = GetItemState(row, LVIS_SELECTED) != 0;
      CDC dc(draw->nmcd.hdc);
      dc.FillSolidRect(&bounds, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      dc.SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      drawCell(&dc, bounds, row, column);
      *result = CDRF_SKIPDEFAULT;
      return;
    }
    default: return;
  }
}

void CBaseList::onClick(NMHDR* header, LRESULT*) {
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // iItem is -1 when the click hit no row.
  if (click->iItem >= 0)
    onCellAction(click->iItem, click->iSubItem);
}

void CBaseList::onKeyDown(NMHDR* header, LRESULT*) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  // GetKeyState is negative while a key is down, so this lets only Ctrl+A through.
  if (key->wVKey != 'A' || GetKeyState(VK_CONTROL) >= 0)
    return;
  // Redrawing is off during the loop to avoid a repaint for each row.
  SetRedraw(false);
  for (int row = 0; row < GetItemCount(); ++row)
    SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  SetRedraw(true);
}

// The list does not sort.
void CBaseList::onColumnClick(NMHDR*, LRESULT*) {}

void CBaseList::OnLButtonDown(UINT, CPoint point) {
  if (GetSelectedCount() > 1) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    SubItemHitTest(&hit);
    if (hit.iItem >= 0 && GetItemState(hit.iItem, LVIS_SELECTED) && isActionCell(hit.iItem, hit.iSubItem)) {
      // Wait for the release: it acts on every selected row; a move drops it.
      SetCapture();
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_MOUSEMOVE)
          break;
        if (message.message == WM_LBUTTONUP) {
          ::ReleaseCapture();
          onCellAction(hit.iItem, hit.iSubItem);
          break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      ::ReleaseCapture();
    }
  }
  Default();
}

void setListColumnWidths(CListCtrl& list, const std::wstring& widths) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= widths.size()) {
    size_t blank = widths.find(L' ', start);
    // "120 80" sets columns 0 and 1. Two blanks in a row give an empty piece, which wcstol reads
    // as 0 and which hides that column.
    pieces.push_back(widths.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start));
    if (blank == std::wstring::npos)
      break;
    start = blank + 1;
  }
  CHeaderCtrl* header = list.GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  for (int i = 0; i < static_cast<int>(pieces.size()) && i < columns; ++i)
    list.SetColumnWidth(i, static_cast<int>(wcstol(pieces[i].c_str(), nullptr, 10)));
}
