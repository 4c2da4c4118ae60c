/*
 * Converts between a view direction and the dialog's two angles, and applies the angles as the
 * current view. anglesFromDirection and directionOf are each other's inverse, with the axes taken
 * from the world or the UCS according to mode. apply builds the direction, gives it the length of
 * the present one, sets the view and zooms only when that worked.
 */
#include "transforms/ViewPointData.h"

#include <cmath>
#include <memory>

#include "host/EdInput.h"
#include "host/Ucs.h"
#include "host/Views.h"
#include "oda/DbViewTableRecord.h"
#include "sharedkit/tvutads.h"
#include "transforms/VPointCmd.h"

namespace {

constexpr double kDegrees = 180.0 / M_PI;
// Straight up or down, up to the rounding of the angle arithmetic.
constexpr double kVerticalTolerance = 1e-9;

// The direction at the XY angle within the plane of normal n from x, then
// raised by the elevation towards n (both in degrees).
OdGeVector3d directionOf(const OdGeVector3d& x, const OdGeVector3d& n, double xyAngle, double elevation) {
  // The second axis is taken from the already turned v, so the order matters. With X, Z, 270 and
  // 90, v first becomes -Y, the axis is then -X, and the raise ends at +Z.
  OdGeVector3d v = x;
  v.rotateBy(xyAngle / kDegrees, n);
  v.rotateBy(elevation / kDegrees, v.crossProduct(n).normal());
  return v;
}

int setView(const OdGeVector3d& direction, double twist) {
  auto record = std::make_unique<OdDbViewTableRecord>();
  record->setViewDirection(direction);
  record->setViewTwist(twist);
  return qvedSetCurrentView(record.get(), nullptr) == RTNORM ? RTNORM : RTERROR;
}

}  // namespace

void sViewPointData::anglesFromDirection(const OdGeVector3d& viewDir) {
  const OdGeVector3d x = mode == 1 ? OdGeVector3d::kXAxis : ucsXDir();
  const OdGeVector3d n = mode == 1 ? OdGeVector3d::kZAxis : ucsXDir().crossProduct(ucsYDir());
  const OdGeVector3d d = ucsDirectionToWorld(viewDir);
  const OdGeVector3d flat = d.project(n, -n);
  const double a = flat.angleTo(x, n);
  // a runs from the flattened direction to x, the opposite way round to the XY angle: -Y is a
  // quarter turn short of X, which gives 270.
  const double xy = a != 0 ? 2 * M_PI - a : 0;
  OdGeVector3d b = x;
  b.rotateBy(xy, n);
  const double e = d.angleTo(b, b.crossProduct(n)) * kDegrees;
  xyAngle = xy * kDegrees;
  // e runs from d down to the plane, so a direction raised by 30 measures 330 and gives 30, while
  // one lowered by 30 measures 30 and gives -30.
  elevation = e == 0 ? 0 : e > 90 ? 360 - e : -e;
  // A vertical direction has no projection to measure, so the XY angle is fixed here.
  if (std::fabs(elevation - 90) < kVerticalTolerance) {
    elevation = 90;
    xyAngle = 270;
  } else if (std::fabs(elevation + 90) < kVerticalTolerance) {
    elevation = -90;
    xyAngle = 90;
  }
}

int sViewPointData::apply() {
  if (mode == 1) {
    OdGeVector3d v = directionOf(OdGeVector3d::kXAxis, OdGeVector3d::kZAxis, xyAngle, elevation);
    scaleToViewDirLength(v);
    if (setView(v, 0) != RTNORM)
      return RTERROR;
  } else if (mode == 0) {
    if (applyRelativeToUcs() != RTNORM)
      return RTERROR;
  } else {
    return RTNORM;
  }
  zoomExtents();
  return RTNORM;
}

int sViewPointData::applyRelativeToUcs() {
  const OdGeVector3d x = ucsXDir().normal();
  const OdGeVector3d n = x.crossProduct(ucsYDir()).normal();
  OdGeVector3d v = directionOf(x, n, xyAngle, elevation);
  scaleToViewDirLength(v);
  // The twist is the angle about v between the perpendicular found in world coordinates and the
  // one found in UCS coordinates. While WORLDUCS is 1 or can't be read, c stays equal to p and the
  // twist is 0.
  const OdGeVector3d p = v.perpVector();
  OdGeVector3d c = p;
  short worldUcs = 1;
  if (tvutads::getVar(L"WORLDUCS", worldUcs) == RTNORM && worldUcs == 0)
    c = ucsDirectionToWorld(worldDirectionToUcs(v).perpVector());
  return setView(v, c.angleTo(p, v));
}
