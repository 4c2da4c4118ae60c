// The host's colour settings and its colour-index table.
#pragma once
#include <cstdint>

#include "host/Export.h"
#include "win/Gdi.h"

struct QvColorSettings {
  COLORREF modelBackground;
  COLORREF layoutBackground;
  uint8_t rest[412];
};
static_assert(sizeof(QvColorSettings) == 420, "the settings record is 420 bytes");

// 1 with the current settings (black model space, white layouts unless a
// test set others), 0 for a null record.
QVHOST_API int qvedGetCurrentColors(QvColorSettings* settings);
// The colour of an index: the seven named colours, 8 and 9 (greys), the
// greys 250-255; every other index is mid grey.
QVHOST_API COLORREF qvedGetRGB(int index);
// For tests: the backgrounds qvedGetCurrentColors reports, and whether it
// fails.
QVHOST_API void qvhostSetBackgrounds(COLORREF model, COLORREF layout, bool available = true);
