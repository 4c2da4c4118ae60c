/*
 * Gets the base of a cone or cylinder in the ways the commands offer and adapts the height input
 * where the base needs it. Except for the tangent variant, acquireBase moves through numbered
 * stages; sampler reads stage to decide which centre or radius a sample fills, and the loop in
 * acquireBase then checks those fields. The last stage number is one that sampler ignores, which
 * freezes the base while the base class runs the height input through the same sampler. The
 * three-point and ellipse variants also replace updatePlacement, as their axes can differ from
 * those of the UCS.
 */
#include "primitives/cone/ConeVariants.h"

#include <cmath>

#include "core/InputFunctions.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/GeCircArc3d.h"
#include "oda/GePlane.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

OdGePoint3d toWcs(const qv_point p) {
  qv_point to;
  qvdbUcs2Wcs(p, to, false);
  return {to[0], to[1], to[2]};
}

// Picks are kept in world coordinates, so comparing levels above the UCS plane needs this
// conversion back.
double ucsZOf(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return to[2];
}

short dynMode() {
  short value = 0;
  tvutads::getVar(L"DYNMODE", value);
  return value;
}

// The first point of a base by points, asked on the command line.
int askFirstPoint(unsigned id, const wchar_t* prompt, OdGePoint3d& point) {
  qvedInitGet(513, nullptr);
  qv_point picked;
  // A keyword, an empty answer and a cancel all count as failure, which acquireBase passes on to
  // end the command.
  if (qvedGetPoint(nullptr, loadResString(id, prompt).text(), picked) != RTNORM)
    return RTERROR;
  point = toWcs(picked);
  return RTNORM;
}

void radiusMustBePositive() {
  printMessage(1919, L"\n半径必须为正且非零");
}

void ellipseAxisMustBePositive() {
  printMessage(1924, L"\n椭圆轴长必须为正且非零");
}

OdGeVector3d ucsZ() {
  return ucsXDir().normal().crossProduct(ucsYDir().normal()).normal();
}

// The UCS X axis turned about the normal towards the second axis end.
OdGeVector3d towardsSecondAxis(const OdGePoint3d& end, const OdGePoint3d& centre, const OdGeVector3d& normal) {
  OdGeVector3d x = ucsXDir().normal();
  OdGeVector3d towards = end - centre;
  // With the end on the centre there is no direction, so the UCS X axis is kept unturned.
  if (towards.isZeroLength())
    return x;
  // The normal as reference makes the angle run through a full turn, not just to 180 degrees. For
  // X (1,0,0), normal Z and an end at (0,-2,0) from the centre it is 270 degrees and the result is
  // (0,-1,0).
  return x.rotateBy(x.angleTo(towards.normal(), normal), normal);
}

// The placement of an elliptical base: its X axis (the second axis) turned
// towards E, and with the Axis endpoint option its axis towards the point.
void ellipsePlacement(CTVConeJigBase& jig, const OdGePoint3d& secondAxisEnd) {
  OdGePoint3d origin;
  // The branches below overwrite the axes, so they start from the UCS each time; otherwise turns
  // would add up with the cursor moves.
  Fun::getUcsPosAndDir(origin, jig.xAxis, jig.yAxis, jig.zAxis);
  if (!jig.axisMode) {
    // xRadius is the length of the second axis, so the body's X axis has to point at that axis
    // end.
    jig.xAxis = towardsSecondAxis(secondAxisEnd, jig.baseCenter, jig.zAxis);
    jig.yAxis = jig.xAxis.crossProduct(jig.zAxis);
  } else {
    OdGeVector3d u = jig.zAxis, ucsX = jig.xAxis, ucsY = jig.yAxis;
    if (!jig.currentPoint.isEqualTo(jig.baseCenter))
      jig.zAxis = (jig.currentPoint - jig.baseCenter).normal();
    auto perpendicular = [](const OdGeVector3d& a, const OdGeVector3d& b) {
      return std::fabs(a.normal().dotProduct(b.normal())) <= OdGeContext::gTol.equalVector();
    };
    // The tilted axis needs a perpendicular yAxis. The UCS normal is tried first, then a direction
    // from the second axis end, then UCS X, and last an arbitrary perpendicular.
    if (perpendicular(jig.zAxis, u)) {
      jig.yAxis = u;
    } else if (perpendicular(jig.zAxis, ucsY)) {
      jig.xAxis = towardsSecondAxis(secondAxisEnd, jig.baseCenter, jig.zAxis);
      jig.yAxis = jig.xAxis.crossProduct(jig.zAxis);
    } else {
      jig.yAxis = perpendicular(jig.zAxis, ucsX) ? ucsX : jig.zAxis.perpVector();
    }
    // xAxis is derived from the other two in all these cases, replacing what a branch put there.
    jig.xAxis = jig.zAxis.crossProduct(jig.yAxis).normal();
  }
  jig.placeFromAxes();
}

}  // namespace

