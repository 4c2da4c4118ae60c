// Graphics markers of a solid's faces and edges on their numbering: edge i
// is drawn with 4i + 2, face i with 4i + 1, so a marker's remainder by 4
// tells its kind.
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "SolidShape.h"

namespace {

// Face 3 gets marker 13 and edge 3 marker 14. The index is widened before the multiplication, so a
// large one does not overflow int.
constexpr OdGsMarker faceMarker(int index) { return 4 * static_cast<OdGsMarker>(index) + 1; }
constexpr OdGsMarker edgeMarker(int index) { return 4 * static_cast<OdGsMarker>(index) + 2; }

// The maps count from 1 and hold a shared edge once, under the number of its first visit. They are
// rebuilt from the shape for each query, so a number holds only as long as the shape stays the
// same. A null shape leaves both empty, and every index is then out of range.
struct Numbering {
  TopTools_IndexedMapOfShape faces, edges;
  explicit Numbering(const TopoDS_Shape& shape) {
    if (shape.IsNull())
      return;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  }
};

// The numbers of the edges bounding the face, as its boundary loops run.
std::vector<int> edgesOfFace(const Numbering& numbering, const TopoDS_Shape& face) {
  // A map is used rather than a plain walk because a seam edge, as on a cylinder's side, occurs
  // twice in its face.
  TopTools_IndexedMapOfShape own;
  TopExp::MapShapes(face, TopAbs_EDGE, own);
  std::vector<int> numbers;
  for (int i = 1; i <= own.Extent(); ++i)
    numbers.push_back(numbering.edges.FindIndex(own(i)));
  return numbers;
}

// The numbers of the faces the edge bounds, ascending.
std::vector<int> facesOfEdge(const Numbering& numbering, const TopoDS_Shape& solid, const TopoDS_Shape& edge) {
  TopTools_IndexedDataMapOfShapeListOfShape ancestors;
  TopExp::MapShapesAndAncestors(solid, TopAbs_EDGE, TopAbs_FACE, ancestors);
  std::vector<int> numbers;
  // Indices start at 1, so 0 means the edge is not part of the solid.
  const int at = ancestors.FindIndex(edge);
  if (at == 0)
    return numbers;
  for (const TopoDS_Shape& face : ancestors(at))
    numbers.push_back(numbering.faces.FindIndex(face));
  // A seam edge can list its face twice. Sorting puts equal numbers side by side, which unique
  // needs to drop them.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Nearest to the point first; numbers break ties. Distances are snapped to
// micro-units first, so a point on a shared edge keeps the numbering order.
void orderByDistance(std::vector<int>& numbers, const TopTools_IndexedMapOfShape& map, const OdGePoint3d& point) {
  const TopoDS_Vertex probe = BRepBuilderAPI_MakeVertex(gp_Pnt(point.x, point.y, point.z));
  std::vector<std::pair<long long, int>> keyed;
  for (int number : numbers) {
    // Distances of 0 and 0.0000003 both round to key 0, so the lower number comes first. A
    // distance that could not be measured also gets key 0 and sorts to the front.
    BRepExtrema_DistShapeShape distance(probe, map(number));
    keyed.emplace_back(distance.IsDone() ? std::llround(distance.Value() * 1e6) : 0, number);
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i)
    numbers[i] = keyed[i].second;
}

}  // namespace

OdResult OdDb3dSolid::getGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const {
  markers.clear();
  const Numbering numbering(m_shape->shape);
  const OdDbSubentId& subent = path.subentId();
  const int64_t index = subent.index();
  // The range is tested on the 64-bit index, before it is narrowed to int.
  if (subent.type() == OdDb::kEdgeSubentType && index >= 1 && index <= numbering.edges.Extent()) {
    markers.append(edgeMarker(static_cast<int>(index)));
    return eOk;
  }
  if (subent.type() != OdDb::kFaceSubentType || index < 1 || index > numbering.faces.Extent())
    return eInvalidInput;
  // The face's own marker comes first, followed by those of its boundary edges, so the whole
  // outline goes with it.
  markers.append(faceMarker(static_cast<int>(index)));
  for (int edge : edgesOfFace(numbering, numbering.faces(static_cast<int>(index))))
    markers.append(edgeMarker(edge));
  return eOk;
}

OdResult OdDb3dSolid::getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                               const OdGeMatrix3d&, OdDbFullSubentPathArray& paths,
                                               const OdDbObjectIdArray* entAndInsertStack) const {
  paths.clear();
  const Numbering numbering(m_shape->shape);
  const bool isFace = marker % 4 == 1, isEdge = marker % 4 == 2;
  // Marker 14 leaves remainder 2, so it is an edge with index (14 - 2) / 4 = 3. For remainders 0
  // and 3 the index means nothing, and the test below refuses them. So are negative markers, whose
  // remainder is never positive.
  const OdGsMarker index = (marker - (isFace ? 1 : 2)) / 4;
  const TopTools_IndexedMapOfShape& markedMap = isFace ? numbering.faces : numbering.edges;
  if ((!isFace && !isEdge) || index < 1 || index > markedMap.Extent() ||
      (type != OdDb::kFaceSubentType && type != OdDb::kEdgeSubentType))
    return eInvalidInput;
  const int number = static_cast<int>(index);
  std::vector<int> found;
  try {
    // Asking for the marked kind returns just that one subentity. Asking for the other kind
    // returns its neighbours, nearest to the pick point first.
    if ((type == OdDb::kFaceSubentType) == isFace) {
      found.push_back(number);
    } else if (isEdge) {
      found = facesOfEdge(numbering, m_shape->shape, numbering.edges(number));
      orderByDistance(found, numbering.faces, pickPoint);
    } else {
      found = edgesOfFace(numbering, numbering.faces(number));
      orderByDistance(found, numbering.edges, pickPoint);
    }
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  OdDbObjectIdArray ids;
  // Inside block references the caller's stack leads to the solid; without one the path starts at
  // the solid itself.
  if (entAndInsertStack && !entAndInsertStack->isEmpty())
    ids = *entAndInsertStack;
  else
    ids.append(objectId());
  for (int n : found)
    paths.append(OdDbFullSubentPath(ids, OdDbSubentId(type, n)));
  return eOk;
}
