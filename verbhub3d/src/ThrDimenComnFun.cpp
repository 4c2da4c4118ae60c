/*
 * Turns picked points into heights and projections relative to the current UCS and view, and holds
 * small helpers for system variables, solids and entity checks. The height methods first ask
 * whether the view looks along the UCS Z axis, then whether the point already lies off the base
 * plane, and only then project along the line of sight. Points and vectors are in world
 * coordinates unless toUcs has converted them. Those projections meet in getPtInBasePlane, which
 * reads the view direction itself.
 */
#include "verbhub3d/ThrDimenComnFun.h"

#include <cmath>

#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/GePlane.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ResourceHandle.h"

namespace {

OdGeVector3d ucsZDir() {
  return ucsXDir().crossProduct(ucsYDir());
}

// VIEWDIR as a world direction; false when it can't be read.
bool viewDirection(OdGeVector3d& direction) {
  return tvutads::getCurViewDirection(direction) == RTNORM;
}

OdGePoint3d toUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

}  // namespace

// Height of a point that was picked on the base plane, read off an upright plane through base that
// faces the viewer. With base at the origin, Z up and view (1,0,1), the double cross product gives
// a normal along -X. The sight line through (-3,0,0) meets the plane x = 0 at (0,0,3), so the
// height is 3. A view parallel to Z would make the normal zero, which is why calculateHeight rules
// that out first.
double CTvThrDimenComnFun::getBoxHeight(const OdGePoint3d& base, const OdGePoint3d& point) {
  OdGeVector3d z = ucsZDir();
  OdGeVector3d viewDir;
  viewDirection(viewDir);
  OdGeVector3d n = viewDir.normal().crossProduct(z).crossProduct(z);
  return (getPtInBasePlane(base, n, point) - base).dotProduct(z);
}

// Same construction as getBoxHeight with a given normal in place of UCS Z. The normal's length
// doesn't matter: it merely scales the plane's normal, and it is normalized for the final dot
// product.
double CTvThrDimenComnFun::getHeightBasePlan(const OdGePoint3d& base, const OdGeVector3d& normal,
                                             const OdGePoint3d& point) {
  OdGeVector3d viewDir;
  viewDirection(viewDir);
  OdGeVector3d n = viewDir.crossProduct(normal).crossProduct(normal);
  return (getPtInBasePlane(base, n, point) - base).dotProduct(normal.normal());
}

bool CTvThrDimenComnFun::isViewdirParallelUcsZ() {
  OdGeVector3d viewDir;
  return viewDirection(viewDir) && viewDir.isParallelTo(ucsZDir());
}

// Three cases, in this order. Looking along Z, height can't be seen, so the plain distance counts:
// (3,4,0) from the origin gives 5, never negative. Otherwise a UCS Z difference above 1e-9 is the
// height, sign included. A point level with the base is projected by getBoxHeight.
double CTvThrDimenComnFun::calculateHeight(const OdGePoint3d& base, const OdGePoint3d& point) {
  OdGePoint3d ucsBase = toUcs(base), ucsPoint = toUcs(point);
  if (isViewdirParallelUcsZ())
    return point.distanceTo(base);
  double dz = ucsPoint.z - ucsBase.z;
  return std::fabs(dz) > 1e-9 ? dz : getBoxHeight(base, point);
}

// Follows calculateHeight's order, but a point off the base level is measured against planeNormal,
// while a level one is projected using secondNormal. Which case applies is still decided by UCS Z,
// not by either normal.
double CTvThrDimenComnFun::calculateHeightBasePlan(const OdGePoint3d& base, const OdGeVector3d& planeNormal,
                                                   const OdGeVector3d& secondNormal, const OdGePoint3d& point) {
  OdGePoint3d ucsBase = toUcs(base), ucsPoint = toUcs(point);
  if (isViewdirParallelUcsZ())
    return point.distanceTo(base);
  if (std::fabs(ucsPoint.z - ucsBase.z) > 1e-9)
    return calDistanceToPlane(point, base, planeNormal);
  return getHeightBasePlan(base, secondNormal, point);
}

// Slides the point along the line of sight, unlike getPrjInXYPlane, which normally drops it at
// right angles to the plane.
OdGePoint3d CTvThrDimenComnFun::getPtInBasePtPlane(const OdGePoint3d& base, const OdGePoint3d& point) {
  return getPtInBasePlane(base, ucsZDir(), point);
}

OdGePoint3d CTvThrDimenComnFun::getPtInBasePlane(const OdGePoint3d& planePoint, const OdGeVector3d& normal,
                                                 const OdGePoint3d& point) {
  OdGePoint3d result;
  // A sight line parallel to the plane has no intersection. The point then comes back unchanged,
  // which callers can't distinguish from one already in the plane.
  if (OdGePlane(planePoint, normal).intersectWith(OdGeLine3d(point, tvutads::getCurViewDirection()), result))
    return result;
  return point;
}

OdGePoint3d CTvThrDimenComnFun::getPrjInXYPlane(const OdGePoint3d& base, const OdGePoint3d& point) {
  OdGeVector3d viewDir;
  bool known = viewDirection(viewDir);
  if (known && (viewDir.isParallelTo(ucsXDir()) || viewDir.isParallelTo(ucsYDir())))
    return OdGePoint3d(point.x, point.y, base.z);
  return getPrjInBasePlane(base, ucsZDir(), point);
}

OdGePoint3d CTvThrDimenComnFun::getPrjInBasePlane(const OdGePoint3d& planePoint, const OdGeVector3d& normal,
                                                  const OdGePoint3d& point) {
  return OdGePlane(planePoint, normal).closestPointTo(point);
}

