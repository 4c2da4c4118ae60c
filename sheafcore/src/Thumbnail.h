#pragma once
#include <cstdint>

#include "win/Gdi.h"

// A bitmap from a packed device-independent bitmap (header, colour table,
// bits); 8-bit run-length bits are decoded first. Null for a malformed
// bitmap. The bytes are never changed.
HBITMAP dwxBitmapFromDib(const uint8_t* bytes, uint64_t size);
