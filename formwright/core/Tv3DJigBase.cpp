/*
 * Takes one input sample per sampler() call and reports whether it changed anything. The public
 * settings are sent to the jig first, then mode selects one acquire method. Its raw result is
 * either passed to a store helper or checked in place: a status other than kNormal is returned
 * untouched, a repeat becomes kNoChange, and only a new sample reaches the public fields.
 */
#include "core/Tv3DJigBase.h"

#include <cmath>
#include <limits>

#include "host/Format.h"
#include "host/ResBuf.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {
// An absolute tolerance so small that it amounts to exact equality: doubles near 1 lie about 2e-16
// apart, so two different distances of ordinary size never pass as the same.
const double kSameValue = 1e-20;
}

Tv3DJigBase::Tv3DJigBase() = default;
Tv3DJigBase::~Tv3DJigBase() = default;

void Tv3DJigBase::applyJigBaseSettings() {
  setUserInputControls(userInputControls);
  setKeywordList(keywords.c_str());
  setSpecialCursorType(cursorType);
}

QvEdJig::DragStatus Tv3DJigBase::dragFresh() {
  // NaN makes every <= comparison false, so the first distance or angle is stored whatever an
  // earlier drag left. Zero would not do, since a first distance of 0 would look like a repeat.
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  value = unknown;
  angle = unknown;
  currentPoint.set(unknown, unknown, unknown);
  return drag();
}

QvEdJig::DragStatus Tv3DJigBase::sampler() {
  applyJigBaseSettings();
  switch (mode) {
    case 0: return acquireFreePoint();
    case 1: return acquirePointFromBase();
    case 2: return acquirePointInBasePlane();
    case 3: return acquirePointDistance();
    case 4: return acquireFreeDistance();
    case 5: return acquireDistanceFromBase();
    case 6: return acquireDistanceExFromBase();
    case 8: return acquireAngleAtPoint();
    // Mode 7, the initial value, ends here along with any number not listed: the sample counts as
    // normal and no field changes.
    default: return acquireNothing();
  }
}

QvEdJig::DragStatus Tv3DJigBase::storePoint(DragStatus status, const OdGePoint3d& point) {
  if (status != kNormal)
    return status;
  if (point.isEqualTo(currentPoint))
    return kNoChange;
  currentPoint = point;
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::storeDistance(DragStatus status, const double& distance) {
  if (status != kNormal)
    return status;
  if (std::fabs(value - distance) <= kSameValue)
    return kNoChange;
  value = distance;
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::acquireFreePoint() {
  OdGePoint3d point;
  return storePoint(acquirePoint(point), point);
}

QvEdJig::DragStatus Tv3DJigBase::acquirePointFromBase() {
  OdGePoint3d point;
  return storePoint(acquirePoint(point, basePoint), point);
}

QvEdJig::DragStatus Tv3DJigBase::acquirePointInBasePlane() {
  OdGePoint3d point;
  DragStatus status = acquirePoint(point, basePoint);
  // Projecting before storePoint makes the repeat test compare projected points, the form in which
  // currentPoint is kept.
  if (status == kNormal)
    point = CTvThrDimenComnFun::getPrjInXYPlane(basePoint, point);
  return storePoint(status, point);
}

QvEdJig::DragStatus Tv3DJigBase::storePointDistance(DragStatus status, const OdGePoint3d& point) {
  if (status != kNormal)
    return status;
  double distance = point.distanceTo(basePoint);
  // Only the distance decides. With the base at the origin, moving from (3,4,0) to (5,0,0) keeps
  // 5, so the result is kNoChange and currentPoint stays (3,4,0).
  if (std::fabs(value - distance) <= kSameValue)
    return kNoChange;
  currentPoint = point;
  value = distance;
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::acquirePointDistance() {
  OdGePoint3d point;
  return storePointDistance(acquirePoint(point, basePoint), point);
}

QvEdJig::DragStatus Tv3DJigBase::acquireFreeDistance() {
  double distance = 0;
  return storeDistance(acquireDist(distance), distance);
}

QvEdJig::DragStatus Tv3DJigBase::acquireDistanceFromBase() {
  double distance = 0;
  return storeDistance(acquireDist(distance, basePoint), distance);
}

QvEdJig::DragStatus Tv3DJigBase::acquireDistanceExFromBase() {
  double distance = 0;
  OdGePoint3d point;
  bool picked = false;
  DragStatus status = acquireDistEx(distance, basePoint, point, picked);
  if (status != kNormal)
    return status;
  if (std::fabs(value - distance) <= kSameValue)
    return kNoChange;
  value = distance;
  currentPoint = point;
  pointPicked = picked;
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::acquirePointOrTypedDistance() {
  OdGePoint3d point;
  DragStatus status = storePointDistance(acquirePoint(point, basePoint), point);
  // A repeated distance leaves here too, so the typed text is read only for a new one.
  if (status != kNormal)
    return status;
  pointPicked = true;
  wchar_t typed[2049] = L"";
  acquireString(typed, 2049);
  double parsed = 0;
  // The parse only decides whether the input counts as typed; parsed is dropped and value keeps
  // the measured distance.
  if (typed[0] != L'\n' && qvdbDisToF(typed, -1, &parsed) == RTNORM)
    pointPicked = false;
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::acquireNothing() {
  return kNormal;
}

QvEdJig::DragStatus Tv3DJigBase::acquireAngleAtPoint() {
  double acquired = 0;
  DragStatus status = acquireAngle(acquired, currentPoint);
  if (status != kNormal)
    return status;
  if (std::fabs(angle - acquired) <= kSameValue)
    return kNoChange;
  angle = acquired;
  return kNormal;
}
