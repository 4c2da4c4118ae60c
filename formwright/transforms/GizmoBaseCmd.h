// The base of the gizmo commands 3DMOVE, 3DROTATE and 3DSCALE: a viewport
// in "2dWireframe" seen skewed to the UCS shows a 3D style while such a
// command runs, and its 2D style again afterwards.
#pragma once
#include <functional>

#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"

class CQv3dBaseCmd : public RxCommand {
public:
  // True when no axis of the current view lines up with its UCS axis.
  static bool isViewSkewedToUcs();
  // Keeps the viewport's style and shows the 3D style when it is
  // "2dWireframe": RTNORM when nothing needed doing or the switch worked,
  // RTERROR without a viewport or a "2dWireframe" style.
  int enter3dVisualStyle();
  // Back to "2dWireframe" when the viewport started in it.
  int restore2dVisualStyle();
  static int getNamedVisualStyleId(const wchar_t* name, OdDbObjectId& id);

protected:
  // Runs the body, in the 3D style around it when switch is set; the
  // body's result.
  int runWithGizmoStyle(bool switchStyle, const std::function<int()>& body);

private:
  // Runs the sharedkit switch with CMDECHO off meanwhile.
  static int quietly(int (*change)(struct VisualStyle&));

  OdDbObjectId m_savedVisualStyle;
};
