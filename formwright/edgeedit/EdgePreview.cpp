/*
 * Builds and keeps the surfaces that preview a chamfer or fillet along picked edges.
 * getSolidPrimitiveHistory first gathers the centroid, extents and primitive class of the solid,
 * which the builders need to turn directions inward and to choose a sweep. rebuildPreview then
 * takes a curve for each edge without a surface, has the builder sweep a profile along it, and
 * stores the result. Stored surfaces stay open for write until reset erases them.
 */
#include "edgeedit/EdgePreview.h"

#include <array>
#include <cmath>
#include <memory>
#include <set>

#include "host/ResBuf.h"
#include "oda/Db3dSolid.h"
#include "oda/RxClass.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbSweptSurface.h"
#include "oda/ShHistory.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

// Distinct points, snapped to a 1e-10 grid so that nearly equal points are
// one entry, and their average.
class CTvVertexCentroid {
public:
  // Edges share their vertices, so without the keys a vertex would count once per edge end: a box
  // has 12 edges and 24 ends but only 8 points. Values such as 0.5 and 0.50000000002 both round to
  // 5000000000 and count once, with the first one entering the sum.
  void insert(const OdGePoint3d& p) {
    std::array<long long, 3> key = {std::llround(p.x * 1e10), std::llround(p.y * 1e10), std::llround(p.z * 1e10)};
    if (m_keys.insert(key).second) {
      m_sum += p.asVector();
      ++m_count;
    }
  }
  size_t count() const { return m_count; }
  // Divides by the count, so the caller must make sure at least one point was inserted.
  OdGePoint3d average() const { return OdGePoint3d::kOrigin + m_sum / static_cast<double>(m_count); }

private:
  std::set<std::array<long long, 3>> m_keys;
  OdGeVector3d m_sum;
  size_t m_count = 0;
};

void collectCurvePoints(const OdDbEntity* entity, CTvVertexCentroid& points) {
  const OdDbCurve* curve = odrxCast<OdDbCurve>(entity);
  OdGePoint3d p;
  if (curve && curve->getStartPoint(p) == eOk)
    points.insert(p);
  if (curve && curve->getEndPoint(p) == eOk)
    points.insert(p);
}

// The end points of the solid's edges: the vertices of its explosion down to
// curves.
bool collectVertices(const OdDbObjectId& id, CTvVertexCentroid& points) {
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, id, OdDb::kForRead) != eOk)
    return false;
  // Edge subentities are numbered from 1, hence the inclusive upper bound.
  for (int i = 1; i <= solid->numEdges(); ++i) {
    std::unique_ptr<OdDbEntity> edge(solid->subentPtr(OdDbFullSubentPath(id, OdDbSubentId(OdDb::kEdgeSubentType, i))));
    collectCurvePoints(edge.get(), points);
  }
  solid->close();
  return true;
}

}  // namespace

CTvCharmerEdgePreview::~CTvCharmerEdgePreview() {
  reset();
}

void CTvCharmerEdgePreview::reset() {
  for (auto& entry : m_surfaces) {
    OdDbEntity* surface = entry.second;
    // An entity without an object id is not in the database and must be deleted here. A posted one
    // belongs to the database, so it is erased and closed, which requires it to be open for write.
    if (surface->objectId().isNull()) {
      delete surface;
    } else {
      surface->erase();
      surface->close();
    }
  }
  m_surfaces.clear();
}

void CTvCharmerEdgePreview::add(const OdDbFullSubentPath& edge, OdDbEntity* surface) {
  // emplace keeps an existing entry and does not take the new surface, so callers check contains
  // first, as rebuildPreview does.
  m_surfaces.emplace(edge, surface);
}

int EdgePreviewBuilder::getSolidPrimitiveHistory() {
  CTvVertexCentroid vertices;
  if (!collectVertices(solidId, vertices) || vertices.count() == 0)
    return RTERROR;
  centroid = vertices.average();
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForRead) != eOk)
    return RTNONE;
  historyNodeId = qvdbGetSolidShHistoryNode(solid);
  if (!historyNodeId.isNull() && historyNodeId.objectClass())
    primitiveClass = historyNodeId.objectClass()->name();
  OdDbEntity* entity = solid;
  const bool extents = CTvThrDimenComnFun::getBoundBox(entity, minPoint, maxPoint);
  solid->close();
  if (!extents)
    return RTNONE;
  const OdGeVector3d size = maxPoint - minPoint;
  // The smallest side of the extents, 2 for a 10 x 4 x 2 box; orientTowardCentroid steps half of
  // it.
  minExtent = std::min(size.x, std::min(size.y, size.z));
  return RTNORM;
}

