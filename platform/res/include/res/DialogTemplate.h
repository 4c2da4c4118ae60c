// Dialog templates, which a resource module exports under the name
// "qvResDialogTable" beside its string table. Positions and sizes are in
// pixels of the dialog's client area.
#pragma once
#include <cstddef>
#include <cstdint>

#include "res/StringTable.h"

struct QvResControl {
  unsigned id;
  const wchar_t* className;  // "Static", "Button", ...
  const wchar_t* text;
  int x, y, width, height;
  uint32_t style;  // beyond WS_CHILD | WS_VISIBLE
};

struct QvResDialog {
  unsigned id;
  const wchar_t* caption;
  int x, y, width, height;
  const QvResControl* controls;
  size_t controlCount;
  uint32_t style;  // beyond WS_POPUP: a caption, a frame, WS_VISIBLE
};

struct QvResDialogTable {
  const QvResDialog* entries;
  size_t count;
};

// REQUIRES: module is a handle returned by dlopen (or null).
// The template of the id, or null; it lives as long as the module.
QVRES_API const QvResDialog* qvresFindDialog(void* module, unsigned id);
// The template of the id in a table, or null.
QVRES_API const QvResDialog* qvresFindDialogIn(const QvResDialogTable* table, unsigned id);
