// The "SysTreeView32" class: items kept with their parents, siblings in
// the order they were inserted at; the caret item, the drop-highlighted
// item and each item's states. The layout is the one win/Controls.h gives.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "ControlProcedures.h"
#include "win/CommonControls.h"
#include "win/Icon.h"
#include "win/TreeLabelEdit.h"

namespace qvwin {

namespace {

using TreeItem = ControlState::TreeItem;

// Pixel measures shared by painting and hit testing. Columns count from the item's indent: the
// button takes 0 to 15, the icon 16 to 31, and the label starts at 32 with 8 for each character.
// An item one level deep with the text "Docs" has indent 19 and a label from 51 to 83.
constexpr int kRowHeight = 20;
constexpr int kIndent = 19;
constexpr int kIconEnd = 32;
constexpr int kCharWidth = 8;

// Handle 0 stands for the invisible root: top-level items have parent 0, so TVI_ROOT and a null
// item both map to it.
uintptr_t handleOf(HTREEITEM item) {
  return item == TVI_ROOT ? 0 : reinterpret_cast<uintptr_t>(item);
}

HTREEITEM itemOf(uintptr_t handle) {
  return reinterpret_cast<HTREEITEM>(handle);
}

// The pointer leads into the treeItems vector, so it is good only until an item is inserted or
// erased. Handle 0 finds nothing, which lets callers use it for "no item".
TreeItem* find(ControlState& control, uintptr_t handle) {
  if (!handle)
    return nullptr;
  auto it = std::find_if(control.treeItems.begin(), control.treeItems.end(),
                         [handle](const TreeItem& item) { return item.handle == handle; });
  return it == control.treeItems.end() ? nullptr : &*it;
}

// Parent 0 gives the first top-level item; a result of 0 means there are no children.
uintptr_t firstChild(const ControlState& control, uintptr_t parent) {
  for (const TreeItem& item : control.treeItems)
    if (item.parent == parent)
      return item.handle;
  return 0;
}

std::vector<uintptr_t> children(const ControlState& control, uintptr_t parent) {
  std::vector<uintptr_t> found;
  for (const TreeItem& item : control.treeItems)
    if (item.parent == parent)
      found.push_back(item.handle);
  return found;
}

// Takes the position among the items with the same parent and moves it by step; going past either
// end gives 0, as does an unknown handle.
uintptr_t sibling(ControlState& control, uintptr_t handle, int step) {
  const TreeItem* item = find(control, handle);
  if (!item)
    return 0;
  std::vector<uintptr_t> row = children(control, item->parent);
  auto at = std::find(row.begin(), row.end(), handle) - row.begin();
  const auto wanted = at + step;
  return wanted >= 0 && wanted < static_cast<long>(row.size()) ? row[static_cast<size_t>(wanted)] : 0;
}

// Siblings follow the order of the list, so an item goes in after its
// predecessor (or before its parent's first child).
LRESULT insert(ControlState& control, const TVINSERTSTRUCTW* insert) {
  if (!insert)
    return 0;
  const uintptr_t parent = handleOf(insert->hParent);
  if (parent && !find(control, parent))
    return 0;
  const TVITEMW& item = insert->item;
  // The handle comes from a counter that only goes up here, so a deleted item's handle is not
  // handed out again while the counter lasts. A new item starts collapsed: just the selected and
  // drop-highlight bits are taken from the caller's state, and an expanded bit is ignored.
  TreeItem added{control.nextTreeItem++,
                 parent,
                 (item.mask & TVIF_TEXT) && item.pszText ? item.pszText : L"",
                 (item.mask & TVIF_IMAGE) ? item.iImage : 0,
                 (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : 0,
                 (item.mask & TVIF_PARAM) ? item.lParam : 0,
                 false,
                 (item.mask & TVIF_STATE) ? (item.state & item.stateMask & (TVIS_SELECTED | TVIS_DROPHILITED)) : 0};
  auto& items = control.treeItems;
  // The end of the list is also the fallback when the parent has no children yet, or when the item
  // to insert after is unknown or has another parent.
  auto position = items.end();
  if (insert->hInsertAfter == TVI_FIRST) {
    if (uintptr_t first = firstChild(control, parent))
      position = std::find_if(items.begin(), items.end(), [first](const TreeItem& i) { return i.handle == first; });
  } else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != TVI_ROOT && insert->hInsertAfter) {
    const uintptr_t after = handleOf(insert->hInsertAfter);
    auto found = std::find_if(items.begin(), items.end(), [after](const TreeItem& i) { return i.handle == after; });
    // Children of other items may lie between siblings without harm, since only the relative order
    // of items with one parent counts. With A, A's child B and then C in the list, inserting N
    // after A gives A, N, B, C, and the top level reads A, N, C.
    if (found != items.end() && found->parent == parent)
      position = found + 1;
  }
  items.insert(position, added);
  return static_cast<LRESULT>(added.handle);
}

// The item and everything under it.
void remove(ControlState& control, uintptr_t handle) {
  // The list serves as its own work queue: each handle in it is searched for children, which are
  // appended and searched in turn. The loop goes by index because push_back may move the vector's
  // storage.
  std::vector<uintptr_t> gone{handle};
  for (size_t i = 0; i < gone.size(); ++i)
    for (const TreeItem& item : control.treeItems)
      if (item.parent == gone[i] && item.handle != 0)
        gone.push_back(item.handle);
  // Erasing waits until the whole subtree is known, as the search above needs the parent links of
  // the items still in place.
  control.treeItems.erase(std::remove_if(control.treeItems.begin(), control.treeItems.end(),
                                         [&](const TreeItem& item) {
                                           return std::find(gone.begin(), gone.end(), item.handle) != gone.end();
                                         }),
                          control.treeItems.end());
  // A caret inside the removed branch is cleared without choosing a new item or telling the
  // parent.
  if (std::find(gone.begin(), gone.end(), control.treeCaret) != gone.end())
    control.treeCaret = 0;
}

// Counts the ancestors up to the root, so a top-level item has depth 0.
int depthOf(ControlState& control, const TreeItem* item) {
  int depth = 0;
  for (const TreeItem* up = find(control, item->parent); up; up = find(control, up->parent))
    ++depth;
  return depth;
}

// The items a user sees, in display order: those whose ancestors are all
// expanded.
std::vector<uintptr_t> shownItems(ControlState& control) {
  std::vector<uintptr_t> shown;
  std::vector<uintptr_t> stack;
  std::vector<uintptr_t> top = children(control, 0);
  // Children go on the stack in reverse so that the first one is popped first. With A expanded
  // over B and C, and D after A, the stack starts as D, A; popping A pushes C, B, and the result
  // is A, B, C, D.
  stack.assign(top.rbegin(), top.rend());
  while (!stack.empty()) {
    uintptr_t handle = stack.back();
    stack.pop_back();
    shown.push_back(handle);
    // The lookup can't fail, because each handle on the stack was just read from treeItems and
    // nothing is removed meanwhile.
    if (!find(control, handle)->expanded)
      continue;
    std::vector<uintptr_t> below = children(control, handle);
    stack.insert(stack.end(), below.rbegin(), below.rend());
  }
  return shown;
}

// Steps through the rows as displayed, across levels of the tree, where sibling stays within one
// parent. An item hidden under a collapsed ancestor has no place in the list, so it gives 0.
uintptr_t shownNeighbour(ControlState& control, uintptr_t handle, int step) {
  std::vector<uintptr_t> shown = shownItems(control);
  auto at = std::find(shown.begin(), shown.end(), handle);
  if (at == shown.end())
    return 0;
  const auto wanted = (at - shown.begin()) + step;
  return wanted >= 0 && wanted < static_cast<long>(shown.size()) ? shown[static_cast<size_t>(wanted)] : 0;
}

LRESULT nextItem(ControlState& control, WPARAM relation, uintptr_t handle) {
  switch (relation) {
    case TVGN_ROOT:
    // There is no scroll position, so the first visible item is the same as the first top-level
    // one.
    case TVGN_FIRSTVISIBLE:
      return static_cast<LRESULT>(firstChild(control, 0));
    case TVGN_NEXT:
      return static_cast<LRESULT>(sibling(control, handle, 1));
    case TVGN_PREVIOUS:
      return static_cast<LRESULT>(sibling(control, handle, -1));
    case TVGN_PARENT: {
      const TreeItem* item = find(control, handle);
      return item ? static_cast<LRESULT>(item->parent) : 0;
    }
    case TVGN_CHILD:
      // With handle 0, for a null item or TVI_ROOT, this gives the first top-level item.
      return static_cast<LRESULT>(firstChild(control, handle));
    case TVGN_NEXTVISIBLE:
      return static_cast<LRESULT>(shownNeighbour(control, handle, 1));
    case TVGN_PREVIOUSVISIBLE:
      return static_cast<LRESULT>(shownNeighbour(control, handle, -1));
    case TVGN_LASTVISIBLE: {
      std::vector<uintptr_t> shown = shownItems(control);
      return shown.empty() ? 0 : static_cast<LRESULT>(shown.back());
    }
    case TVGN_DROPHILITE:
      for (const TreeItem& item : control.treeItems)
        if (item.state & TVIS_DROPHILITED)
          return static_cast<LRESULT>(item.handle);
      return 0;
    case TVGN_CARET:
      return static_cast<LRESULT>(control.treeCaret);
    default:
      return 0;
  }
}

// Expansion is kept in a bool of its own, apart from the state bits, and is merged in only when a
// state is reported.
UINT statesOf(const TreeItem& item) {
  return item.state | (item.expanded ? TVIS_EXPANDED : 0);
}

// Fills the item part of a notification. A null item leaves everything zero, which is how a change
// from or to "no item" looks to the parent.
void describe(const TreeItem* item, TVITEMW& out) {
  out = TVITEMW{};
  if (!item)
    return;
  out.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  out.hItem = itemOf(item->handle);
  out.state = statesOf(*item);
  out.iImage = item->image;
  out.iSelectedImage = item->selectedImage;
  out.lParam = item->data;
}

LRESULT getItem(ControlState& control, TVITEMW* asked) {
  const TreeItem* item = asked ? find(control, handleOf(asked->hItem)) : nullptr;
  if (!item)
    return FALSE;
  // At most cchTextMax - 1 characters are copied and the last slot is set to zero, since wcsncpy
  // adds no terminator when the text fills its limit. With cchTextMax 4, "Docs" comes back as
  // "Doc".
  if ((asked->mask & TVIF_TEXT) && asked->pszText && asked->cchTextMax > 0) {
    wcsncpy(asked->pszText, item->text.c_str(), static_cast<size_t>(asked->cchTextMax) - 1);
    asked->pszText[asked->cchTextMax - 1] = L'\0';
  }
  if (asked->mask & TVIF_IMAGE)
    asked->iImage = item->image;
  if (asked->mask & TVIF_SELECTEDIMAGE)
    asked->iSelectedImage = item->selectedImage;
  if (asked->mask & TVIF_PARAM)
    asked->lParam = item->data;
  if (asked->mask & TVIF_STATE)
    asked->state = statesOf(*item) & asked->stateMask;
  // Filled in whether or not the mask asks for it.
  asked->cChildren = firstChild(control, item->handle) ? 1 : 0;
  return TRUE;
}

LRESULT setItem(ControlState& control, const TVITEMW* changed) {
  TreeItem* item = changed ? find(control, handleOf(changed->hItem)) : nullptr;
  if (!item)
    return FALSE;
  if ((changed->mask & TVIF_TEXT) && changed->pszText)
    item->text = changed->pszText;
  if (changed->mask & TVIF_IMAGE)
    item->image = changed->iImage;
  if (changed->mask & TVIF_SELECTEDIMAGE)
    item->selectedImage = changed->iSelectedImage;
  if (changed->mask & TVIF_PARAM)
    item->data = changed->lParam;
  if (changed->mask & TVIF_STATE) {
    // Only bits named in stateMask change, and the expanded bit goes to its own field. Setting the
    // selected bit here doesn't move the caret or notify the parent; selectCaret does both.
    const UINT mask = changed->stateMask & (TVIS_SELECTED | TVIS_DROPHILITED);
    item->state = (item->state & ~mask) | (changed->state & mask);
    if (changed->stateMask & TVIS_EXPANDED)
      item->expanded = (changed->state & TVIS_EXPANDED) != 0;
  }
  return TRUE;
}

// The item's row and the parts of it, in client coordinates; false for an
// item not shown.
bool layoutOf(ControlState& control, uintptr_t handle, RECT& row, int& indent, int& labelRight) {
  std::vector<uintptr_t> shown = shownItems(control);
  auto at = std::find(shown.begin(), shown.end(), handle);
  if (at == shown.end())
    return false;
  const TreeItem* item = find(control, handle);
  const int line = static_cast<int>(at - shown.begin());
  indent = depthOf(control, item) * kIndent;
  labelRight = indent + kIconEnd + kCharWidth * static_cast<int>(item->text.size());
  // The right edge is left at 0, because the width belongs to the window; itemRect puts it in.
  row = RECT{0, line * kRowHeight, 0, (line + 1) * kRowHeight};
  return true;
}

LRESULT hitTest(ControlState& control, TVHITTESTINFO* info) {
  if (!info)
    return 0;
  info->hItem = nullptr;
  info->flags = TVHT_NOWHERE;
  std::vector<uintptr_t> shown = shownItems(control);
  if (info->pt.y < 0 || info->pt.x < 0)
    return 0;
  const size_t line = static_cast<size_t>(info->pt.y / kRowHeight);
  if (line >= shown.size())
    return 0;
  RECT row;
  int indent = 0, labelRight = 0;
  layoutOf(control, shown[line], row, indent, labelRight);
  const int x = info->pt.x;
  // The button area counts as a button only when there is something to expand; for an item without
  // children it is plain indent. At indent 19, x from 19 to 34 is the button, 35 to 50 the icon,
  // and the label begins at 51.
  const bool hasChildren = firstChild(control, shown[line]) != 0;
  if (x < indent)
    info->flags = TVHT_ONITEMINDENT;
  else if (x < indent + 16)
    info->flags = hasChildren ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  else if (x < indent + kIconEnd)
    info->flags = TVHT_ONITEMICON;
  else if (x < labelRight)
    info->flags = TVHT_ONITEMLABEL;
  else
    info->flags = TVHT_ONITEMRIGHT;
  info->hItem = itemOf(shown[line]);
  return static_cast<LRESULT>(shown[line]);
}

// The row of the item (wParam false) or its label (true); the item's
// handle comes in the rectangle's first bytes.
LRESULT itemRect(const WindowEntry& tree, ControlState& control, WPARAM labelOnly, RECT* rect) {
  if (!rect)
    return FALSE;
  // The same memory serves for question and answer, so the handle is copied out before the
  // rectangle is written. For an item that isn't shown the call fails and leaves the memory as it
  // was.
  HTREEITEM asked;
  std::memcpy(&asked, rect, sizeof asked);
  RECT row;
  int indent = 0, labelRight = 0;
  if (!layoutOf(control, handleOf(asked), row, indent, labelRight))
    return FALSE;
  const LONG width = tree.rect.right - tree.rect.left;
  *rect = labelOnly ? RECT{indent + kIconEnd, row.top, labelRight, row.bottom} : RECT{0, row.top, width, row.bottom};
  return TRUE;
}

// The header may be the first member of a larger structure, as in paint, and the parent then reads
// the rest through the same address. SendMessageW returns after the parent has answered, so the
// structure can live on the caller's stack. Without a parent the answer is 0, which callers take
// as "carry on as usual".
LRESULT notifyParent(HWND tree, NMHDR& header, UINT code) {
  header.hwndFrom = tree;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree));
  header.code = code;
  HWND parent = GetParent(tree);
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// Each shown item's text on a row of its own, in the colours the parent
// gives through the custom-draw stages.
void paint(HWND tree) {
  // A copy of what one row needs. The parent is called between rows and may change the tree in its
  // handler, so paint holds no pointers to items while it draws.
  struct Row {
    uintptr_t handle;
    std::wstring text;
    LPARAM data;
    bool selected;
  };
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tree, &ps);
  std::vector<Row> rows = withControl(tree, std::vector<Row>(), [](ControlState& control, WindowEntry&) {
    std::vector<Row> found;
    for (uintptr_t handle : shownItems(control)) {
      const TreeItem* item = find(control, handle);
      found.push_back({handle, item->text, item->data, (item->state & TVIS_SELECTED) != 0});
    }
    return found;
  });
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  draw.nmcd.hdc = dc;
  GetClientRect(tree, &draw.nmcd.rc);
  // The answer to this first stage decides whether the parent is asked again for each item.
  LRESULT wants = notifyParent(tree, draw.nmcd.hdr, NM_CUSTOMDRAW);
  RECT client = draw.nmcd.rc;
  for (size_t i = 0; i < rows.size(); ++i) {
    RECT row{0, static_cast<LONG>(i) * kRowHeight, client.right, static_cast<LONG>(i + 1) * kRowHeight};
    NMTVCUSTOMDRAW item{};
    item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    item.nmcd.hdc = dc;
    item.nmcd.rc = row;
    item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(rows[i].handle);
    item.nmcd.uItemState = rows[i].selected ? CDIS_SELECTED : 0;
    item.nmcd.lItemlParam = rows[i].data;
    item.clrText = GetSysColor(COLOR_WINDOWTEXT);
    item.clrTextBk = GetSysColor(COLOR_WINDOW);
    // The parent may change clrText in the structure during this call, so the text colour is set
    // after it. CDRF_SKIPDEFAULT means that the default text is not drawn for this row.
    if ((wants & CDRF_NOTIFYITEMDRAW) && (notifyParent(tree, item.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT))
      continue;
    SetTextColor(dc, item.clrText);
    DrawTextW(dc, rows[i].text.c_str(), static_cast<int>(rows[i].text.size()), &row, DT_LEFT | DT_SINGLELINE);
  }
  EndPaint(tree, &ps);
}

// Moves the caret (the selected state goes with it) and tells the parent.
LRESULT selectCaret(HWND window, uintptr_t handle, UINT action) {
  NMTREEVIEWW change{};
  bool changed = false;
  // The change is made and described inside withControl, and the message is sent after it returns.
  // A parent that queries the tree from its handler therefore finds the new caret in place.
  const LRESULT found = withControl(window, LRESULT(FALSE), [&](ControlState& control, WindowEntry& entry) {
    // Handle 0 is allowed and clears the caret; an unknown handle fails without changing anything.
    if (handle && !find(control, handle))
      return LRESULT(FALSE);
    // Choosing the current caret again succeeds, but sends no message.
    changed = handle != control.treeCaret;
    if (!changed)
      return LRESULT(TRUE);
    TreeItem* old = find(control, control.treeCaret);
    // The old item is described before its selected bit is cleared and the new one after its bit
    // is set, so itemOld shows the state before the move and itemNew the state after it.
    describe(old, change.itemOld);
    if (old)
      old->state &= ~static_cast<UINT>(TVIS_SELECTED);
    if (TreeItem* now = find(control, handle))
      now->state |= TVIS_SELECTED;
    describe(find(control, handle), change.itemNew);
    control.treeCaret = handle;
    change.hdr = NMHDR{window, static_cast<UINT_PTR>(entry.id), TVN_SELCHANGEDW};
    change.action = action;
    return LRESULT(TRUE);
  });
  if (found && changed)
    if (HWND parent = GetParent(window))
      SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
  return found;
}

LRESULT selectDropTarget(HWND window, uintptr_t handle) {
  return withControl(window, LRESULT(FALSE), [&](ControlState& control, WindowEntry&) {
    if (handle && !find(control, handle))
      return LRESULT(FALSE);
    // Clearing each item before marking the chosen one leaves at most one highlighted. Handle 0
    // matches no item and so just removes the highlight.
    for (TreeItem& item : control.treeItems) {
      item.state &= ~static_cast<UINT>(TVIS_DROPHILITED);
      if (item.handle == handle)
        item.state |= TVIS_DROPHILITED;
    }
    return LRESULT(TRUE);
  });
}

// A user's expansion: the state changes and the parent hears of it.
void toggleByUser(HWND window, uintptr_t handle, UINT code) {
  NMTREEVIEWW change{};
  const bool changed = withControl(window, false, [&](ControlState& control, WindowEntry& entry) {
    TreeItem* item = find(control, handle);
    // An item without children can't be toggled by the user, and a request for the state it
    // already has ends below without a message. TVM_EXPAND checks neither and sends nothing.
    if (!item || !firstChild(control, handle))
      return false;
    const bool expand = code == TVE_TOGGLE ? !item->expanded : code == TVE_EXPAND;
    if (expand == item->expanded)
      return false;
    item->expanded = expand;
    describe(item, change.itemNew);
    change.hdr = NMHDR{window, static_cast<UINT_PTR>(entry.id), TVN_ITEMEXPANDEDW};
    change.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    return true;
  });
  if (changed)
    if (HWND parent = GetParent(window))
      SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

LRESULT keyDown(HWND window, WPARAM key) {
  // Both values are read inside withControl and acted on after it, because toggleByUser and
  // selectCaret enter withControl themselves and send messages to the parent.
  uintptr_t caret = 0, target = 0;
  withControl(window, 0, [&](ControlState& control, WindowEntry&) {
    caret = control.treeCaret;
    std::vector<uintptr_t> shown = shownItems(control);
    if (shown.empty())
      return 0;
    switch (key) {
      case VK_UP:
        // At the first or last row the neighbour is 0, so target stays 0 and the caret doesn't
        // move. Without a caret, either arrow key starts at the first row.
        target = caret ? shownNeighbour(control, caret, -1) : shown.front();
        break;
      case VK_DOWN:
        target = caret ? shownNeighbour(control, caret, 1) : shown.front();
        break;
      case VK_HOME:
        target = shown.front();
        break;
      case VK_END:
        target = shown.back();
        break;
      default:
        break;
    }
    return 0;
  });
  if (key == VK_LEFT || key == VK_RIGHT) {
    if (caret)
      toggleByUser(window, caret, key == VK_LEFT ? TVE_COLLAPSE : TVE_EXPAND);
  } else if (target) {
    selectCaret(window, target, TVC_UNKNOWN);
  }
  return 0;
}

// Ends the label edit: the parent hears the box's text (none when
// cancelled) and, when it agrees, the item takes it.
LRESULT endLabelEdit(HWND window, bool cancel) {
  NMTVDISPINFOW ended{};
  HWND box = nullptr;
  withControl(window, 0, [&](ControlState& control, WindowEntry& entry) {
    // The edit is taken off the control before the box is destroyed or the parent is told. If
    // either leads back here, the nested call finds no box and returns FALSE instead of ending the
    // edit twice.
    box = control.treeEdit;
    ended.item.hItem = itemOf(control.treeEditItem);
    // The item may have been deleted while its label was being edited; lParam is then 0.
    ended.item.lParam = find(control, control.treeEditItem) ? find(control, control.treeEditItem)->data : 0;
    ended.hdr = NMHDR{window, static_cast<UINT_PTR>(entry.id), TVN_ENDLABELEDITW};
    control.treeEdit = nullptr;
    control.treeEditItem = 0;
    return 0;
  });
  if (!box)
    return FALSE;
  // The extra character is room for the terminator; the string is then cut to the length that was
  // really copied. The text has to be read before the box is destroyed.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  DestroyWindow(box);
  ended.item.mask = TVIF_TEXT | TVIF_PARAM;
  // A null text tells the parent that the edit was cancelled. Otherwise it points into the local
  // string, which outlives the SendMessageW call.
  ended.item.pszText = cancel ? nullptr : text.data();
  HWND parent = GetParent(window);
  const LRESULT keep =
      parent && ended.item.hItem ? SendMessageW(parent, WM_NOTIFY, ended.hdr.idFrom, reinterpret_cast<LPARAM>(&ended)) : 0;
  // The item is looked up again, since the parent's handler may have deleted it. Without a parent
  // keep is 0 and the new text is dropped.
  if (keep && !cancel)
    withControl(window, 0, [&](ControlState& control, WindowEntry&) {
      if (TreeItem* item = find(control, handleOf(ended.item.hItem)))
        item->text = text;
      return 0;
    });
  return TRUE;
}

LRESULT beginLabelEdit(HWND window, uintptr_t handle) {
  // An edit still in progress is finished first, with its text offered to the parent rather than
  // cancelled, so that the control has one box at a time.
  endLabelEdit(window, false);
  NMTVDISPINFOW asked{};
  RECT label{};
  const bool found = withControl(window, false, [&](ControlState& control, WindowEntry& entry) {
    TreeItem* item = find(control, handle);
    if (!item)
      return false;
    describe(item, asked.item);
    asked.hdr = NMHDR{window, static_cast<UINT_PTR>(entry.id), TVN_BEGINLABELEDITW};
    itemRect(entry, control, TRUE, &label);
    return true;
  });
  if (!found)
    return 0;
  HWND parent = GetParent(window);
  // A non-zero answer refuses the edit, and no box is made.
  if (parent && SendMessageW(parent, WM_NOTIFY, asked.hdr.idFrom, reinterpret_cast<LPARAM>(&asked)))
    return 0;
  // Read after the parent has answered, because its handler may have renamed the item; if it was
  // deleted, the box starts empty.
  std::wstring text = withControl(window, std::wstring(), [&](ControlState& control, WindowEntry&) {
    const TreeItem* item = find(control, handle);
    return item ? item->text : std::wstring();
  });
  HWND box = CreateWindowExW(0, L"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                             label.top, std::max<LONG>(label.right - label.left, 64), label.bottom - label.top, window,
                             nullptr, nullptr, nullptr);
  if (!box)
    return 0;
  // The range 0 to -1 selects the whole text, so typing replaces it.
  SendMessageW(box, EM_SETSEL, 0, -1);
  // The box is recorded before it gets the focus, so code that runs on the focus change can
  // already find it through TVM_GETEDITCONTROL.
  withControl(window, 0, [&](ControlState& control, WindowEntry&) {
    control.treeEdit = box;
    control.treeEditItem = handle;
    return 0;
  });
  SetFocus(box);
  return reinterpret_cast<LRESULT>(box);
}

// The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, so a point left of or above the client
// area stays negative and hits nothing.
TVHITTESTINFO hitAt(HWND window, LPARAM lParam) {
  TVHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
  withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry&) { return hitTest(control, &hit); });
  return hit;
}

