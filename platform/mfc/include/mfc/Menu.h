// Pop-up menus, headless: a menu keeps its items; tracking one asks the
// menu driver which command the user chooses (none without a driver) and
// posts it to the owner as WM_COMMAND, as a chosen item does.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mfc/Wnd.h"

#define MF_BYCOMMAND 0x0000
#define MF_STRING 0x0000
#define MF_USECHECKBITMAPS 0x0200
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800
#define TPM_LEFTALIGN 0x0000
#define TPM_LEFTBUTTON 0x0000

class QVMFC_API CMenu {
public:
  struct Item {
    UINT flags;
    UINT id;
    std::wstring text;
    const CMenu* popup;  // a submenu, held by its maker
    bool radioChecked;
  };

  bool CreatePopupMenu();
  bool DestroyMenu();
  // id is the command, or for MF_POPUP the submenu (a CMenu*).
  bool AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr);
  // Marks item among first..last (by command) and clears the others.
  bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
  bool SetDefaultItem(UINT item, bool byPosition = false);
  // The chosen command goes to the owner; true when one was chosen.
  bool TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

  const std::vector<Item>& items() const { return m_items; }
  UINT defaultItem() const { return m_default; }

private:
  bool m_created = false;
  std::vector<Item> m_items;
  UINT m_default = 0;
};

namespace qvmfc {
// Answers a tracked menu with the command the user picks, 0 for none.
using MenuDriver = std::function<UINT(const CMenu& menu)>;
QVMFC_API void setMenuDriver(MenuDriver driver);
}  // namespace qvmfc
