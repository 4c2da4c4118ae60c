// The current user coordinate system and conversions to and from world
// coordinates.
#pragma once
#include "host/ResBuf.h"
#include "oda/GeMatrix3d.h"

QVHOST_API int qvedGetCurrentUCS(OdGeMatrix3d& ucs);
// REQUIRES: ucs is an orthonormal coordinate system.
QVHOST_API int qvedSetCurrentUCS(const OdGeMatrix3d& ucs);
QVHOST_API OdGeVector3d ucsXDir();
QVHOST_API OdGeVector3d ucsYDir();
// With displacement true the values are a direction: no origin shift.
QVHOST_API int qvdbUcs2Wcs(const qv_point from, qv_point to, bool displacement);
QVHOST_API int qvdbWcs2Ucs(const qv_point from, qv_point to, bool displacement);
// From the world (or the UCS) to the entity coordinate system of a
// normal (its X axis by the arbitrary-axis rule). A zero normal is
// refused (RTERROR).
QVHOST_API int qvdbWcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement);
QVHOST_API int qvdbUcs2Ecs(const qv_point from, qv_point to, const qv_point normal, bool displacement);

// The point moved by the distance along the angle (radians, from the UCS X
// axis in the UCS XY plane). RTERROR for a number that is not finite.
QVHOST_API int qvutPolar(const qv_point point, double angle, double distance, qv_point result);