bool isCollinear3(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) {
  // The cross product also vanishes when two of the points coincide, so duplicates count as
  // collinear. For (0,0), (1,1) and (3,3) it is 1 * 3 - 1 * 3 = 0.
  return (p2 - p1).crossProduct(p3 - p1).isZeroLength();
}

// Centre and radius.

CTVConeJigCenter::CTVConeJigCenter(int cylinder, int mesh, const OdGePoint3d& center) : CTVConeJigBase(cylinder, mesh) {
  baseCenter = center;
}

int CTVConeJigCenter::runDiameter() {
  keywords = L"";
  mode = 5;
  // With no usable remembered radius the flags change, and the prompt below leaves out the default
  // by the same limit.
  userInputControls = 2 * std::fabs(defRadius) < 1e-5 ? 0xA0E0 : 0xA0E2;
  stage = 2;
  // The prompt shows the default as a diameter while defRadius stays a radius: a remembered 5 is
  // offered as 10, and an empty answer sets both radii to 5.
  setDefaultValuePrompt(*this, 2 * defRadius, loadResString(1910, L"\n指定直径").text());
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNormal && value < 1e-5) {
      radiusMustBePositive();
      continue;
    }
    // The radii need no assignment here, since sampler has already set them from the accepted
    // value.
    if (status == kNormal)
      return RTNORM;
    if (status == kNull) {
      xRadius = yRadius = defRadius;
      return RTNORM;
    }
    return RTCAN;
  }
}

int CTVConeJigCenter::runRadius() {
  keywords = loadKwResString(20380, L"Diameter _Diameter").text();
  mode = 5;
  basePoint = baseCenter;
  userInputControls = std::fabs(defRadius) < 1e-5 ? 0xA0E0 : 0xA0E2;
  cursorType = 2;
  stage = 1;
  setDefaultValuePrompt(*this, defRadius, loadResString(1905, L"\n指定底面半径或 [直径(D)]").text());
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNormal && std::fabs(value) < 1e-5) {
      radiusMustBePositive();
      continue;
    }
    if (status == kNormal)
      return RTNORM;
    // Status 1 is the Diameter keyword. Its result stands for the whole radius step, so cancelling
    // there doesn't return to the radius prompt.
    if (status == 1)
      return runDiameter();
    if (status == kNull) {
      xRadius = yRadius = defRadius;
      return RTNORM;
    }
    return RTCAN;
  }
}

int CTVConeJigCenter::acquireBase() {
  // A cancelled radius becomes RTERROR, which makes run stop before the height input.
  if (runRadius() != RTNORM)
    return RTERROR;
  stage = 3;
  basePoint = baseCenter;
  return RTNORM;
}

QvEdJig::DragStatus CTVConeJigCenter::sampler() {
  // The base sampler goes first because it refreshes value and currentPoint, and because it also
  // serves the height stages that follow.
  DragStatus status = CTVConeJigBase::sampler();
  if (status != kNormal)
    return status;
  if (stage == 1)
    xRadius = yRadius = value;
  else if (stage == 2)
    xRadius = yRadius = value / 2;
  return kNormal;
}

// Three points.

