/*
 * Adds multiple selection and dragging to a tree control that by itself tracks one caret item. The
 * selection lives in the items' own TVIS_SELECTED states; the caret is the fixed end of a Shift
 * range and rangeEnd the moving one. A press on an item changes the selection, then trackButton
 * tells click from drag. A drag goes to the parent as a notification and comes back by reflection
 * to OnBeginDrag; from there the mouse handlers keep the drop target until endDrag clears the drag
 * state.
 */
#include "explorer/MultiSelTree.h"

#include <algorithm>
#include <cstdlib>

#include "win/CommonControls.h"
#include "win/Icon.h"
#include "win/Message.h"

IMPLEMENT_DYNAMIC(CMultiSelTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CMultiSelTree, CTreeCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDW, OnItemExpanded)
  ON_NOTIFY_REFLECT_EX(TVN_SELCHANGEDW, OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_BEGINDRAGW, OnBeginDrag)
END_MESSAGE_MAP()

namespace {

bool contains(const std::vector<HTREEITEM>& items, HTREEITEM item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The bottom pixels of a row that mean "beside the item", not "on it".
constexpr int kBesideBand = 5;

}  // namespace

bool CMultiSelTree::isExpandedParent(HTREEITEM item) const {
  return ItemHasChildren(item) && GetItemState(item, TVIS_EXPANDED) != 0;
}

bool CMultiSelTree::isAncestor(HTREEITEM ancestor, HTREEITEM item) const {
  for (HTREEITEM up = GetParentItem(item); up; up = GetParentItem(up))
    if (up == ancestor)
      return true;
  return false;
}

// With A open over A1 and A2 and followed by B, the walk goes A, A1, A2, B: A2 has no next
// sibling, so the climb finds B next to its parent. Null after the bottom item.
HTREEITEM CMultiSelTree::nextVisible(HTREEITEM item) const {
  if (isExpandedParent(item))
    return GetChildItem(item);
  for (HTREEITEM at = item; at; at = GetParentItem(at))
    if (HTREEITEM next = GetNextSiblingItem(at))
      return next;
  return nullptr;
}

HTREEITEM CMultiSelTree::previousVisible(HTREEITEM item) const {
  HTREEITEM previous = GetPrevSiblingItem(item);
  if (!previous)
    return GetParentItem(item);
  // The last visible item below the previous sibling.
  for (;;) {
    for (HTREEITEM next = GetNextSiblingItem(previous); next; next = GetNextSiblingItem(next))
      previous = next;
    if (!isExpandedParent(previous))
      return previous;
    previous = GetChildItem(previous);
  }
}

HTREEITEM CMultiSelTree::lastVisible() const {
  HTREEITEM last = GetRootItem();
  if (!last)
    return nullptr;
  for (;;) {
    for (HTREEITEM next = GetNextSiblingItem(last); next; next = GetNextSiblingItem(next))
      last = next;
    if (!isExpandedParent(last))
      return last;
    last = GetChildItem(last);
  }
}

bool CMultiSelTree::selectItem(HTREEITEM item) {
  if (!SelectItem(item))
    return false;
  // SelectItem changes nothing when the item is already the caret, so a caret that was deselected
  // gets its state back here.
  if (!isSelected(item))
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
  return true;
}

std::vector<HTREEITEM> CMultiSelTree::getSelected() const {
  std::vector<HTREEITEM> selected;
  for (HTREEITEM item = GetRootItem(); item; item = nextVisible(item))
    if (isSelected(item))
      selected.push_back(item);
  return selected;
}

void CMultiSelTree::clearSelection() {
  for (HTREEITEM item : GetItemsInOrder())
    if (isSelected(item))
      SetItemState(item, 0, TVIS_SELECTED);
}

// Works through a list of pending items instead of recursing and also reaches children of
// collapsed parents. The item itself keeps its state.
void CMultiSelTree::deselectDescendants(HTREEITEM item) {
  std::vector<HTREEITEM> pending;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
    pending.push_back(child);
  while (!pending.empty()) {
    HTREEITEM at = pending.back();
    pending.pop_back();
    SetItemState(at, 0, TVIS_SELECTED);
    for (HTREEITEM child = GetChildItem(at); child; child = GetNextSiblingItem(child))
      pending.push_back(child);
  }
}

// Adds to the selection, so callers clear it first. The ends may come in either order: the walk
// from the root stops at whichever it meets first and runs to the other. With A expanded over A1
// and A2 and followed by B, a range from A to B selects A1, A2 and B. If neither end is visible,
// only the notification is sent.
void CMultiSelTree::selectRange(HTREEITEM from, HTREEITEM to) {
  HTREEITEM item = GetRootItem();
  while (item && item != from && item != to)
    item = nextVisible(item);
  if (item) {
    HTREEITEM end = item == from ? to : from;
    while (item && item != end) {
      // An expanded parent is passed over: its children are what the range
      // holds.
      if (!isExpandedParent(item))
        SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
      item = nextVisible(item);
    }
    // The far end is selected even when it is an expanded parent, since its children lie beyond
    // the range. This is also the only step when both ends are the same item.
    if (item)
      SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
  }
  notifySelectionChanged();
}

void CMultiSelTree::invalidateSelected() {
  for (HTREEITEM item : getSelected()) {
    RECT label;
    if (GetItemRect(item, &label, true))
      InvalidateRect(&label);
  }
}

// SetItemState raises no selection notification, so one is built by hand. Reflected by the parent,
// it reaches OnSelChanged, which resets rangeEnd; without a parent the handler is called directly.
void CMultiSelTree::notifySelectionChanged() {
  NMTREEVIEWW change{};
  change.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), TVN_SELCHANGEDW};
  change.itemNew.mask = TVIF_HANDLE | TVIF_STATE;
  change.itemNew.hItem = GetSelectedItem();
  change.itemNew.state = change.itemNew.hItem ? GetItemState(change.itemNew.hItem, TVIS_SELECTED) : 0;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
  else
    onSelectionChanged();
}

