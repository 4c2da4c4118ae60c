/*
 * Answers colour queries from a shared set of background colours and a fixed index table. The
 * defaults are a black model and a white layout until qvhostSetBackgrounds replaces them, and the
 * background query fails while they are marked unavailable.
 */
#include "host/Colors.h"

#include <cstring>

namespace {

struct Backgrounds {
  COLORREF model = 0x000000;
  COLORREF layout = 0xFFFFFF;
  bool available = true;
};

Backgrounds& backgrounds() {
  static Backgrounds current;
  return current;
}

// A COLORREF has red in the low byte, so rgb(255, 0, 0) is 0x0000FF.
COLORREF rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

}  // namespace

int qvedGetCurrentColors(QvColorSettings* settings) {
  if (!settings || !backgrounds().available)
    return 0;
  // Fields not set below read as zero.
  std::memset(settings, 0, sizeof *settings);
  settings->modelBackground = backgrounds().model;
  settings->layoutBackground = backgrounds().layout;
  return 1;
}

COLORREF qvedGetRGB(int index) {
  static const COLORREF named[] = {rgb(0, 0, 0),     rgb(255, 0, 0),   rgb(255, 255, 0), rgb(0, 255, 0),
                                   rgb(0, 255, 255), rgb(0, 0, 255),   rgb(255, 0, 255), rgb(255, 255, 255),
                                   rgb(128, 128, 128), rgb(192, 192, 192)};
  if (index >= 0 && index <= 9)
    return named[index];
  if (index >= 250 && index <= 255) {
    int grey = 51 + (index - 250) * 41;
    return rgb(grey, grey, grey);
  }
  // Indexes 10 to 249, and those outside 0 to 255, share this grey.
  return rgb(128, 128, 128);
}

void qvhostSetBackgrounds(COLORREF model, COLORREF layout, bool available) {
  backgrounds() = {model, layout, available};
}
