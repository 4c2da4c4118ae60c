// Booleans of solids: combining two, testing whether they interfere, and
// the area of their faces.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

#include "ShapeBooleans.h"
#include "SolidShape.h"

namespace {

// Can throw Standard_Failure, so callers need a handler around it.
double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

}  // namespace

// The result goes into this solid and the other one is emptied. Only solids are kept from what the
// Boolean made, so two that don't meet intersect to a null shape and still return eOk.
OdResult OdDb3dSolid::booleanOper(OdDb::BoolOperType operation, OdDb3dSolid* solid) {
  if (!solid || solid == this || isNull() || solid->isNull())
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::booleanShape(operation, m_shape->shape, solid->m_shape->shape, made);
  if (result != eOk)
    return result;
  // The modelling comes before both asserts and any assignment, so a failed Boolean leaves the two
  // solids as they were.
  assertWriteEnabled();
  solid->assertWriteEnabled();
  m_shape->shape = qvoda::gatherSubShapes(made, TopAbs_SOLID);
  m_primitive = OdDbShPrimitiveRecord();
  solid->m_shape->shape.Nullify();
  solid->m_primitive = OdDbShPrimitiveRecord();
  return eOk;
}

OdResult OdDb3dSolid::checkInterference(const OdDb3dSolid* otherSolid, bool createNewSolid, bool& solidsInterfere,
                                        OdDb3dSolid*& commonVolumeSolid) const {
  // Both outputs are set before any check, so they hold definite values on every early return.
  solidsInterfere = false;
  commonVolumeSolid = nullptr;
  if (!otherSolid || isNull() || otherSolid->isNull())
    return eInvalidInput;
  TopoDS_Shape common;
  OdResult result = qvoda::booleanShape(OdDb::kBoolIntersect, m_shape->shape, otherSolid->m_shape->shape, common);
  if (result != eOk)
    return result;
  common = qvoda::gatherSubShapes(common, TopAbs_SOLID);
  try {
    // Solids that only touch share faces or edges, and no volume worth
    // the name next to their own.
    const double smaller = std::min(volumeOf(m_shape->shape), volumeOf(otherSolid->m_shape->shape));
    // The limit scales with the smaller solid: for volumes 1000 and 8 the common part must exceed
    // 8e-9. Two cubes sharing just a face have no common solid, and the null test settles it
    // before a volume is asked for.
    solidsInterfere = !common.IsNull() && volumeOf(common) > 1e-9 * smaller;
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  if (solidsInterfere && createNewSolid) {
    // Made only when the solids interfere and the caller asked for it; the caller receives a raw
    // pointer.
    commonVolumeSolid = new OdDb3dSolid;
    commonVolumeSolid->m_shape->shape = common;
  }
  return eOk;
}

// Adds up the areas of all faces, so a 2 by 3 by 4 box gives 52. On failure area keeps the value
// it came with.
OdResult OdDb3dSolid::getArea(double& area) const {
  if (isNull())
    return eInvalidInput;
  try {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(m_shape->shape, props);
    area = props.Mass();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}
