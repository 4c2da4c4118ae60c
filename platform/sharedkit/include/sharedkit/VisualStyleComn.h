// Switching the current viewport between the 2D and the 3D wireframe
// visual styles, as the gizmo commands do around their work.
#pragma once
#include "oda/OdString.h"
#include "sharedkit/Export.h"

// What the switch reports back (names of the styles involved and a kind);
// callers pass a fresh record and need not read it.
struct VisualStyle {
  OdString current;
  OdString previous;
  OdString description;
  int kind = 0;
};

class QVSHAREDKIT_API VisualStyleComn {
public:
  // The current viewport shows "3dWireFrame" (vscurrent3D) or
  // "2dWireframe" (vscurrent2D): RTNORM, or RTERROR when the drawing has no
  // such style or no current viewport.
  static int vscurrent3D(VisualStyle& record);
  static int vscurrent2D(VisualStyle& record);
};
