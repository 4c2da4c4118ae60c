// Booleans of regions that lie in one plane.
#include "ShapeAccess.h"
#include "ShapeBooleans.h"
#include "oda/GePlane.h"

OdResult OdDbRegion::booleanOper(OdDb::BoolOperType operation, OdDbRegion* otherRegion) {
  // A region combined with itself is refused: the other region is emptied at the end, which would
  // wipe the result.
  if (!otherRegion || otherRegion == this || isNull() || otherRegion->isNull())
    return eInvalidInput;
  OdGePlane plane, otherPlane;
  OdDb::Planarity planarity;
  if (getPlane(plane, planarity) != eOk || otherRegion->getPlane(otherPlane, planarity) != eOk)
    return eInvalidInput;
  if (!plane.isCoplanarTo(otherPlane))
    return eNotApplicable;
  // The result is built aside, so both regions stay as they were if the operation fails.
  TopoDS_Shape made;
  OdResult result = qvoda::booleanShape(operation, OdDbShapeAccess::shape(*this), OdDbShapeAccess::shape(*otherRegion), made);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  otherRegion->assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, qvoda::gatherSubShapes(made, TopAbs_FACE));
  // The other region is used up: its area now lives on in this one.
  OdDbShapeAccess::setShape(*otherRegion, TopoDS_Shape());
  return eOk;
}