int CTVConeJigThreePoint::acquireBase() {
  if (askFirstPoint(1902, L"\n指定第一点: ", firstPoint) != RTNORM)
    return RTERROR;
  keywords = L"";
  mode = 1;
  basePoint = firstPoint;
  userInputControls = 0x8080;
  cursorType = 2;
  stage = 1;
  setDispPrompt(loadResString(1907, L"\n指定第二点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTERROR;
    // Two points this close together fix no circle whatever the third one is, so the second point
    // is asked for again at once.
    if (secondPoint.distanceTo(firstPoint) > 1.00000000000001e-6)
      break;
    printMessage(1923, L"\n点不能共线。*无效* ");
  }
  mode = 1;
  basePoint = secondPoint;
  userInputControls = 0x0080;
  cursorType = 2;
  keywords = L"";
  stage = 2;
  setDispPrompt(loadResString(1911, L"\n指定第三点: ").text());
  double elevation = 0;
  tvutads::getVar(L"ELEVATION", elevation);
  // The third pick is made with the elevation at the first point's UCS level, so a point without
  // its own height falls level with the first.
  tvutads::setVar(L"ELEVATION", ucsZOf(firstPoint));
  DragStatus status;
  for (;;) {
    status = dragFresh();
    // A cancel leaves the loop as well as a good point, so that the elevation below is restored on
    // both paths before the status is acted on.
    if (status != kNormal || !isCollinear3(firstPoint, secondPoint, currentPoint))
      break;
    printMessage(1923, L"\n点不能共线。*无效* ");
  }
  tvutads::setVar(L"ELEVATION", elevation);
  if (status != kNormal)
    return RTERROR;
  stage = 3;
  basePoint = baseCenter;
  return RTNORM;
}

void CTVConeJigThreePoint::fitCircle() {
  thirdPoint = currentPoint;
  // Returning early keeps the centre, radius and axes of the last good circle, so the preview
  // doesn't collapse while the cursor crosses the line of the first two points.
  if (isCollinear3(firstPoint, secondPoint, thirdPoint))
    return;
  OdGeCircArc3d circle;
  bool made = false;
  circle.set(firstPoint, secondPoint, thirdPoint, made);
  if (!made)
    return;
  baseCenter = circle.center();
  xRadius = yRadius = circle.radius();
  // The circle may be tilted against the UCS, so the body's axis is the normal of the plane
  // through the three points. The order of the points decides which way it faces.
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(OdGePlane(secondPoint, thirdPoint, firstPoint));
  zAxis = toPlane.getCsZAxis();
  // Seen along the UCS Z axis, the body takes the UCS axes instead. In other views any direction
  // in the circle's plane serves as X, because the base is round.
  if (CTvThrDimenComnFun::isViewdirParallelUcsZ()) {
    xAxis = ucsXDir().normal();
    yAxis = ucsYDir().normal();
    zAxis = xAxis.crossProduct(yAxis);
  } else {
    xAxis = zAxis.perpVector();
    yAxis = xAxis.crossProduct(zAxis);
  }
  placement = OdGeMatrix3d::translation(baseCenter.asVector()) * toPlane;
}

QvEdJig::DragStatus CTVConeJigThreePoint::sampler() {
  DragStatus status = CTVConeJigBase::sampler();
  if (status != kNormal)
    return status;
  if (stage == 1) {
    secondPoint = currentPoint;
    OdGePoint3d p = Fun::getPtInBasePtPlane(firstPoint, secondPoint);
    // Until a third point exists the two points are shown as the ends of a diameter. The floor of
    // 1e-5 keeps the preview buildable when they coincide.
    xRadius = yRadius = std::max(p.distanceTo(firstPoint) / 2, 1e-5);
    baseCenter = firstPoint + (p - firstPoint) / 2;
  } else if (stage == 2) {
    fitCircle();
  }
  return kNormal;
}

void CTVConeJigThreePoint::prepareHeightInput() {
  CTVConeJigBase::prepareHeightInput();
  if (!Fun::isViewdirParallelUcsZ())
    userInputControls &= ~0x8000;
}

void CTVConeJigThreePoint::sampleHeight() {
  if (Fun::isViewdirParallelUcsZ()) {
    topCenter = baseCenter;
    height = value;
    return;
  }
  OdGePoint3d inPlane = Fun::getPtInBasePtPlane(baseCenter, currentPoint);
  if (pointPicked && Fun::isPointFromSnap(currentPoint)) {
    // A snapped point is measured along the body's own axis, so its sideways offset doesn't count:
    // with axis (0,0.6,0.8) and the centre at the origin, (5,3,4) gives 1.8 + 3.2 = 5.
    height = (currentPoint - baseCenter).dotProduct(zAxis);
  } else if (pointPicked) {
    height = Fun::calculateHeightBasePlan(baseCenter, xAxis, zAxis, inPlane);
  } else if (tvutads::isCalledLispOrArx()) {
    height = value;
  } else {
    // This cursor height is computed for its sign alone. With DYNMODE 2 and the cursor on the
    // negative side, a typed 7 becomes -7.
    height = Fun::calculateHeightBasePlan(baseCenter, xAxis, zAxis, inPlane);
    height = dynMode() > 1 && height < 0 ? -value : value;
  }
}

void CTVConeJigThreePoint::updatePlacement() {
  if (axisMode) {
    CTVConeJigBase::updatePlacement();
    return;
  }
  // The base version would reload the UCS axes and lose the tilt found by fitCircle, so the axes
  // are used as they stand.
  placeFromAxes();
}

// Two diameter ends.

int CTVConeJigTwoPoint::acquireBase() {
  if (askFirstPoint(1901, L"\n指定直径的第一个端点: ", firstPoint) != RTNORM)
    return RTERROR;
  keywords = L"";
  mode = 1;
  basePoint = firstPoint;
  userInputControls = 0xA080;
  cursorType = 2;
  stage = 1;
  setDispPrompt(loadResString(1906, L"\n指定直径的第二个端点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTERROR;
    // sampler has replaced secondPoint with its projected form, so this compares the points that
    // really span the diameter and not the raw pick.
    if (secondPoint.isEqualTo(firstPoint)) {
      printMessage(1921, L"\n点不能重合。*无效*");
      continue;
    }
    if (!(yRadius >= 1e-6)) {
      radiusMustBePositive();
      continue;
    }
    xRadius = yRadius;
    stage = 2;
    basePoint = baseCenter;
    return RTNORM;
  }
}

QvEdJig::DragStatus CTVConeJigTwoPoint::sampler() {
  DragStatus status = CTVConeJigBase::sampler();
  if (status != kNormal || stage != 1)
    return status;
  secondPoint = currentPoint;
  // Ends on different UCS levels go through a different projection from ends on the same level.
  bool level = std::fabs(ucsZOf(firstPoint) - ucsZOf(currentPoint)) < 1e-11;
  OdGePoint3d p = level ? Fun::getPtInBasePtPlane(firstPoint, currentPoint) : Fun::getPrjInXYPlane(firstPoint, currentPoint);
  yRadius = std::max(p.distanceTo(firstPoint) / 2, 1e-5);
  xRadius = yRadius;
  secondPoint = p;
  // Radius and centre both come from the projected point: (0,0) and (6,8) are 10 apart and give
  // radius 5 and centre (3,4).
  baseCenter = firstPoint + (p - firstPoint) / 2;
  return kNormal;
}

// Tangent to two objects.

int CTVConeJigTangencyPoint::acquireBase() {
  // The call supplies the centre and radius without a drag stage of this jig. Its result is
  // returned as it is, so anything but RTNORM stops run before the height input.
  int result = getTtrCircle(defRadius, baseCenter, yRadius, 0);
  basePoint = baseCenter;
  xRadius = yRadius;
  return result;
}

// An ellipse by the ends of its first axis and an end of its second.

CTVConeJigEllipsePoint::CTVConeJigEllipsePoint(int cylinder, int mesh, const OdGePoint3d& first)
    : CTVConeJigBase(cylinder, mesh), firstAxisEnd(first) {}

int CTVConeJigEllipsePoint::acquireBase() {
  keywords = L"";
  mode = 1;
  basePoint = firstAxisEnd;
  userInputControls = 0x8088;
  cursorType = 0;
  stage = 1;
  setDispPrompt(loadResString(1908, L"\n指定第一个轴的其他端点: ").text());
  if (dragFresh() != kNormal)
    return RTERROR;
  OdGePoint3d q = currentPoint;
  // The first axis is now fixed: ends (0,0) and (8,0) give centre (4,0) and both radii 4. From
  // here yRadius keeps that half length, while the next stage replaces xRadius.
  baseCenter = q + (firstAxisEnd - q) / 2;
  xRadius = yRadius = q.distanceTo(firstAxisEnd) / 2;
  keywords = L"";
  mode = 1;
  basePoint = firstAxisEnd;
  userInputControls = 0xA089;
  cursorType = 0;
  stage = 2;
  setDispPrompt(loadResString(1912, L"\n指定第二个轴的端点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTERROR;
    // Both half axes are checked, because a second end picked on the centre would leave xRadius at
    // 0.
    if (yRadius > 1e-5 && xRadius > 1e-5)
      break;
    ellipseAxisMustBePositive();
  }
  stage = 3;
  basePoint = baseCenter;
  return RTNORM;
}

QvEdJig::DragStatus CTVConeJigEllipsePoint::sampler() {
  DragStatus status = CTVConeJigBase::sampler();
  if (status != kNormal)
    return status;
  if (stage == 1) {
    otherAxisEnd = Fun::getPtInBasePtPlane(firstAxisEnd, currentPoint);
    baseCenter = firstAxisEnd + (otherAxisEnd - firstAxisEnd) / 2;
    // With one axis known the preview is a circle on it.
    xRadius = yRadius = otherAxisEnd.distanceTo(firstAxisEnd) / 2;
  } else if (stage == 2) {
    yRadius = std::max(yRadius, 1e-5);
    secondAxisEnd = currentPoint;
    // The full distance from the centre is the half axis, even when the point isn't square to the
    // first axis; the body is turned to face that point.
    xRadius = currentPoint.distanceTo(baseCenter);
    xAxis = towardsSecondAxis(secondAxisEnd, baseCenter, ucsZ());
    yAxis = xAxis.crossProduct(ucsZ());
  }
  return kNormal;
}

void CTVConeJigEllipsePoint::sampleHeight() {
  if (Fun::isViewdirParallelUcsZ()) {
    topCenter = baseCenter;
    height = value;
  } else if (pointPicked) {
    // The correction shifts the measured height by the level difference between the centre and the
    // first axis end; with the centre at 2 and the end at 0 it adds 2.
    height = Fun::calculateHeight(baseCenter, currentPoint) + (ucsZOf(baseCenter) - ucsZOf(firstAxisEnd));
    if (std::fabs(height) <= 1.00000000000001e-6)
      height = 1.0344;
  } else {
    // As in the base class, a typed value takes the sign of the last sampled height when DYNMODE
    // is above 1.
    height = dynMode() > 1 && height < 0 ? -value : value;
  }
}

void CTVConeJigEllipsePoint::updatePlacement() {
  ellipsePlacement(*this, secondAxisEnd);
}

// An ellipse by its centre, the distance to its first axis and an end of
// its second axis.

int CTVConeJigEllipseCenterPoint::acquireBase() {
  qvedInitGet(1, nullptr);
  qv_point picked;
  if (qvedGetPoint(nullptr, loadResString(1904, L"\n指定中心点: ").text(), picked) != RTNORM)
    return RTERROR;
  baseCenter = toWcs(picked);
  keywords = L"";
  mode = 5;
  basePoint = baseCenter;
  // This variant has its own remembered distance, separate from the radius the round bases use.
  userInputControls = std::fabs(defEllipseRadius) < 1e-5 ? 0x80E0 : 0x80E2;
  cursorType = 2;
  stage = 1;
  setDefaultValuePrompt(*this, defEllipseRadius, loadResString(1909, L"\n指定到第一个轴的距离").text());
  for (;;) {
    DragStatus status = dragFresh();
    if (status == kNormal && yRadius <= 1e-6) {
      radiusMustBePositive();
      continue;
    }
    if (status == kNull) {
      // sampler may have left a dragged value in the radii, so an empty answer has to overwrite
      // both. The second stage then replaces xRadius.
      xRadius = yRadius = defEllipseRadius;
      break;
    }
    if (status != kNormal)
      return RTERROR;
    break;
  }
  keywords = L"";
  mode = 1;
  basePoint = baseCenter;
  userInputControls = 0x8080;
  cursorType = 2;
  stage = 2;
  setDispPrompt(loadResString(1912, L"\n指定第二个轴的端点: ").text());
  for (;;) {
    if (dragFresh() != kNormal)
      return RTERROR;
    // A second end on the centre would give a flat ellipse, so it is asked for again.
    if (xRadius > 1e-6)
      break;
    ellipseAxisMustBePositive();
  }
  stage = 3;
  basePoint = baseCenter;
  return RTNORM;
}

QvEdJig::DragStatus CTVConeJigEllipseCenterPoint::sampler() {
  DragStatus status = CTVConeJigBase::sampler();
  if (status != kNormal)
    return status;
  if (stage == 1) {
    // The first distance fills both radii to show a circle, and the second stage changes xRadius
    // alone: 4 and then an end 2 away give y 4 and x 2.
    xRadius = yRadius = value;
    if (value < 1e-5)
      yRadius = 1e-5;
  } else if (stage == 2) {
    secondAxisEnd = currentPoint;
    xRadius = currentPoint.distanceTo(baseCenter);
  }
  return kNormal;
}

int CTVConeJigEllipseCenterPoint::loadDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  // initJig reaches this override through the virtual call, so the value is ready before
  // acquireBase builds its prompt. The base class then loads the height, radii and smoothing
  // level.
  store->get(keyDefaultEllipseRadius, defEllipseRadius);
  return CTVConeJigBase::loadDefaults();
}

int CTVConeJigEllipseCenterPoint::saveDefaults() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  defEllipseRadius = xRadius;
  // A zero is not stored, which leaves the earlier remembered distance in place.
  if (defEllipseRadius != 0) {
    store->reg(1, keyDefaultEllipseRadius);
    store->set(keyDefaultEllipseRadius, defEllipseRadius);
  }
  return CTVConeJigBase::saveDefaults();
}

void CTVConeJigEllipseCenterPoint::updatePlacement() {
  // secondAxisEnd stays fixed after the base is done, so the ellipse keeps its direction while the
  // height is dragged.
  ellipsePlacement(*this, secondAxisEnd);
}
