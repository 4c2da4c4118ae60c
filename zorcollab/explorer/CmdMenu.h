// A pop-up menu of the resource module's menu 5210: one of its sub-menus,
// each of whose known commands shows its small icon. The callers track it
// themselves.
#pragma once
#include <memory>
#include <vector>

#include "mfc/GdiObjects.h"
#include "mfc/Menu.h"

class CCmdMenu : public CMenu {
public:
  enum : UINT { kMenuId = 5210 };

  // Loads menu 5210 from the current resource module and takes its
  // sub-menu at the position; false when the menu (or the sub-menu) is
  // missing.
  bool load(int position);
  // The icon id of a command of the menus, 0 for one without.
  static UINT iconOf(UINT command);

private:
  CMenu loadedMenu;
  std::vector<std::unique_ptr<CBitmap>> bitmaps;
};
