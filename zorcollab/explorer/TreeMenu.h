// The tree's context menu for what the user right-clicked: which of the
// command menus shows and which of its entries are taken out or greyed.
#pragma once
#include <string>
#include <vector>

#include "win/Controls.h"

// What the menu depends on, gathered from the tree and the host.
struct TreeMenuContext {
  enum Kind { kSeveral, kRoot, kServerOnly, kFolder, kReference, kDrawing, kOtherFile };
  Kind kind = kRoot;
  // The item's state bits; for several items, their union.
  int flags = 0;
  // The item's text (a file's name).
  std::wstring name;
  bool drawingOpen = false;
  bool refEditing = false;
  bool refGrey = false;
  // The file is the host's current document.
  bool currentDocument = false;
  // Root: a project is shown, and the login the process holds (empty
  // without one).
  bool hasProject = false;
  bool loggedIn = false;
  std::wstring loginName;
  // Reference: its record was found in the drawing the user works in, and
  // what that record says.
  bool referenceFound = false;
  bool topLevel = false;
  bool shown = true;
  bool expanded = false;
  bool nestedAllExpanded = false;
  bool broken = false;
  bool ancestorsShown = true;
};

struct TreeMenuPlan {
  // The position of the sub-menu of the command menus; -1 for no menu.
  int subMenu = -1;
  std::vector<UINT> removed;
  std::vector<UINT> disabled;
  // The new label of the log-out entry (empty: unchanged).
  std::wstring logoutText;
};

TreeMenuPlan planTreeMenu(const TreeMenuContext& context);
