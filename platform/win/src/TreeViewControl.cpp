// The "SysTreeView32" class: items kept in insertion order with their
// parents; the caret item is the selection.
#include <algorithm>
#include <cwchar>

#include "ControlProcedures.h"
#include "win/CommonControls.h"

namespace qvwin {

namespace {

using TreeItem = ControlState::TreeItem;

uintptr_t handleOf(HTREEITEM item) {
  return item == TVI_ROOT ? 0 : reinterpret_cast<uintptr_t>(item);
}

HTREEITEM itemOf(uintptr_t handle) {
  return reinterpret_cast<HTREEITEM>(handle);
}

TreeItem* find(ControlState& control, uintptr_t handle) {
  auto it = std::find_if(control.treeItems.begin(), control.treeItems.end(),
                         [handle](const TreeItem& item) { return item.handle == handle; });
  return it == control.treeItems.end() ? nullptr : &*it;
}

LRESULT insert(ControlState& control, const TVINSERTSTRUCTW* insert) {
  if (!insert)
    return 0;
  const uintptr_t parent = handleOf(insert->hParent);
  if (parent && !find(control, parent))
    return 0;
  const TVITEMW& item = insert->item;
  TreeItem added{control.nextTreeItem++, parent, (item.mask & TVIF_TEXT) && item.pszText ? item.pszText : L"",
                 (item.mask & TVIF_IMAGE) ? item.iImage : 0,
                 (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : 0,
                 (item.mask & TVIF_PARAM) ? item.lParam : 0, false};
  control.treeItems.push_back(added);
  return static_cast<LRESULT>(added.handle);
}

// The item and everything under it.
void remove(ControlState& control, uintptr_t handle) {
  std::vector<uintptr_t> gone{handle};
  for (size_t i = 0; i < gone.size(); ++i)
    for (const TreeItem& item : control.treeItems)
      if (item.parent == gone[i] && item.handle != 0)
        gone.push_back(item.handle);
  control.treeItems.erase(std::remove_if(control.treeItems.begin(), control.treeItems.end(),
                                         [&](const TreeItem& item) {
                                           return std::find(gone.begin(), gone.end(), item.handle) != gone.end();
                                         }),
                          control.treeItems.end());
  if (std::find(gone.begin(), gone.end(), control.treeCaret) != gone.end())
    control.treeCaret = 0;
}

uintptr_t firstChild(const ControlState& control, uintptr_t parent) {
  for (const TreeItem& item : control.treeItems)
    if (item.parent == parent)
      return item.handle;
  return 0;
}

uintptr_t nextSibling(ControlState& control, uintptr_t handle) {
  const TreeItem* item = find(control, handle);
  if (!item)
    return 0;
  auto it = std::find_if(control.treeItems.begin(), control.treeItems.end(),
                         [handle](const TreeItem& other) { return other.handle == handle; });
  for (++it; it != control.treeItems.end(); ++it)
    if (it->parent == item->parent)
      return it->handle;
  return 0;
}

LRESULT nextItem(ControlState& control, WPARAM relation, uintptr_t handle) {
  switch (relation) {
    case TVGN_ROOT:
      return static_cast<LRESULT>(firstChild(control, 0));
    case TVGN_NEXT:
      return static_cast<LRESULT>(nextSibling(control, handle));
    case TVGN_PARENT: {
      const TreeItem* item = find(control, handle);
      return item ? static_cast<LRESULT>(item->parent) : 0;
    }
    case TVGN_CHILD:
      return static_cast<LRESULT>(firstChild(control, handle));
    case TVGN_CARET:
      return static_cast<LRESULT>(control.treeCaret);
    default:
      return 0;
  }
}

void describe(const TreeItem* item, TVITEMW& out) {
  out = TVITEMW{};
  if (!item)
    return;
  out.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  out.hItem = itemOf(item->handle);
  out.iImage = item->image;
  out.iSelectedImage = item->selectedImage;
  out.lParam = item->data;
}

LRESULT getItem(ControlState& control, TVITEMW* asked) {
  const TreeItem* item = asked ? find(control, handleOf(asked->hItem)) : nullptr;
  if (!item)
    return FALSE;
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
  return TRUE;
}

struct ShownItem {
  uintptr_t handle;
  std::wstring text;
  LPARAM data;
  bool selected;
};

// The items a user sees, in display order: those whose ancestors are all
// expanded.
std::vector<ShownItem> shownItems(ControlState& control) {
  std::vector<ShownItem> shown;
  std::vector<uintptr_t> stack;
  for (uintptr_t item = firstChild(control, 0); item; item = nextSibling(control, item))
    stack.insert(stack.begin(), item);
  while (!stack.empty()) {
    uintptr_t handle = stack.back();
    stack.pop_back();
    const TreeItem* item = find(control, handle);
    shown.push_back({handle, item->text, item->data, handle == control.treeCaret});
    if (!item->expanded)
      continue;
    std::vector<uintptr_t> children;
    for (uintptr_t child = firstChild(control, handle); child; child = nextSibling(control, child))
      children.push_back(child);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return shown;
}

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
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tree, &ps);
  std::vector<ShownItem> shown =
      withControl(tree, std::vector<ShownItem>(), [](ControlState& control, WindowEntry&) { return shownItems(control); });
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  draw.nmcd.hdc = dc;
  GetClientRect(tree, &draw.nmcd.rc);
  LRESULT wants = notifyParent(tree, draw.nmcd.hdr, NM_CUSTOMDRAW);
  RECT client = draw.nmcd.rc;
  for (size_t i = 0; i < shown.size(); ++i) {
    RECT row{0, static_cast<LONG>(i) * 20, client.right, static_cast<LONG>(i + 1) * 20};
    NMTVCUSTOMDRAW item{};
    item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    item.nmcd.hdc = dc;
    item.nmcd.rc = row;
    item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(shown[i].handle);
    item.nmcd.uItemState = shown[i].selected ? CDIS_SELECTED : 0;
    item.nmcd.lItemlParam = shown[i].data;
    item.clrText = GetSysColor(COLOR_WINDOWTEXT);
    item.clrTextBk = GetSysColor(COLOR_WINDOW);
    if ((wants & CDRF_NOTIFYITEMDRAW) && (notifyParent(tree, item.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT))
      continue;
    SetTextColor(dc, item.clrText);
    DrawTextW(dc, shown[i].text.c_str(), static_cast<int>(shown[i].text.size()), &row, DT_LEFT | DT_SINGLELINE);
  }
  EndPaint(tree, &ps);
}

}  // namespace

LRESULT treeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    paint(window);
    return 0;
  }
  if (message == WM_LBUTTONDBLCLK) {
    NMHDR header{};
    notifyParent(window, header, NM_DBLCLK);
    return 0;
  }
  if (message == TVM_SELECTITEM) {
    // The caret moves under the lock; the parent hears of it after.
    NMTREEVIEWW change{};
    bool changed = false;
    const LRESULT found = withControl(window, LRESULT(FALSE), [&](ControlState& control, WindowEntry& entry) {
      const uintptr_t handle = handleOf(reinterpret_cast<HTREEITEM>(lParam));
      if (wParam != TVGN_CARET || (handle && !find(control, handle)))
        return LRESULT(FALSE);
      changed = handle != control.treeCaret;
      describe(find(control, control.treeCaret), change.itemOld);
      describe(find(control, handle), change.itemNew);
      control.treeCaret = handle;
      change.hdr = NMHDR{window, static_cast<UINT_PTR>(entry.id), TVN_SELCHANGEDW};
      change.action = TVC_UNKNOWN;
      return LRESULT(TRUE);
    });
    if (found && changed)
      if (HWND parent = GetParent(window))
        SendMessageW(parent, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
    return found;
  }
  switch (message) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_GETCOUNT:
    case TVM_GETNEXTITEM:
    case TVM_GETITEMW:
    case TVM_SETITEMW:
      break;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
  return withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry&) -> LRESULT {
    switch (message) {
      case TVM_INSERTITEMW:
        return insert(control, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
      case TVM_DELETEITEM: {
        const auto item = reinterpret_cast<HTREEITEM>(lParam);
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
        item->expanded = (wParam & TVE_EXPAND) != 0;
        return TRUE;
      }
      case TVM_GETCOUNT:
        return static_cast<LRESULT>(control.treeItems.size());
      case TVM_GETNEXTITEM:
        return nextItem(control, wParam, handleOf(reinterpret_cast<HTREEITEM>(lParam)));
      case TVM_SETITEMW:
        return setItem(control, reinterpret_cast<const TVITEMW*>(lParam));
      default:
        return getItem(control, reinterpret_cast<TVITEMW*>(lParam));
    }
  });
}

}  // namespace qvwin
