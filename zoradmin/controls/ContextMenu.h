// The pages' context menus: entries from a table (string id with its
// built-in text, command), shown at the pointer; the chosen command goes
// to the page like a toolbar button's.
#pragma once
#include <initializer_list>

#include "mfc/Controls.h"
#include "mfc/Wnd.h"

struct MenuEntry {
  int textId;
  const wchar_t* text;
  UINT command;
};

void ShowContextMenu(CWnd* page, std::initializer_list<MenuEntry> entries);

// The item under the pointer (on its icon, label or state icon) becomes
// the tree's selected item; null when there is none there.
HTREEITEM SelectItemAtCursor(CTreeCtrl& tree);