CMultiSelTree::Gesture CMultiSelTree::trackButton(CPoint down) {
  SetCapture();
  const int dragWidth = GetSystemMetrics(SM_CXDRAG);
  const int dragHeight = GetSystemMetrics(SM_CYDRAG);
  Gesture gesture = Gesture::kNone;
  MSG message;
  while (gesture == Gesture::kNone && CWnd::GetCapture() == this &&
         ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The loop has taken WM_QUIT off the queue, so it is posted again for the outer loop.
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (message.message == WM_MOUSEMOVE && message.hwnd == m_hWnd) {
      const int dx = GET_X_LPARAM(message.lParam) - down.x;
      const int dy = GET_Y_LPARAM(message.lParam) - down.y;
      // The distance must exceed the system's drag size: with a width of 4, a move of 4 pixels is
      // no drag yet and 5 is one.
      if (std::abs(dx) > dragWidth || std::abs(dy) > dragHeight) {
        gesture = Gesture::kDrag;
        continue;
      }
    } else if (message.message == WM_LBUTTONUP && message.hwnd == m_hWnd) {
      gesture = Gesture::kClick;
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::ReleaseCapture();
  return gesture;
}

void CMultiSelTree::notifyBeginDrag(HTREEITEM item, CPoint point) {
  NMTREEVIEWW drag{};
  drag.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), TVN_BEGINDRAGW};
  drag.action = 0;
  drag.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
  drag.itemNew.hItem = item;
  drag.itemNew.lParam = static_cast<LPARAM>(GetItemData(item));
  drag.ptDrag = POINT{point.x, point.y};
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_NOTIFY, drag.hdr.idFrom, reinterpret_cast<LPARAM>(&drag));
}

