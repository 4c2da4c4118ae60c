/*
 * Builds a popup menu from a table and shows it at the pointer, and selects the tree item found
 * there.
 */
#include "controls/ContextMenu.h"

#include "app/Texts.h"
#include "mfc/Menu.h"

void ShowContextMenu(CWnd* page, std::initializer_list<MenuEntry> entries) {
  CMenu menu;
  if (!menu.CreatePopupMenu())
    return;
  for (const MenuEntry& entry : entries)
    menu.AppendMenu(MF_STRING, entry.command, zoradmin::text(entry.textId, entry.text).c_str());
  POINT cursor{};
  ::GetCursorPos(&cursor);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, page);
}

HTREEITEM SelectItemAtCursor(CTreeCtrl& tree) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(tree.m_hWnd, &cursor);
  UINT flags = 0;
  HTREEITEM item = tree.HitTest(cursor, &flags);
  // HitTest can also return an item when the pointer is beside it in the same row, so the flags
  // must confirm the hit.
  if (!item || !(flags & TVHT_ONITEM))
    return nullptr;
  tree.SelectItem(item);
  return item;
}