bool CTvThrDimenComnFun::isPointFromSnap(const OdGePoint3d&) {
  return acedOsnapPointRef();
}

// Signed components of p1 as seen from p2. In the world UCS, p1 (5,7,0) and p2 (2,3,0) give x = 3
// and y = 4; swapping the points negates both.
void CTvThrDimenComnFun::calXYAxisLength(const OdGePoint3d& p1, const OdGePoint3d& p2, double& x, double& y) {
  OdGeVector3d d = p1 - p2;
  x = d.dotProduct(ucsXDir().normal());
  y = d.dotProduct(ucsYDir().normal());
}

double CTvThrDimenComnFun::calDistanceToXYPlane(const OdGePoint3d& point, const OdGePoint3d& base) {
  return calDistanceToPlane(point, base, ucsZDir());
}

double CTvThrDimenComnFun::calDistanceToPlane(const OdGePoint3d& point, const OdGePoint3d& base,
                                              const OdGeVector3d& normal) {
  return OdGePlane(base, normal).distanceTo(point);
}

// Switches off one aid per call, ORTHOMODE before the AUTOSNAP bit, and returns a token for
// resumeOrthoOrSnap: 1, 8, or 0 for nothing changed. With ORTHOMODE on, AUTOSNAP is not even
// looked at.
int CTvThrDimenComnFun::closeOrthoOrSnap() {
  short ortho = 0;
  if (tvutads::getVar(L"ORTHOMODE", ortho) != RTNORM)
    return 0;
  if (ortho == 1) {
    tvutads::setVar(L"ORTHOMODE", static_cast<short>(0));
    return 1;
  }
  short autosnap = 0;
  tvutads::getVar(L"AUTOSNAP", autosnap);
  if (autosnap & 8) {
    tvutads::setVar(L"AUTOSNAP", static_cast<short>(autosnap & ~8));
    return 8;
  }
  return 0;
}

int CTvThrDimenComnFun::resumeOrthoOrSnap(int what) {
  if (what == 1)
    return tvutads::setVar(L"ORTHOMODE", static_cast<short>(1));
  if (what == 8) {
    // AUTOSNAP is read afresh so that its other bits keep any change made in between. A value of
    // 63 was cut to 55 by closeOrthoOrSnap, and 55 | 8 gives 63 again.
    short autosnap = 0;
    int result = tvutads::getVar(L"AUTOSNAP", autosnap);
    if (result != RTNORM)
      return result;
    return tvutads::setVar(L"AUTOSNAP", static_cast<short>(autosnap | 8));
  }
  return RTNORM;
}

// Coinciding points count as collinear too, since a zero vector makes the cross product zero.
bool CTvThrDimenComnFun::isOnTheSamelineOf3p(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  return (b - a).crossProduct(c - a).isZeroLength();
}

void CTvThrDimenComnFun::getUcsPosAndDir(OdGePoint3d& origin, OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) {
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  ucs.getCoordSystem(origin, x, y, z);
}

void CTvThrDimenComnFun::setSoildHistory(OdDbEntity*& entity) {
  auto* solid = odrxCast<OdDb3dSolid>(entity);
  if (!solid)
    return;
  short solidHist = 0, showHist = 1;
  tvutads::getVar(L"SOLIDHIST", solidHist);
  tvutads::getVar(L"SHOWHIST", showHist);
  solid->setRecordHistory(solidHist == 1);
  solid->setShowHistory(showHist == 2);
}

bool CTvThrDimenComnFun::getBoundBox(const OdDbObjectId& id, OdGePoint3d& min, OdGePoint3d& max) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  bool result = getBoundBox(entity, min, max);
  entity->close();
  return result;
}

// True says that there was an entity. If its extents can't be computed, min and max come from a
// default-constructed OdGeExtents3d.
bool CTvThrDimenComnFun::getBoundBox(OdDbEntity*& entity, OdGePoint3d& min, OdGePoint3d& max) {
  if (!entity)
    return false;
  OdGeExtents3d extents;
  if (entity->getGeomExtents(extents) != eOk)
    extents = OdGeExtents3d();
  min = extents.minPoint();
  max = extents.maxPoint();
  return true;
}

bool CTvThrDimenComnFun::isObjectCouldGetInfo(const OdDbObjectId& id) {
  if (tvutads::isObjLocked(id, 0)) {
    qvutPrintf(L"%s", ResText(3011, L"\n该对象在锁定的图层上。").text());
    return false;
  }
  // The working set matters only while a reference is being edited; outside of that, an unlocked
  // object passes.
  if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 1)) {
    qvutPrintf(L"%s", ResText(6418, L"\n此对象不在工作集中。").text());
    return false;
  }
  return true;
}

// Ends the caller's ownership either way and clears the pointer. An entity in the database is
// closed, after erasing if asked, and erasing needs it open for write. One that never got there is
// deleted whatever erase says.
void CTvThrDimenComnFun::deleteOrCloseEntity(OdDbEntity*& entity, bool erase) {
  if (!entity)
    return;
  if (entity->isDBRO()) {
    if (erase)
      entity->erase(true);
    entity->close();
  } else {
    delete entity;
  }
  entity = nullptr;
}

bool CTvThrDimenComnFun::isRightMeshSmoothLevel(short level, bool report) {
  short maximum = 0;
  tvutads::getVar(L"SMOOTHMESHMAXLEV", maximum);
  if (level >= 0 && level <= maximum)
    return true;
  if (report)
    qvutPrintf(L"%s", ResText(3534, L"\n无法创建 SUBDMESH 对象。").text());
  return false;
}