void CMultiSelTree::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  rangeEnd = nullptr;
  UINT where = 0;
  HTREEITEM clicked = HitTest(point, &where);
  if (!clicked || (where & TVHT_ONITEMBUTTON)) {
    Default();
    return;
  }
  const bool shift = (flags & MK_SHIFT) != 0;
  const bool ctrl = (flags & MK_CONTROL) != 0;
  Gesture gesture = Gesture::kNone;
  {
    RedrawPause quiet(*this);
    // Handlers of the selection change below may take the focus away; OnKillFocus then sets this
    // flag and the button is not tracked.
    focusLost = false;
    HTREEITEM caret = GetSelectedItem();
    if (shift) {
      clearSelection();
      selectRange(caret ? caret : clicked, clicked);
      // Set after selectRange, because its notification resets rangeEnd.
      rangeEnd = clicked;
    } else if (ctrl) {
      // A Ctrl click first deselects whatever lies below and above the item. If the caret was
      // below, it moves up to the item; if the caret was above, or the item was not selected, the
      // item becomes selected; otherwise it is deselected.
      deselectDescendants(clicked);
      for (HTREEITEM up = GetParentItem(clicked); up; up = GetParentItem(up))
        SetItemState(up, 0, TVIS_SELECTED);
      if (caret && isAncestor(clicked, caret))
        selectItem(clicked);
      else
        SetItemState(clicked, (caret && isAncestor(caret, clicked)) || !isSelected(clicked) ? TVIS_SELECTED : 0,
                     TVIS_SELECTED);
      notifySelectionChanged();
    } else if (!isSelected(clicked)) {
      // Reached only for an unselected item. One that is already selected waits for the release,
      // so that a press on it can drag the whole selection.
      clearSelection();
      selectItem(clicked);
    }
    if (!focusLost)
      gesture = trackButton(point);
  }
  if (gesture == Gesture::kDrag) {
    notifyBeginDrag(clicked, point);
  } else if (gesture == Gesture::kClick) {
    if (!shift && !ctrl) {
      clearSelection();
      selectItem(clicked);
    }
    NMHDR click{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_CLICK};
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  }
}

void CMultiSelTree::OnRButtonDown(UINT, CPoint point) {
  HTREEITEM item = HitTest(point);
  // A right click inside the selection keeps it, so the menu can act on all of it.
  if (item && !isSelected(item)) {
    clearSelection();
    selectItem(item);
  }
  // The control's own handling of the click, which this replaces, ends by
  // asking for the context menu.
  CPoint screen = point;
  ClientToScreen(&screen);
  SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(screen.x, screen.y));
}

HTREEITEM CMultiSelTree::keyTarget(UINT key) {
  HTREEITEM from = rangeEnd ? rangeEnd : GetSelectedItem();
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      const UINT page = GetVisibleCount();
      if (page == 0)
        return key == VK_PRIOR ? GetRootItem() : lastVisible();
      HTREEITEM target = from;
      // Stops early at the end of the tree: with a page of 3 and items A to E, Page Down from B
      // gives E, and from D also E.
      for (UINT step = 0; step < page; ++step) {
        HTREEITEM next = key == VK_PRIOR ? previousVisible(target) : nextVisible(target);
        if (!next)
          break;
        target = next;
      }
      return target;
    }
    case VK_END:
      return lastVisible();
    case VK_HOME:
      return GetRootItem();
    case VK_UP:
      return previousVisible(from);
    case VK_DOWN:
      return nextVisible(from);
    default:
      return nullptr;
  }
}

