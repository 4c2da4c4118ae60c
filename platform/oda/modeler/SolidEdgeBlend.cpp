// Chamfers and fillets of a solid's edges, named by their numbers.
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <vector>

#include "KernelGuard.h"
#include "SolidShape.h"

namespace {

// The shapes the ids name on the numbering of shape, or false when an id is
// missing, of another kind or out of range.
bool numberedShapes(const TopoDS_Shape& shape, const OdArray<OdDbSubentId*>& ids, OdDb::SubentType type,
                    TopAbs_ShapeEnum kind, std::vector<TopoDS_Shape>& found) {
  // The map numbers each distinct sub-shape from 1, so a box has edges 1 to 12, and 0 and 13 are
  // refused. Matches are appended in the order of the ids; when false is returned, found may
  // already hold some.
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, kind, map);
  for (unsigned i = 0; i < ids.size(); ++i) {
    const OdDbSubentId* id = ids[i];
    if (!id || id->type() != type || id->index() < 1 || id->index() > map.Extent())
      return false;
    found.push_back(map(static_cast<int>(id->index())));
  }
  return true;
}

}  // namespace

// All edges must bound the one base face, since distance1 is measured on that face and distance2
// on the face across the edge. Ids are resolved on the working copy, because the chamfer needs
// edges and faces of the very shape it is built on.
OdResult OdDb3dSolid::chamferEdges(const OdArray<OdDbSubentId*>& edgeSubentIds, const OdDbSubentId& baseFaceSubentId,
                                   double distance1, double distance2) {
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (isNull() || edgeSubentIds.isEmpty() || !(distance1 > 0) || !(distance2 > 0))
    return eInvalidInput;
  const TopoDS_Shape copy = qvoda::workingCopy(m_shape->shape);
  std::vector<TopoDS_Shape> edges, faces;
  OdArray<OdDbSubentId*> baseIds;
  // The array holds pointers to non-const ids, so the base id is copied to a local that outlives
  // the lookup.
  OdDbSubentId base = baseFaceSubentId;
  baseIds.append(&base);
  if (!numberedShapes(copy, edgeSubentIds, OdDb::kEdgeSubentType, TopAbs_EDGE, edges) ||
      !numberedShapes(copy, baseIds, OdDb::kFaceSubentType, TopAbs_FACE, faces))
    return eInvalidInput;
  TopTools_IndexedMapOfShape baseEdges;
  TopExp::MapShapes(faces.front(), TopAbs_EDGE, baseEdges);
  // The map ignores orientation, so an edge is found even though its two faces run along it in
  // opposite directions.
  for (const TopoDS_Shape& edge : edges)
    if (!baseEdges.Contains(edge))
      return eInvalidInput;
  Shape made;
  const OdResult status = qvoda::guardedShape(
      [&] {
        BRepFilletAPI_MakeChamfer chamfer(copy);
        for (const TopoDS_Shape& edge : edges)
          chamfer.Add(distance1, distance2, TopoDS::Edge(edge), TopoDS::Face(faces.front()));
        chamfer.Build();
        return qvoda::doneShape(chamfer);
      },
      made.shape);
  if (status != eOk)
    return status;
  made.noteChecked();
  // The blended body no longer matches the primitive it may have been made as, so an empty record
  // goes with it.
  return takeShape(made, OdDbShPrimitiveRecord());
}

// The arrays run parallel to the edge ids, so their sizes must agree: three edges with two radii
// are refused. numberedShapes keeps the order of the ids, which is what lets radius i go with edge
// i below.
OdResult OdDb3dSolid::filletEdges(const OdArray<OdDbSubentId*>& edgeSubentIds, const OdArray<double>& radius,
                                  const OdArray<double>& startSetback, const OdArray<double>& endSetback) {
  if (isNull() || edgeSubentIds.isEmpty() || radius.size() != edgeSubentIds.size() ||
      startSetback.size() != edgeSubentIds.size() || endSetback.size() != edgeSubentIds.size())
    return eInvalidInput;
  for (unsigned i = 0; i < radius.size(); ++i)
    if (!(radius[i] > 0))
      return eInvalidInput;
  const TopoDS_Shape copy = qvoda::workingCopy(m_shape->shape);
  std::vector<TopoDS_Shape> edges;
  if (!numberedShapes(copy, edgeSubentIds, OdDb::kEdgeSubentType, TopAbs_EDGE, edges))
    return eInvalidInput;
  Shape made;
  const OdResult status = qvoda::guardedShape(
      [&] {
        BRepFilletAPI_MakeFillet fillet(copy);
        // Every edge is added before Build, so fillets that meet at a corner are worked out
        // together.
        for (size_t i = 0; i < edges.size(); ++i)
          fillet.Add(radius[static_cast<unsigned>(i)], TopoDS::Edge(edges[i]));
        fillet.Build();
        return qvoda::doneShape(fillet);
      },
      made.shape);
  if (status != eOk)
    return status;
  made.noteChecked();
  return takeShape(made, OdDbShPrimitiveRecord());
}
