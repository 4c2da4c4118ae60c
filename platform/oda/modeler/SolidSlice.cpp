// Cutting a solid in two by a plane.
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "ShapeBooleans.h"
#include "SolidShape.h"

namespace {

double sideOf(const TopoDS_Shape& solid, const OdGePlane& plane) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  gp_Pnt c = props.CentreOfMass();
  return plane.signedDistanceTo(OdGePoint3d(c.X(), c.Y(), c.Z()));
}

}  // namespace

OdResult OdDb3dSolid::getSlice(const OdGePlane& plane, bool getNegHalfToo, OdDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  if (isNull() || plane.normal().isZeroLength())
    return eInvalidInput;
  std::vector<TopoDS_Shape> positive, negative;
  try {
    Bnd_Box box;
    BRepBndLib::Add(m_shape->shape, box);
    double size = 2 * std::sqrt(box.SquareExtent()) + 1;
    const OdGePoint3d& o = plane.pointOnPlane();
    const OdGeVector3d& n = plane.normal();
    TopoDS_Face cutter = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(o.x, o.y, o.z), gp_Dir(n.x, n.y, n.z)), -size,
                                                 size, -size, size)
                             .Face();
    TopTools_ListOfShape arguments, tools;
    arguments.Append(m_shape->shape);
    tools.Append(cutter);
    BRepAlgoAPI_Splitter splitter;
    splitter.SetArguments(arguments);
    splitter.SetTools(tools);
    splitter.Build();
    if (!splitter.IsDone())
      return eGeneralModelingFailure;
    for (TopExp_Explorer it(splitter.Shape(), TopAbs_SOLID); it.More(); it.Next())
      (sideOf(it.Current(), plane) >= 0 ? positive : negative).push_back(it.Current());
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  if (negative.empty() && !positive.empty())
    return eOk;  // nothing on the other side: the solid stays whole
  assertWriteEnabled();
  if (getNegHalfToo) {
    negHalfSolid = new OdDb3dSolid;
    negHalfSolid->m_shape->shape = qvoda::gatherShapes(negative);
  }
  m_shape->shape = positive.empty() ? TopoDS_Shape() : qvoda::gatherShapes(positive);
  m_primitive = OdDbShPrimitiveRecord();
  return eOk;
}
