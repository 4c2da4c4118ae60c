/*
 * Works out the geometry that differs between a box drawn from a corner and one drawn from its
 * centre: the base rectangle of the current stage, the length side from a typed or remembered
 * length, and the cube and box centres. Both classes work on the same corner1, corner2 and stage
 * state. For the corner box the two points end a side of the base; for the centre box they end the
 * middle line through center, so the width is laid out to both sides of it.
 */
#include <cmath>

#include "host/ResBuf.h"
#include "host/Ucs.h"
#include "primitives/box/BoxJig.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

// The base rectangle of the other-corner stage from its start corner A and
// the far corner C, its sides along the UCS axes that face the viewer.
void rectangleFromDiagonal(const OdGePoint3d& a, const OdGePoint3d& c, const OdGeVector3d& viewDir,
                           OdGePoint3d corners[4]) {
  OdGeVector3d x = ucsXDir().normal(), y = ucsYDir().normal(), z = x.crossProduct(y).normal();
  OdGeVector3d d = c - a;
  OdGeVector3d first = x, second = y;
  // A view along X sees the YZ plane and a view along Y the XZ plane; with other views the
  // rectangle lies in XY.
  if (viewDir.isParallelTo(x)) {
    first = y;
    second = z;
  } else if (viewDir.isParallelTo(y)) {
    second = z;
  }
  corners[0] = a;
  // The signed projections of the diagonal give the other two corners. With A (0,0), C (4,3) and
  // the XY pair they are (4,0) and (0,3).
  corners[1] = a + first * first.dotProduct(d);
  corners[2] = c;
  corners[3] = a + second * second.dotProduct(d);
}

}  // namespace

int CTvAngularPointBoxJIg::getBaseCorners(OdGePoint3d corners[4]) {
  OdGeVector3d viewDir;
  if (!viewDirection(viewDir))
    return RTERROR;
  if (stage == kOtherCorner) {
    rectangleFromDiagonal(corner1, Fun::getPtInBasePtPlane(corner1, corner2), viewDir, corners);
  } else if (stage == kWidth) {
    OdGeVector3d n = zAxis().crossProduct(corner2 - corner1).normal();
    corners[0] = corner1;
    corners[1] = corner2;
    corners[2] = corner2 + n * width;
    corners[3] = corner1 + n * width;
  }
  return RTNORM;
}

void CTvAngularPointBoxJIg::applyTypedLength() {
  if (stage == kCube) {
    corner2 = corner1 + xAxis() * size;
    return;
  }
  corner2 = Fun::getPtInBasePtPlane(corner1, corner2);
  OdGeVector3d dir = corner2 - corner1;
  // A zero vector can't be normalized, so the X axis stands in for it.
  if (calledFromLisp || dir.isZeroLength())
    dir = xAxis();
  corner2 = corner1 + dir.normal() * typedDistance;
}

void CTvAngularPointBoxJIg::applyDefaultLength() {
  corner2 = corner1 + xAxis() * defLength;
}

OdGePoint3d CTvAngularPointBoxJIg::cubeCenter(const OdGeVector3d& z, double edge) {
  OdGeVector3d dir = (corner2 - corner1).normal();
  OdGeVector3d side = z.crossProduct(dir);
  double s = edge / 2;
  // A negative edge reverses both base directions but not z: edge -4 moves the centre by -2, -2
  // and +2.
  return corner1 + dir * s + side * s + z * std::fabs(s);
}

OdGePoint3d CTvAngularPointBoxJIg::boxCenter(double height) {
  OdGePoint3d far = corner2;
  if (!heightFromCorner)
    face->getVertexAt(2, far);
  OdGePoint3d middle = corner1 + (far - corner1) / 2;
  double s = height / 2;
  OdGeVector3d axis = zAxis();
  OdGeVector3d viewDir;
  if (viewDirection(viewDir)) {
    if (viewDir.isParallelTo(ucsXDir()))
      axis = ucsXDir().normal();
    else if (viewDir.isParallelTo(ucsYDir()))
      axis = ucsYDir().normal();
  }
  return middle + axis * s;
}

int CTvCenterBoxJIg::getBaseCorners(OdGePoint3d corners[4]) {
  OdGeVector3d viewDir;
  if (!viewDirection(viewDir))
    return RTERROR;
  if (stage == kOtherCorner) {
    OdGePoint3d c = Fun::getPtInBasePtPlane(basePoint, corner2);
    // This mirrors C through the centre: centre (5,5) and C (8,7) give A (2,3).
    OdGePoint3d a = center + (center - c).normal() * c.distanceTo(center);
    rectangleFromDiagonal(a, c, viewDir, corners);
  } else if (stage == kWidth) {
    OdGeVector3d n = zAxis().crossProduct(corner2 - corner1).normal();
    // With fullValue a width of 6 makes the base 6 wide; without it the width counts from the
    // middle line and makes it 12.
    double h = fullValue ? width / 2 : width;
    corners[0] = corner1 - n * h;
    corners[1] = corner2 - n * h;
    corners[2] = corner2 + n * h;
    corners[3] = corner1 + n * h;
  }
  return RTNORM;
}

void CTvCenterBoxJIg::applyTypedLength() {
  if (stage == kCube) {
    corner2 = center + xAxis() * size;
    return;
  }
  corner2 = Fun::getPtInBasePtPlane(corner1, corner2);
  OdGeVector3d dir = corner2 - center;
  if (calledFromLisp || dir.isZeroLength())
    dir = xAxis();
  dir.normalize();
  // A typed 10 puts the ends 5 either side of the centre; -10 with dynMode() below 2 counts as a
  // half length, so they lie 20 apart and swapped.
  double half = typedDistance < 0 && dynMode() < 2 ? typedDistance : typedDistance / 2;
  corner1 = center - dir * half;
  corner2 = center + dir * half;
}

void CTvCenterBoxJIg::applyDefaultLength() {
  corner2 = center + xAxis() * (defLength / 2);
  corner1 = center - xAxis() * (defLength / 2);
}

double CTvCenterBoxJIg::cubeSize() {
  if (stage == kCube && (!fullValue || size < 0) && dynMode() <= 1)
    return 2 * size;
  return size;
}

void CTvCenterBoxJIg::mirrorFirstCorner() {
  if (stage == kLength)
    corner1 = center + (center - corner2);
}

void CTvCenterBoxJIg::markFullWidth() {
  if (stage == kWidth)
    fullValue = true;
}
