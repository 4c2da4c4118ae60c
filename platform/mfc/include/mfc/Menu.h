// Pop-up menus, headless: a menu keeps its items; tracking one asks the
// menu driver which command the user chooses (none without a driver) and
// posts it to the owner as WM_COMMAND, as a chosen item does (or, with
// TPM_RETURNCMD, answers it).
//
// A menu's handle (HMENU) names the CMenu object that holds its items: a
// menu made by CreatePopupMenu or LoadMenu. Another CMenu may attach that
// handle and then works on the same items. A loaded menu owns its
// sub-menus.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mfc/GdiObjects.h"
#include "mfc/Wnd.h"

#define MF_BYCOMMAND 0x0000
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_USECHECKBITMAPS 0x0200
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define TPM_LEFTALIGN 0x0000
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_RETURNCMD 0x0100

class QVMFC_API CMenu {
public:
  struct Item {
    UINT flags;
    UINT id;
    std::wstring text;
    const CMenu* popup;  // a submenu
    bool radioChecked;
    HBITMAP checkBitmap;  // shown beside the item (SetMenuItemBitmaps)
  };

  CMenu() = default;
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  bool CreatePopupMenu();
  // The menu of that id from the current resource module, else along the
  // extension-module chain; false when there is none.
  bool LoadMenu(UINT id);
  bool DestroyMenu();
  bool Attach(HMENU menu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The menu object of a live handle, or null.
  static CMenu* FromHandle(HMENU menu);

  // id is the command, or for MF_POPUP the submenu (a CMenu*).
  bool AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr);
  // Marks item among first..last (by command) and clears the others.
  bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
  bool SetDefaultItem(UINT item, bool byPosition = false);
  CMenu* GetSubMenu(int position) const;
  int GetMenuItemCount() const;
  // The command of the item at the position; -1 for a sub-menu, 0 for a
  // separator.
  UINT GetMenuItemID(int position) const;
  bool SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
  // Takes the item (by command or, with MF_BYPOSITION, by place) out.
  bool RemoveMenu(UINT item, UINT flags);
  // Greys (MF_GRAYED, MF_DISABLED) or enables the item; its previous state,
  // or (UINT)-1 when there is no such item.
  UINT EnableMenuItem(UINT item, UINT flags);
  // Gives the item a new command and text (flags as for AppendMenu, with
  // MF_BYPOSITION to name it by place).
  bool ModifyMenu(UINT item, UINT flags, UINT_PTR newId = 0, const wchar_t* text = nullptr);
  // The chosen command goes to the owner; true when one was chosen. With
  // TPM_RETURNCMD the command is answered (0 for none) and not posted. A
  // greyed entry cannot be chosen.
  UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

  const std::vector<Item>& items() const;
  UINT defaultItem() const;

  HMENU m_hMenu = nullptr;

private:
  CMenu* holder() const;
  // The index of the item, by command or by place; -1 when there is none.
  int indexOf(UINT item, UINT flags) const;

  bool m_created = false;
  std::vector<Item> m_items;
  std::vector<std::unique_ptr<CMenu>> m_ownedPopups;
  UINT m_default = 0;
};

namespace qvmfc {
// Answers a tracked menu with the command the user picks, 0 for none.
using MenuDriver = std::function<UINT(const CMenu& menu)>;
QVMFC_API void setMenuDriver(MenuDriver driver);
}  // namespace qvmfc
