// The resource module of the 3D commands (formwrightres.dll beside the
// shared utility library), and texts with a built-in default.
#pragma once
#include "verbhub3d/Export.h"
#include "win/Types.h"

// Loads and caches the module; null (and a new try next time) when missing.
VERBHUB3D_API HINSTANCE g_ResourceHandle();

// A resource text: the module's text of the id, or the default when the
// module has none.
struct VERBHUB3D_API ResText {
  ResText(unsigned id, const wchar_t* defaultText);
  // The same from another resource module.
  ResText(HINSTANCE module, unsigned id, const wchar_t* defaultText);
  const wchar_t* text() const { return buffer; }
  wchar_t buffer[1000];
};