void CMultiSelTree::OnKeyDown(UINT key, UINT, UINT) {
  HTREEITEM caret = GetSelectedItem();
  if (!caret) {
    Default();
    return;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool rangeKey = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP ||
                        key == VK_DOWN;
  // The caret stays in place and only the far end moves. The range is cleared and selected anew
  // each time, so moving back shrinks it.
  if (shift && rangeKey) {
    HTREEITEM target = keyTarget(key);
    if (!target)
      return;  // swallowed: nothing further that way
    RedrawPause quiet(*this);
    clearSelection();
    selectRange(caret, target);
    rangeEnd = target;
    EnsureVisible(target);
    return;
  }
  if (!shift && !ctrl) {
    {
      RedrawPause quiet(*this);
      rangeEnd = nullptr;
      const bool caretSelected = isSelected(caret);
      clearSelection();
      // Leaves the caret alone selected, so that Default starts from an ordinary single selection,
      // and reports that the others were dropped.
      if (caretSelected) {
        SetItemState(caret, TVIS_SELECTED, TVIS_SELECTED);
        notifySelectionChanged();
      }
    }
  }
  Default();
}

void CMultiSelTree::OnSetFocus(CWnd*) {
  Default();
  invalidateSelected();
}

void CMultiSelTree::OnKillFocus(CWnd*) {
  Default();
  focusLost = true;
  invalidateSelected();
  endDrag();
}

void CMultiSelTree::OnDestroy() {
  Default();
  endDrag();
}

// The control sends this for collapsing as well as expanding, which is how a collapsed branch
// loses its selection. rangeEnd is reset because it may now be hidden.
void CMultiSelTree::onItemExpanded(HTREEITEM item) {
  rangeEnd = nullptr;
  deselectDescendants(item);
}

void CMultiSelTree::onSelectionChanged() { rangeEnd = nullptr; }

void CMultiSelTree::OnItemExpanded(NMHDR* header, LRESULT*) {
  onItemExpanded(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
}

bool CMultiSelTree::OnSelChanged(NMHDR*, LRESULT*) {
  onSelectionChanged();
  return false;
}

void CMultiSelTree::collectVisibleDescendants(HTREEITEM item) {
  if (!isExpandedParent(item))
    return;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
    draggedDescendants.push_back(child);
    collectVisibleDescendants(child);
  }
}

void CMultiSelTree::OnBeginDrag(NMHDR* header, LRESULT*) {
  endDrag();
  HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
  if (!canBeginDrag() || !item || item == GetRootItem())
    return;
  // Taken before clearSelection, which would leave nothing to collect. Visible descendants are
  // kept apart: they are barred as targets without counting as dragged items.
  draggedItems = getSelected();
  for (HTREEITEM dragged : draggedItems)
    collectVisibleDescendants(dragged);
  clearSelection();
  dragRunning = true;
  SetFocus();
  SetCapture();
}

void CMultiSelTree::eraseDropMark() {
  if (dropMark == kHighlight && dropTarget)
    SetItemState(dropTarget, 0, TVIS_DROPHILITED);
  dropMark = kNoMark;
  dropTarget = nullptr;
  SelectDropTarget(nullptr);
}

void CMultiSelTree::OnMouseMove(UINT, CPoint point) {
  if (!dragRunning) {
    Default();
    return;
  }
  eraseDropMark();
  UINT where = 0;
  HTREEITEM item = HitTest(point, &where);
  if (item && !contains(draggedItems, item) && !contains(draggedDescendants, item) && canDropOn(item)) {
    dropTarget = item;
    if (where & TVHT_ONITEM) {
      dropMark = kInsertionLine;
      RECT row;
      // With a row bottom of 100, y 94 highlights the item and y 95 shows the insertion line. An
      // expanded parent gets only the line.
      if (!isExpandedParent(item) && GetItemRect(item, &row, false) && point.y < row.bottom - kBesideBand)
        dropMark = kHighlight;
    }
  }
  ::SetCursor(::LoadCursorW(nullptr, dropTarget ? IDC_ARROW : IDC_NO));
  if (dropMark == kHighlight)
    SetItemState(dropTarget, TVIS_DROPHILITED, TVIS_DROPHILITED);
  Default();
}

void CMultiSelTree::OnLButtonUp(UINT, CPoint point) {
  if (dragRunning && dropTarget) {
    RECT row{};
    GetItemRect(dropTarget, &row, false);
    // An expanded parent does not count as beside: a line under it lies above its first child.
    const bool beside = !isExpandedParent(dropTarget) && point.y >= row.bottom - kBesideBand;
    dropItems(beside);
  }
  // Comes after dropItems, which may still need the dragged items.
  endDrag();
  Default();
}

void CMultiSelTree::endDrag() {
  if (!dragRunning)
    return;
  onDragEnd();
  dragRunning = false;
  eraseDropMark();
  draggedItems.clear();
  draggedDescendants.clear();
  ::ReleaseCapture();
}
