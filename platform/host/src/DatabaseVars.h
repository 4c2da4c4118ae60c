// System variables that the working drawing keeps: CTABLESTYLE and
// TEXTSTYLE (by name), CELWEIGHT, MEASUREMENT, and DWGTITLED (1 once the
// drawing has a file name; read only).
#pragma once
#include "host/ResBuf.h"

namespace qvhost {

bool isDatabaseVar(const wchar_t* name);
// RTERROR without a working drawing, for a value of the wrong kind, a style
// name the drawing does not have, or DWGTITLED.
int getDatabaseVar(const wchar_t* name, resbuf* result);
int setDatabaseVar(const wchar_t* name, const resbuf* value);

}  // namespace qvhost
