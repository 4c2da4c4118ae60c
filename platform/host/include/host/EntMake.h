// Entities made from lists of DXF groups, as LISP's entmake makes them: the
// entity goes into the current space with the current layer, linetype and
// colour (CECOLOR).
#pragma once
#include "host/ResBuf.h"

// Makes the entity the list describes. Known types and their groups:
// POINT (10 world, 210), LINE (10, 11 world, 210), CIRCLE (10 in the
// entity's coordinates, 40, 210), ARC (as CIRCLE with 50, 51 in radians),
// TRACE and SOLID (10-13 in the entity's coordinates, 210), 3DFACE (10-13
// world, 70 invisible edges), LWPOLYLINE (90, 70 closed when bit 1 is set,
// 43 constant width, 210, then 10 with its 40, 41, 42 per vertex, in the
// entity's coordinates). RTNORM when appended; RTREJ for an unknown type,
// a missing or non-finite value, or a zero normal; RTERROR when the current
// space can't be opened.
QVHOST_API int qvdbEntMake(const resbuf* list);
