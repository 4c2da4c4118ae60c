// Imprinting: the outline where an entity meets a solid's or surface's
// faces is cut into those faces as new edges. The section of the target
// with the entity gives the edges; the splitter puts them into the faces.
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <vector>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbFace.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"

namespace {

// The closed outline through the distinct corners, or a null shape for
// fewer than three.
TopoDS_Shape cornerOutline(const std::vector<OdGePoint3d>& corners) {
  BRepBuilderAPI_MakePolygon polygon;
  std::vector<OdGePoint3d> distinct;
  for (const OdGePoint3d& corner : corners)
    if (distinct.empty() || !corner.isEqualTo(distinct.back()))
      distinct.push_back(corner);
  if (distinct.size() > 1 && distinct.back().isEqualTo(distinct.front()))
    distinct.pop_back();
  if (distinct.size() < 3)
    return TopoDS_Shape();
  for (const OdGePoint3d& corner : distinct)
    polygon.Add(qvoda::toPnt(corner));
  polygon.Close();
  return polygon.IsDone() ? TopoDS_Shape(polygon.Wire()) : TopoDS_Shape();
}

template <class T>
std::vector<OdGePoint3d> quadCorners(const T& entity) {
  // 2D solids and traces keep their third and fourth points crosswise.
  std::vector<OdGePoint3d> corners(4);
  const int order[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i)
    entity.getPointAt(order[i], corners[i]);
  return corners;
}

// What the entity imprints with, as the modeller's shape; null for an
// entity that can't be imprinted.
TopoDS_Shape toolShape(const OdDbEntity* entity) {
  if (const TopoDS_Shape* body = odBodyShapeOf(entity))
    return *body;
  if (auto* face = odrxCast<OdDbFace>(entity)) {
    std::vector<OdGePoint3d> corners(4);
    for (int i = 0; i < 4; ++i)
      face->getVertexAt(i, corners[i]);
    return cornerOutline(corners);
  }
  if (auto* solid2d = odrxCast<OdDbSolid>(entity))
    return cornerOutline(quadCorners(*solid2d));
  if (auto* trace = odrxCast<OdDbTrace>(entity))
    return cornerOutline(quadCorners(*trace));
  std::vector<TopoDS_Edge> edges;
  if (!qvoda::curveEdges(entity, edges))
    return TopoDS_Shape();
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Edge& edge : edges)
    builder.Add(compound, edge);
  return compound;
}

// A compound of one shape stands for that shape.
TopoDS_Shape unwrapped(const TopoDS_Shape& shape) {
  if (shape.ShapeType() != TopAbs_COMPOUND)
    return shape;
  TopoDS_Iterator it(shape);
  if (!it.More())
    return shape;
  TopoDS_Shape only = it.Value();
  it.Next();
  return it.More() ? shape : only;
}

// The target with the tool's imprint, in made; the target is not touched.
OdResult imprintShape(const TopoDS_Shape& target, const OdDbEntity* entity, TopoDS_Shape& made) {
  if (target.IsNull() || !entity)
    return eInvalidInput;
  const TopoDS_Shape tool = toolShape(entity);
  if (tool.IsNull())
    return eInvalidInput;
  bool touches = true;
  const OdResult result = qvoda::guardedShape(
      [&]() {
        const TopoDS_Shape copy = qvoda::workingCopy(target);
        BRepAlgoAPI_Section section(copy, qvoda::workingCopy(tool), false);
        section.Build();
        if (!section.IsDone() || section.HasErrors())
          return TopoDS_Shape();
        TopTools_ListOfShape cuts;
        for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next())
          cuts.Append(it.Current());
        for (TopExp_Explorer it(section.Shape(), TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next())
          cuts.Append(it.Current());
        if (cuts.IsEmpty()) {
          touches = false;
          return TopoDS_Shape();
        }
        TopTools_ListOfShape arguments;
        arguments.Append(copy);
        BRepAlgoAPI_Splitter splitter;
        splitter.SetArguments(arguments);
        splitter.SetTools(cuts);
        splitter.Build();
        if (!splitter.IsDone() || splitter.HasErrors())
          return TopoDS_Shape();
        return unwrapped(splitter.Shape());
      },
      made);
  return result == eOk || touches ? result : eNoIntersections;
}

}  // namespace

OdResult OdDb3dSolid::imprintEntity(const OdDbEntity* entity) {
  Shape made;
  const OdResult result = imprintShape(m_shape->shape, entity, made.shape);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  return takeShape(made, OdDbShPrimitiveRecord());
}

OdResult OdDbSurface::imprintEntity(const OdDbEntity* entity) {
  TopoDS_Shape made;
  const OdResult result = imprintShape(OdDbShapeAccess::shape(*this), entity, made);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  OdDbShapeAccess::setShape(*this, made);
  return eOk;
}