bool EdgePreviewBuilder::isSupportedPrimitive() const {
  return primitiveClass.iCompare(L"AcDbShSphere") != 0 && primitiveClass.iCompare(L"AcDbShTorus") != 0;
}

void EdgePreviewBuilder::setUpSweepOptions() {
  // alignment is virtual, so this has to be called on a finished builder, not from the base
  // constructor.
  sweepOptions.setAlign(alignment());
  sweepOptions.setCheckIntersections(false);
}

int EdgePreviewBuilder::sweepProfileAlongCurvedEdge(const OdDbCurve* edge, OdDbEntity*& surface) {
  if (primitiveClass.iCompare(L"AcDbShCone") == 0)
    sweepConeEdge(edge, surface);
  else if (primitiveClass.iCompare(L"AcDbShCylinder") == 0)
    sweepCylinderEdge(edge, surface);
  return RTNORM;
}

// Compares one step ahead of p with one step behind. With p at 0, v along -X, the centroid at x =
// 5 and minExtent 2, ahead is 6 away and behind 4, so v is flipped to +X. On a tie v keeps its
// direction, and that includes a minExtent of 0, where both steps land on p.
OdGeVector3d EdgePreviewBuilder::orientTowardCentroid(OdGeVector3d v, const OdGePoint3d& p) const {
  v.normalize();
  const double h = minExtent * 0.5;
  const OdGePoint3d ahead = p + v * h, behind = p - v * h;
  if (behind.distanceTo(centroid) - ahead.distanceTo(centroid) < -1e-20)
    v = -v;
  return v;
}

int EdgePreviewBuilder::sweepAndPost(std::unique_ptr<OdDbEntity> profile, std::unique_ptr<OdDbEntity> path,
                                     OdDbEntity*& surface) {
  if (!profile || !path)
    return RTERROR;
  auto swept = std::make_unique<OdDbSweptSurface>();
  if (swept->createSweptSurface(profile.get(), path.get(), sweepOptions) != eOk)
    return RTERROR;
  OdDbEntity* posted = swept.release();
  const OdDbObjectId id = tvutads::postToDb(posted, nullptr, nullptr, true);
  // Reopened for write and left open on success, because the preview's reset erases it through
  // this pointer.
  if (id.isNull() || oddbOpenObjectAs(surface, id, OdDb::kForWrite) != eOk)
    return RTERROR;
  return RTNORM;
}

int rebuildPreview(const EdgeSelectorState& selector, const OdDbFullSubentPathArray& selectedEdges,
                   EdgePreviewBuilder& builder, CTvCharmerEdgePreview& preview) {
  for (const OdDbFullSubentPath& edge : selectedEdges) {
    if (preview.contains(edge))
      continue;
    OdArray<OdGeVector3d> normals;
    getEdgeFaceNormals(selector, edge, normals);
    OdDb3dSolid* solid = nullptr;
    // An edge that cannot be read or swept is passed over, so the others still get their previews
    // and the result stays RTNORM.
    if (oddbOpenObjectAs(solid, selector.solidId, OdDb::kForRead) != eOk)
      continue;
    std::unique_ptr<OdDbEntity> curve(solid->subentPtr(edge));
    solid->close();
    OdDbEntity* surface = nullptr;
    int built = RTNORM;
    if (auto* line = odrxCast<OdDbLine>(curve.get()))
      built = builder.sweepProfileAlongLineEdge(line, normals, surface);
    else if (curve && (curve->isKindOf(OdDbCircle::desc()) || curve->isKindOf(OdDbEllipse::desc())))
      builder.sweepProfileAlongCurvedEdge(static_cast<const OdDbCurve*>(curve.get()), surface);
    // For circles and ellipses built stays RTNORM whatever happens, so a null surface is the sign
    // that nothing was swept.
    if (surface && built == RTNORM)
      preview.add(edge, surface);
  }
  return RTNORM;
}
