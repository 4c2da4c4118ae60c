// How a profile is swept along a path into a solid or surface.
#pragma once
#include <vector>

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

  // How corners of the path are joined; kept for the caller, the modeller
  // mitres every corner.
  enum MiterOption : int32_t { kDefaultMiter = 0, kOldMiter = 1, kNewMiter = 2, kCrimpMiter = 3, kBendMiter = 4 };

  AlignOption align() const { return m_align; }
  void setAlign(AlignOption align) { m_align = align; }
  MiterOption miterOption() const { return m_miter; }
  void setMiterOption(MiterOption miter) { m_miter = miter; }
  // Whether the sweep starts at the path's start point (else at its end).
  bool alignStart() const { return m_alignStart; }
  void setAlignStart(bool alignStart) { m_alignStart = alignStart; }
  // The point of the profile's plane that an alignment brings to the path;
  // until one is set the profile's centre (or the sweep entity transform's
  // origin) is used.
  const OdGePoint3d& basePoint() const { return m_basePoint; }
  void setBasePoint(const OdGePoint3d& basePoint) {
    m_basePoint = basePoint;
    m_hasBasePoint = true;
  }
  bool hasBasePoint() const { return m_hasBasePoint; }
  // The profile's size at the path's far end, its size at the start being
  // 1; it changes linearly along the path.
  double scaleFactor() const { return m_scaleFactor; }
  void setScaleFactor(double scale) { m_scaleFactor = scale; }
  // The turn of the profile about the path from start to end (radians).
  double twistAngle() const { return m_twistAngle; }
  void setTwistAngle(double angle) { m_twistAngle = angle; }
  // Along a path in space, the profile leans with the path's curvature.
  bool bank() const { return m_bank; }
  void setBank(bool bank) { m_bank = bank; }
  // The taper of the profile along the path (radians).
  double draftAngle() const { return m_draftAngle; }
  void setDraftAngle(double angle) { m_draftAngle = angle; }

  // Whether a made body is checked for crossing itself.
  bool checkIntersections() const { return m_checkIntersections; }
  void setCheckIntersections(bool check) { m_checkIntersections = check; }
  // Where a surface's profile was taken from (its own coordinate system).
  const OdGeMatrix3d& sweepEntityTransform() const { return m_sweepEntityTransform; }
  void setSweepEntityTransform(const OdGeMatrix3d& transform) {
    m_sweepEntityTransform = transform;
    m_hasSweepEntityTransform = true;
  }
  // Once a transform is set, alignments bring its origin (not each
  // profile's centre) to the path.
  bool hasSweepEntityTransform() const { return m_hasSweepEntityTransform; }
  // The coordinate system of all the profiles of one sweep, so that an
  // alignment moves them together: its origin the centre of their areas
  // (or of their curves when none bounds an area), its Z axis the normal of
  // the first planar one. eInvalidInput, the transform unchanged, when no
  // entity can be swept.
  OdResult setSweepEntityTransform(const std::vector<OdDbEntity*>& sweepEntities, bool displayErrorMessages = false);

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
  MiterOption m_miter = kDefaultMiter;
  bool m_alignStart = true;
  OdGePoint3d m_basePoint;
  bool m_hasBasePoint = false;
  double m_scaleFactor = 1;
  double m_twistAngle = 0;
  bool m_bank = false;
  double m_draftAngle = 0;
  bool m_checkIntersections = true;
  OdGeMatrix3d m_sweepEntityTransform;
  bool m_hasSweepEntityTransform = false;
};
