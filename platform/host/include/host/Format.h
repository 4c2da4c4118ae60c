// Numbers as the host shows and reads them. Unit -1 and precision -1 mean
// the drawing's current ones (LUNITS/LUPREC, AUNITS/AUPREC). Linear units:
// 1 scientific, 2 decimal; the others are shown as decimal here. Trailing
// zeros go when DIMZIN has bit 8.
#pragma once
#include <cstddef>

#include "host/ResBuf.h"

QVHOST_API int qvdbRToS(double value, int unit, int precision, wchar_t* buffer, size_t size);
// Angles in radians, shown in degrees.
QVHOST_API int qvdbAngToS(double angle, int unit, int precision, wchar_t* buffer, size_t size);
// An angle typed in degrees, read as it stands (ANGBASE and ANGDIR play no
// part), in radians. RTERROR for text that is no number.
QVHOST_API int qvdbRawAngToF(const wchar_t* text, int unit, double* result);
QVHOST_API int qvdbDisToF(const wchar_t* text, int unit, double* result);
// An angle typed in degrees (the only angular unit read here), in radians.
QVHOST_API int qvdbAngToF(const wchar_t* text, int unit, double* result);
// The same; the mode argument (how a bare number is read) is not used here.
QVHOST_API int qvdbAngToF2(int mode, const wchar_t* text, int unit, double* result);
