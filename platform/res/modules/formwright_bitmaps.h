// The modelling module's bitmaps, drawn when the module loads: packed
// device-independent bitmaps (header, then the pixels).
#pragma once
#include <vector>

// 7012: the view-point picture on its 232 x 170 grid, 32 bits a pixel, top
// row first: a compass for the angle in the XY plane around (71, 68) and a
// half dial for the angle from the XY plane around (155, 68), each with an
// inner ring at 28 and an outer one at 63 units, in blue on white.
const std::vector<unsigned char>& viewPointBitmap();
