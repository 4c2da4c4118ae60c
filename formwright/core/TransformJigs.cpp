/*
 * Drags an entity by small steps: a sampler acquires a point and turns it into a step transform,
 * and update applies that step to the entity and clears it. The last point and the transform back
 * to the base carry over between rounds, so startDrag has to set the entity and base point before
 * the drag begins.
 */
#include "core/TransformJigs.h"

#include "host/Ucs.h"

void AcEdJigEx::applyJigSettings() {
  if (!m_jigKeywords.empty())
    setKeywordList(m_jigKeywords.c_str());
  setSpecialCursorType(m_jigCursor);
  setUserInputControls(m_jigControls);
}

OdGeMatrix3d xformJig::stepTo(const OdGePoint3d& p) const {
  const OdGeVector3d toNew = p - m_basePoint;
  switch (m_transformMode) {
    case kRotate: {
      const OdGeVector3d toOld = m_lastPoint - m_basePoint;
      // A point on the base has no direction to measure, so the entity keeps still. Otherwise the
      // turn is the difference of two angles: from 30 to 75 degrees turns it by 45.
      if (toNew.isZeroLength() || toOld.isZeroLength())
        return OdGeMatrix3d::kIdentity;
      const double oldAngle = OdGeVector3d::kXAxis.angleTo(toOld.normal(), m_rotationAxis);
      const double newAngle = OdGeVector3d::kXAxis.angleTo(toNew.normal(), m_rotationAxis);
      return OdGeMatrix3d::rotation(newAngle - oldAngle, m_rotationAxis, m_basePoint);
    }
    case kPlanarScale: {
      OdGeMatrix3d scaling = OdGeMatrix3d::scaling(toNew.length(), m_basePoint);
      scaling.entry[2][2] = 1;
      return scaling;
    }
    case kScale:
      return OdGeMatrix3d::scaling(toNew.length(), m_basePoint);
    default:
      return m_backToBaseTransform * OdGeMatrix3d::translation(toNew);
  }
}

void xformJig::startDrag(OdDbEntity* entity, const OdGePoint3d& basePoint, double tolerance) {
  m_previewEntity = entity;
  m_firstSample = true;
  m_basePoint = m_lastPoint = basePoint;
  m_transformMode = kMove;
  m_tolerance = OdGeTol(tolerance, tolerance);
  // World Z is the fallback axis for when the current UCS can't be read.
  m_rotationAxis = OdGeVector3d(0, 0, 1);
  OdGeMatrix3d ucs;
  if (qvedGetCurrentUCS(ucs) == RTNORM) {
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    ucs.getCoordSystem(origin, x, y, z);
    m_rotationAxis = z;
  }
}

QvEdJig::DragStatus xformJig::sampler() {
  applyJigSettings();
  OdGePoint3d p;
  const DragStatus status = acquirePoint(p, m_basePoint);
  if (status != kNormal)
    return status;
  // The first point only sets the reference; no step is computed, so the entity doesn't jump when
  // the drag starts.
  if (m_firstSample) {
    m_firstSample = false;
    m_lastPoint = p;
    return kNormal;
  }
  if (p.isEqualTo(m_lastPoint, m_tolerance)) {
    m_lastPoint = p;
    return kNoChange;
  }
  m_stepTransform = stepTo(p);
  m_lastPoint = p;
  return kNormal;
}

bool xformJig::update() {
  if (m_previewEntity)
    m_previewEntity->transformBy(m_stepTransform);
  // A move step is measured from the base, so the previous offset must be undone first. With the
  // base at 0 and samples at 2, 5 and 9, the first update moves nothing, the second moves by 5,
  // and the third by -5 + 9 = 4, leaving the entity at 9.
  if (m_firstUpdateDone) {
    m_backToBaseTransform = OdGeMatrix3d::translation(m_basePoint - m_lastPoint);
  } else {
    m_backToBaseTransform = OdGeMatrix3d::kIdentity;
    m_firstUpdateDone = true;
  }
  // Cleared so that the same step can't be applied twice.
  m_stepTransform = OdGeMatrix3d::kIdentity;
  return true;
}

QvEdJig::DragStatus CQvMoveJig::sampler() {
  applyJigSettings();
  OdGePoint3d p;
  const DragStatus status = acquirePoint(p, m_basePoint);
  if (status != kNormal) {
    // Keeps update from moving the entity after an acquisition that gave no point.
    m_sampleChanged = false;
    return status;
  }
  DragStatus result = kNormal;
  if (m_firstSample) {
    m_firstSample = false;
  } else if (m_lastPoint.distanceTo(p) < 1e-4) {
    result = kNoChange;
  } else {
    m_stepTransform = stepTo(p);
  }
  // Stored even for a tiny shift. The next move step loses nothing by it, because the way back to
  // the base was fixed at the last update.
  m_lastPoint = p;
  m_sampleChanged = result == kNormal;
  return result;
}

bool CQvMoveJig::update() {
  return m_sampleChanged && xformJig::update();
}

QvEdJig::DragStatus CQvMoveJig::dragEntity(OdDbEntity* entity, const OdGePoint3d& basePoint) {
  startDrag(entity, basePoint, 1e-6);
  return drag();
}
