// The current user coordinate system and conversions to and from world
// coordinates.
#pragma once
#include "host/ResBuf.h"
#include "oda/GeMatrix3d.h"

QVHOST_API int qvedGetCurrentUCS(OdGeMatrix3d& ucs);
// REQUIRES: ucs is an orthonormal coordinate system.
QVHOST_API int qvedSetCurrentUCS(const OdGeMatrix3d& ucs);
// Makes the system current that was current before the last
// qvedSetCurrentUCS (the last ten are kept). RTERROR when none is left.
QVHOST_API int qvedRestorePreviousUCS();
QVHOST_API OdGeVector3d ucsXDir();
QVHOST_API OdGeVector3d ucsYDir();
QVHOST_API OdGeVector3d ucsNormalVector();
// With displacement true the values are a direction: no origin shift.
QVHOST_API int qvdbUcs2Wcs(const qv_point from, qv_point to, bool displacement);
QVHOST_API int qvdbWcs2Ucs(const qv_point from, qv_point to, bool displacement);
// From the world (or the UCS) to the entity coordinate system of a
// normal (its X axis by the arbitrary-axis rule). A zero normal is
// refused (RTERROR).
QVHOST_API int qvdbWcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement);
QVHOST_API int qvdbUcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement);

// The angle from the X axis of the direction from one point to another in
// their XY plane, 0 to 2 pi (0 for equal points).
QVHOST_API double qvutAngle(const qv_point from, const qv_point to);
// The point at the angle (radians, in the XY plane) and distance from the
// base; the base's z is kept. RTERROR for a number that is not finite.
QVHOST_API int qvutPolar(const qv_point point, double angle, double distance, qv_point result);
