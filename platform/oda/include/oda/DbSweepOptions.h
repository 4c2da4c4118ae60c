// How a profile is swept along a path into a solid or surface.
#pragma once
#include "oda/DbEntity.h"
#include "oda/GeMatrix3d.h"

class QVODA_API OdDbSweepOptions {
public:
  // Where the profile and the path are brought together before sweeping:
  // left where they are; the profile turned square to the path's start and
  // centred on it; the profile moved (not turned) to centre on the path's
  // start; the path moved along the profile's normal until it starts in
  // the profile's plane.
  enum AlignOption : int32_t {
    kNoAlignment = 0,
    kAlignSweepEntityToPath = 1,
    kTranslateSweepEntityToPath = 2,
    kTranslatePathToSweepEntity = 3
  };

  AlignOption align() const { return m_align; }
  void setAlign(AlignOption align) { m_align = align; }
  // The taper of the profile along the path (radians).
  double draftAngle() const { return m_draftAngle; }
  void setDraftAngle(double angle) { m_draftAngle = angle; }

  // Whether a made body is checked for crossing itself.
  bool checkIntersections() const { return m_checkIntersections; }
  void setCheckIntersections(bool check) { m_checkIntersections = check; }
  // Where a surface's profile was taken from (its own coordinate system).
  const OdGeMatrix3d& sweepEntityTransform() const { return m_sweepEntityTransform; }
  void setSweepEntityTransform(const OdGeMatrix3d& transform) { m_sweepEntityTransform = transform; }

  // eOk when the entity can be swept: a bounded curve, a region or a
  // planar surface. planarity says whether it lies in a plane (vector is
  // then its normal), on a line (vector along it, start to end) or
  // neither; point lies on it; closed for a closed curve and for areas;
  // approxArcLen is the curve's length (0 for areas). eInvalidInput
  // otherwise. The headless host shows no messages.
  OdResult checkSweepCurve(OdDbEntity* sweepEntity, OdDb::Planarity& planarity, OdGePoint3d& point,
                           OdGeVector3d& vector, bool& closed, double& approxArcLen,
                           bool displayErrorMessages = false);
  // eOk when the entity can be a sweep path: a bounded curve of some
  // length; eInvalidInput otherwise. The headless host shows no messages.
  OdResult checkPathCurve(OdDbEntity* pathEntity, bool displayErrorMessages = false);

private:
  AlignOption m_align = kAlignSweepEntityToPath;
  double m_draftAngle = 0;
  bool m_checkIntersections = true;
  OdGeMatrix3d m_sweepEntityTransform;
};
