// The curves of 2D and 3D polylines through their vertex objects.
#include "DbPlane.h"
#include "KernelGuard.h"
#include "DbStub.h"
#include "PolylineGeometry.h"
#include "VertexCurves.h"

namespace qvoda {

namespace {

// The owner's vertices in order: those it owns in its database, or those
// it holds while it is in none.
template <class Vertex>
std::vector<const Vertex*> liveVertices(const OdDbVertexList& owner) {
  std::vector<const Vertex*> vertices;
  // Ids that don't lead to a vertex of the wanted class, and erased vertices, are passed over, so
  // the result can be shorter than the owner's id list.
  for (const OdDbObjectId& id : owner.vertexIds()) {
    auto* vertex = odrxCast<Vertex>(stubObject(id));
    if (vertex && !vertex->isErased())
      vertices.push_back(vertex);
  }
  // The held vertices count only when the owner has no ids at all. An owner whose listed vertices
  // are all erased gives an empty result and doesn't fall back to these.
  if (owner.vertexIds().empty())
    for (const OdDbEntity* held : owner.heldVertices())
      if (auto* vertex = odrxCast<Vertex>(held))
        vertices.push_back(vertex);
  return vertices;
}

}  // namespace

std::vector<const OdDb2dVertex*> curveVertices(const OdDb2dPolyline& polyline) {
  std::vector<const OdDb2dVertex*> vertices;
  // The control vertices only shape a spline's frame and the curve doesn't run through them, so
  // they would add false corners here. The rest keep their order.
  for (const OdDb2dVertex* vertex : liveVertices<OdDb2dVertex>(polyline))
    if (vertex->vertexType() != OdDb::k2dSplineCtlVertex)
      vertices.push_back(vertex);
  return vertices;
}

std::vector<const OdDb3dPolylineVertex*> curveVertices(const OdDb3dPolyline& polyline) {
  std::vector<const OdDb3dPolylineVertex*> vertices;
  for (const OdDb3dPolylineVertex* vertex : liveVertices<OdDb3dPolylineVertex>(polyline))
    if (vertex->vertexType() != OdDb::k3dControlVertex)
      vertices.push_back(vertex);
  return vertices;
}

}  // namespace qvoda

bool OdDb2dPolyline::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    std::vector<OdGePoint3d> points;
    std::vector<double> bulges;
    for (const OdDb2dVertex* vertex : qvoda::curveVertices(*this)) {
      // The vertex's own z plays no part. A position of (2, 3, 9) in a polyline of elevation 5
      // goes on as (2, 3) at height 5 along the normal.
      OdGePoint3d p = vertex->position();
      points.push_back(odEcsToWorld(OdGePoint2d(p.x, p.y), elevation(), normal()));
      // One bulge goes in for each point, in the same pass, so that index i means the same vertex
      // in both lists.
      bulges.push_back(vertex->bulge());
    }
    return qvoda::polylineGeometry(points, bulges, isClosed(), normal(), geometry);
  });
}

bool OdDb3dPolyline::curveGeometry(OdGeCurveGeometry& geometry) const {
  return qvoda::kernelValue(false, [&] {
    std::vector<OdGePoint3d> points;
    for (const OdDb3dPolylineVertex* vertex : qvoda::curveVertices(*this))
      points.push_back(vertex->position());
    // These vertices are used as they are stored, with no step from a plane to the world. They
    // carry no bulges, so the list is empty and the Z axis merely fills the normal's place.
    return qvoda::polylineGeometry(points, {}, isClosed(), OdGeVector3d::kZAxis, geometry);
  });
}
