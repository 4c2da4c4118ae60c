// The font side of the GDI object calls, which bitmaps share.
#pragma once
#include "win/Gdi.h"

namespace qvwin {
// False for a handle that is no font.
bool deleteFont(HGDIOBJ object);
// 0 for a handle that is no font.
int fontObject(HGDIOBJ object, int size, void* out);
}  // namespace qvwin
