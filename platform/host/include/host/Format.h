// Numbers as the host shows and reads them, in the units of
// oda/UnitsFormatter.h (linear 1 scientific, 2 decimal, 3 engineering,
// 4 architectural, 5 fractional; angular 0 degrees, 1 degrees/minutes/
// seconds, 2 grads, 3 radians, 4 surveyor's), zeros suppressed as DIMZIN
// says. Unit -1 and precision -1 mean the drawing's current ones
// (LUNITS/LUPREC, AUNITS/AUPREC). Reading accepts a plain number in any unit.
#pragma once
#include <cstddef>

#include "host/ResBuf.h"

QVHOST_API int qvdbRToS(double value, int unit, int precision, wchar_t* buffer, size_t size);
// Angles in radians.
QVHOST_API int qvdbAngToS(double angle, int unit, int precision, wchar_t* buffer, size_t size);
// An angle typed in degrees, read as it stands (ANGBASE and ANGDIR play no
// part), in radians. RTERROR for text that is no number.
QVHOST_API int qvdbRawAngToF(const wchar_t* text, int unit, double* result);
QVHOST_API int qvdbDisToF(const wchar_t* text, int unit, double* result);
// An angle in the unit, in radians (ANGBASE and ANGDIR play no part).
QVHOST_API int qvdbAngToF(const wchar_t* text, int unit, double* result);
// The same; the mode argument (how a bare number is read) is not used here.
QVHOST_API int qvdbAngToF2(int mode, const wchar_t* text, int unit, double* result);
