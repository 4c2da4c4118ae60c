// The angles of the view-point dialog: the angle in the XY plane from the
// X axis and the elevation from the XY plane, in degrees, measured in the
// world or in the current UCS, and the view they set.
#pragma once
#include "oda/GeVector3d.h"

struct sViewPointData {
  int mode = 1;  // 1: the angles are in the world; 0: in the current UCS
  double xyAngle = 270.0;
  double elevation = 90.0;

  // Fills both angles from a view direction given in UCS coordinates. The
  // elevation lies in [-90, 90]; straight up or down gives the XY angle
  // 270 or 90.
  void anglesFromDirection(const OdGeVector3d& viewDir);
  // Sets the view from the angles (keeping VIEWDIR's length) and zooms to
  // the extents: RTNORM, or RTERROR when the host refuses the view.
  int apply();
  // The UCS case of apply, without the zoom.
  int applyRelativeToUcs();
};
