// Menus, which a resource module exports under the name "qvResMenuTable":
// a menu is a list of items, each a command (flags, id, text), a separator
// (MF_SEPARATOR) or a sub-menu (MF_POPUP, with its own items).
#pragma once
#include <cstddef>

#include "res/StringTable.h"

struct QvResMenuItem {
  unsigned flags;
  unsigned id;
  const wchar_t* text;
  const QvResMenuItem* items;  // a sub-menu's items
  size_t count;
};

struct QvResMenu {
  unsigned id;
  const QvResMenuItem* items;
  size_t count;
};

struct QvResMenuTable {
  const QvResMenu* entries;
  size_t count;
};

// REQUIRES: module is a handle returned by dlopen (or null).
// The menu of the id, or null; it lives as long as the module.
QVRES_API const QvResMenu* qvresFindMenu(void* module, unsigned id);
