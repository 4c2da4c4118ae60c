// How a profile is revolved about an axis, and the check that it can be.
#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbRevolveOptions {
public:
  // eOk when the entity (a bounded curve, a region or a surface) can be
  // revolved about the axis: it may touch the axis but not cross it, and a
  // closed profile may not lie square to it. closed: a closed curve, a
  // region or a planar surface; endPointsOnAxis: an open curve that starts
  // and ends on the axis; planar: the profile lies in a plane (a straight
  // line counts). eInvalidInput otherwise. The headless host shows no
  // messages.
  OdResult checkRevolveCurve(OdDbEntity* revEnt, const OdGePoint3d& axisPnt, const OdGeVector3d& axisDir,
                             bool& closed, bool& endPointsOnAxis, bool& planar,
                             bool displayErrorMessages = false) const;
};
