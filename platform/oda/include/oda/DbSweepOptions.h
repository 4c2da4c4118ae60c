// How a profile is swept along a path into a solid or surface.
#pragma once
#include "oda/DbEntity.h"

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

  // eOk when the entity can be a sweep path: a bounded curve of some
  // length; eInvalidInput otherwise. The headless host shows no messages.
  OdResult checkPathCurve(OdDbEntity* pathEntity, bool displayErrorMessages = false);

private:
  AlignOption m_align = kAlignSweepEntityToPath;
  double m_draftAngle = 0;
};
