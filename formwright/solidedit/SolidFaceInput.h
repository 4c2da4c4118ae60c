// The geometric input of the face Extrude, Rotate and Taper operations.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/GeVector3d.h"

class OdDbCurve;

// The taper angle of a face extrusion (radians), offering the one EXTRUDE
// and the last face extrusion remembered.
int getExtrudeTaperAngle(double& angle);
// One curve picked as the extrusion path, left open for read: RTNORM;
// RTREJ for a ray, xline or leader; RTCAN for any other object.
int selectExtrudePath(OdDbCurve*& path);
// The rotation axis (world direction and origin) and the base point of the
// angle prompt (world).
int getRotationAxis(OdGeVector3d& direction, OdGePoint3d& origin, OdGePoint3d& basePoint);
int getAxisByTwoPoints(OdGePoint3d& origin, OdGeVector3d& direction);
int getAxisByObject(OdGePoint3d& origin, OdGeVector3d& direction, OdGePoint3d& basePoint);
int axisFromCurve(const OdDbCurve* curve, OdGePoint3d& origin, OdGeVector3d& direction);
// The rotation angle, typed or given as end angle minus a reference angle.
int getRotationAngle(double& angle, const OdGePoint3d& basePointUcs);
