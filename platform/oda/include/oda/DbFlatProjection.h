// What a parallel view shows of solids, surfaces and regions, flattened
// into curves: the edges and outlines in front, and those the bodies hide.
#pragma once
#include "oda/DbEntity.h"
#include "oda/Export.h"
#include "oda/GePoint3d.h"
#include "oda/GeVector3d.h"
#include "oda/OdArray.h"

struct OdDbFlatProjectionView {
  // The viewer looks along minus viewDirection (it points from the target
  // towards the eye).
  OdGeVector3d viewDirection;
  // The point of the view that lands on the origin of the flat result.
  OdGePoint3d centre;
  // Edges where faces meet smoothly (tangent edges) are drawn too.
  bool tangentEdges = false;
  // The hidden curves are wanted as well.
  bool hiddenLines = false;
  // Curved bodies are meshed finely and the result built from the mesh:
  // closer outlines at the cost of many more, shorter pieces.
  bool smooth = false;
};

// New curves (lines, arcs, ellipses, splines) in the XY plane: X runs to the
// right of the view, Y up, and the view's centre is the origin. Entities
// without a body (anything but solids, surfaces, regions and meshes) are
// passed over. eInvalidInput for a zero or non-finite direction or centre;
// a modeller failure leaves both lists as they were.
QVODA_API OdResult oddbFlatProjection(const OdArray<OdDbEntity*>& entities, const OdDbFlatProjectionView& view,
                                      OdArray<OdDbEntity*>& visible, OdArray<OdDbEntity*>& hidden);
