// The primitives of occt_primitives.h made through the drawing library's
// solid, centred on the origin as the solid makes them.
#pragma once
#include "occt_primitives.h"
#include "oda/Db3dSolid.h"

namespace occt {

inline OdResult create(OdDb3dSolid& solid, Kind kind) {
  switch (kind) {
    case kBox: return solid.createBox(2, 4, 3);
    case kWedge: return solid.createWedge(4, 2, 3);
    case kSphere: return solid.createSphere(2);
    case kCone: return solid.createFrustum(5, 2, 2, 0);
    case kCylinder: return solid.createFrustum(5, 2, 2, 2);
    case kTorus: return solid.createTorus(5, 1);
    case kPyramid: return solid.createPyramid(3, 4, 2, 0);
  }
  return eInvalidInput;
}

}  // namespace occt