// A left or right button pressed on an item first sends NM_CLICK or
// NM_RCLICK to the parent; a non-zero answer to NM_CLICK keeps the caret
// where it is.
LRESULT leftButtonDown(HWND window, LPARAM lParam) {
  TVHITTESTINFO hit = hitAt(window, lParam);
  if (!hit.hItem)
    return 0;
  // A press on the button just expands or collapses: no NM_CLICK is sent and the caret stays.
  if (hit.flags & TVHT_ONITEMBUTTON) {
    toggleByUser(window, handleOf(hit.hItem), TVE_TOGGLE);
    return 0;
  }
  NMHDR click{};
  // TVHT_ONITEM covers the icon and the label, so a press in the indent or to the right of the
  // text does nothing.
  if ((hit.flags & TVHT_ONITEM) && !notifyParent(window, click, NM_CLICK))
    selectCaret(window, handleOf(hit.hItem), TVC_BYMOUSE);
  return 0;
}

}  // namespace

// Messages are handled in two stages. Those that may call the parent or other windows are answered
// in the first switch by functions that enter withControl on their own; those that just read or
// change the control's data share the single withControl call below.
LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_LBUTTONDBLCLK: {
      NMHDR header{};
      notifyParent(window, header, NM_DBLCLK);
      return 0;
    }
    case WM_LBUTTONDOWN:
      return leftButtonDown(window, lParam);
    case WM_RBUTTONDOWN: {
      // The parent finds the item under the pointer itself.
      NMHDR header{};
      notifyParent(window, header, NM_RCLICK);
      return 0;
    }
    case WM_KEYDOWN:
      return keyDown(window, wParam);
    case TVM_EDITLABELW:
      return beginLabelEdit(window, handleOf(reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_ENDEDITLABELNOW:
      return endLabelEdit(window, wParam != 0);
    case TVM_GETEDITCONTROL:
      return withControl(window, LRESULT(0), [](ControlState& control, WindowEntry&) {
        return reinterpret_cast<LRESULT>(control.treeEdit);
      });
    case TVM_SELECTITEM:
      if (wParam == TVGN_CARET)
        return selectCaret(window, handleOf(reinterpret_cast<HTREEITEM>(lParam)), TVC_UNKNOWN);
      if (wParam == TVGN_DROPHILITE)
        return selectDropTarget(window, handleOf(reinterpret_cast<HTREEITEM>(lParam)));
      return FALSE;
    // A message handled in the second switch has to be listed here too, or it goes to
    // DefWindowProcW. One listed here without a case below would be treated as TVM_GETITEMW, which
    // is the default there.
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_GETCOUNT:
    case TVM_GETNEXTITEM:
    case TVM_GETITEMW:
    case TVM_SETITEMW:
    case TVM_HITTEST:
    case TVM_GETITEMRECT:
    case TVM_GETVISIBLECOUNT:
    case TVM_ENSUREVISIBLE:
    case TVM_SETIMAGELIST:
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
      break;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
  return withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry& entry) -> LRESULT {
    switch (message) {
      case TVM_INSERTITEMW:
        return insert(control, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
      case TVM_DELETEITEM: {
        const auto item = reinterpret_cast<HTREEITEM>(lParam);
        // Clears the whole tree. nextTreeItem is not reset, so handles from before don't match
        // items inserted later.
        if (item == TVI_ROOT || !item) {
          control.treeItems.clear();
          control.treeCaret = 0;
          return TRUE;
        }
        if (!find(control, handleOf(item)))
          return FALSE;
        remove(control, handleOf(item));
        return TRUE;
      }
      case TVM_EXPAND: {
        TreeItem* item = find(control, handleOf(reinterpret_cast<HTREEITEM>(lParam)));
        if (!item)
          return FALSE;
        // TVE_TOGGLE is the collapse and expand bits together (1 | 2 = 3), so the full value is
        // tested before the single bit. A wParam of 2 expands, 1 collapses and 3 flips the state.
        item->expanded = (wParam & TVE_TOGGLE) == TVE_TOGGLE ? !item->expanded : (wParam & TVE_EXPAND) != 0;
        return TRUE;
      }
      case TVM_GETCOUNT:
        return static_cast<LRESULT>(control.treeItems.size());
      case TVM_GETNEXTITEM:
        return nextItem(control, wParam, handleOf(reinterpret_cast<HTREEITEM>(lParam)));
      case TVM_SETITEMW:
        return setItem(control, reinterpret_cast<const TVITEMW*>(lParam));
      case TVM_HITTEST:
        return hitTest(control, reinterpret_cast<TVHITTESTINFO*>(lParam));
      case TVM_GETITEMRECT:
        return itemRect(entry, control, wParam, reinterpret_cast<RECT*>(lParam));
      case TVM_GETVISIBLECOUNT:
        // Counts whole rows only: a window 110 high gives 5.
        return (entry.rect.bottom - entry.rect.top) / kRowHeight;
      case TVM_ENSUREVISIBLE:
        return TRUE;
      case TVM_SETBKCOLOR:
      case TVM_SETTEXTCOLOR: {
        // Slot 0 holds the background colour and slot 1 the text colour; the caller gets back the
        // value that was replaced.
        LPARAM& kept = control.treeColours[message == TVM_SETBKCOLOR ? 0 : 1];
        const LPARAM previous = kept;
        kept = lParam;
        return previous;
      }
      case TVM_SETIMAGELIST: {
        // The normal list has slot 0, and any other kind goes to slot 1. The replaced list is
        // handed back and not destroyed, so freeing it is up to the caller.
        void*& kept = control.imageLists[wParam == TVSIL_NORMAL ? 0 : 1];
        void* previous = kept;
        kept = reinterpret_cast<void*>(lParam);
        return reinterpret_cast<LRESULT>(previous);
      }
      default:
        // TVM_GETITEMW is the one message let through above that has no case of its own.
        return getItem(control, reinterpret_cast<TVITEMW*>(lParam));
    }
  });
}

}  // namespace qvwin
