/*
 * Turns picks and graphics markers on a solid into paths of faces and edges, and works out face
 * normals from the edge curves. Edge markers and edge indices convert into each other by a fixed
 * rule, on which the other functions here rest. buildFaceEdgeMap starts from the picked faces,
 * floods across shared edges to the connected ones and records each face's edges in the selector.
 * getEdgeFaceNormals later reads that map, so it finds nothing for a face that was not recorded.
 * Functions that take an id open the solid themselves and close it before they return.
 */
#include "edgeedit/EdgeTopology.h"

#include <cmath>
#include <memory>
#include <vector>

#include "host/ResBuf.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/GeMatrix3d.h"
#include "sharedkit/SelectSet.h"

namespace {

// Unit vectors already met, each equal to another when every component is
// within 1e-10. A linear search keeps that tie rule without ordering.
class TolerantVectors {
public:
  // Compares each component separately, so (0, 0, 1) matches (0, 0, 1 - 1e-11) but not (0, 0, -1):
  // opposite directions count as different.
  bool contains(const OdGeVector3d& v) const {
    for (const OdGeVector3d& known : m_vectors)
      if (std::fabs(known.x - v.x) <= 1e-10 && std::fabs(known.y - v.y) <= 1e-10 && std::fabs(known.z - v.z) <= 1e-10)
        return true;
    return false;
  }
  void insert(const OdGeVector3d& v) {
    if (!contains(v))
      m_vectors.push_back(v);
  }

private:
  std::vector<OdGeVector3d> m_vectors;
};

// Takes the point at the middle parameter, for example 2 for a curve running from 0 to 4; on some
// curves that is not half the length. When found is false, the returned point must not be used.
OdGePoint3d midpointOf(const OdDbEntity* piece, bool& found) {
  found = false;
  const OdDbCurve* curve = odrxCast<OdDbCurve>(piece);
  double start = 0, end = 0;
  OdGePoint3d mid;
  if (curve && curve->getStartParam(start) == eOk && curve->getEndParam(end) == eOk &&
      curve->getPointAtParam((start + end) * 0.5, mid) == eOk)
    found = true;
  return mid;
}

}  // namespace

// Type is compared as well as index, so face 3 and edge 3 remain separate keys. Equal paths give
// false both ways, which std::set and std::map require.
bool LessSubentPath::operator()(const OdDbFullSubentPath& a, const OdDbFullSubentPath& b) const {
  if (a.subentId().index() != b.subentId().index())
    return a.subentId().index() < b.subentId().index();
  if (a.subentId().type() != b.subentId().type())
    return a.subentId().type() < b.subentId().type();
  const OdDbObjectIdArray& x = a.objectIds();
  const OdDbObjectIdArray& y = b.objectIds();
  // The shorter list sorts first, and past this test both have the same length, so the loop can
  // index y by the size of x.
  if (x.size() != y.size())
    return x.size() < y.size();
  for (unsigned i = 0; i < x.size(); ++i)
    if (x[i] != y[i])
      return x[i] < y[i];
  return false;
}

OdDbFullSubentPath edgePathOfMarker(const OdDbObjectId& solidId, OdGsMarker marker) {
  // Markers 2, 6 and 10 give the indices 0, 1 and 2. collectConnectedFaces goes the other way with
  // 4 * index + 2, so the two formulas must change together.
  const int64_t index = static_cast<int32_t>((marker - 2) / 4);
  return OdDbFullSubentPath(solidId, OdDbSubentId(OdDb::kEdgeSubentType, index));
}

int getFaceEdgePaths(const OdDbEntity* entity, const OdDbFullSubentPath& face, OdDbFullSubentPathArray& edges) {
  if (!entity)
    return RTERROR;
  OdGsMarkerArray markers;
  entity->getGsMarkersAtSubentPath(face, markers);
  if (markers.isEmpty())
    return RTNONE;
  // Starts at 1 to pass over the face's own marker: with 2 and 6 after it, edges 0 and 1 are
  // appended. The array is not cleared, so a caller that reuses one must empty it first.
  for (unsigned i = 1; i < markers.size(); ++i)
    edges.append(edgePathOfMarker(entity->objectId(), markers[i]));
  return RTNORM;
}

// Adds to what the set already holds and drops repeated edges. The status tells only about this
// face, not whether the set is empty.
int getFaceEdgePaths(const OdDbEntity* entity, const OdDbFullSubentPath& face, SubentPathSet& edges) {
  OdDbFullSubentPathArray found;
  const int status = getFaceEdgePaths(entity, face, found);
  edges.insert(found.begin(), found.end());
  return status;
}

int getFaceEdgePaths(const OdDbObjectId& solidId, const OdDbFullSubentPath& face, OdDbFullSubentPathArray& edges) {
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForRead) != eOk)
    return RTERROR;
  const int status = getFaceEdgePaths(solid, face, edges);
  solid->close();
  return status;
}

// The marker alone does not fix the faces; the query also takes the pick point. The faces found
// there are the start of the flood, which adds the connected ones to the output.
int getPickedFaces(const RxSelectSet& set, SubentPathSet& faces) {
  OdDbObjectId id;
  int64_t marker = 0;
  OdGePoint3d pickPoint;
  OdDbEntity* entity = nullptr;
  if (!set.objectIdAt(0, id) || !set.gsMarkerAt(0, marker) || !set.pickPointAt(0, pickPoint) ||
      oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return RTERROR;
  // The headless host's views look at the world unscaled.
  const OdGeMatrix3d toDisplay;
  OdDbFullSubentPathArray atPick;
  if (entity->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, marker, pickPoint, toDisplay, atPick) != eOk) {
    // The entity is open from here on, so each way out has to close it.
    entity->close();
    return RTERROR;
  }
  if (atPick.isEmpty()) {
    entity->close();
    return RTNONE;
  }
  SubentPathSet start(atPick.begin(), atPick.end()), visited;
  collectConnectedFaces(entity, start, visited, OdDb::kFaceSubentType, faces);
  entity->close();
  return RTNORM;
}

int collectConnectedFaces(const OdDbEntity* entity, const SubentPathSet& faces, SubentPathSet& visited,
                          OdDb::SubentType type, SubentPathSet& output) {
  // Written as a loop over successive fronts; each front is what the
  // recursive form would be called with.
  SubentPathSet front = faces;
  for (;;) {
    // The front goes in before the check for new faces, so the starting faces are part of the
    // output too.
    if (type == OdDb::kFaceSubentType)
      output.insert(front.begin(), front.end());
    // Only faces not visited before are expanded. This ends the loop: a solid has finitely many
    // faces, and a round that meets no new one returns.
    SubentPathSet fresh;
    for (const OdDbFullSubentPath& face : front)
      if (visited.insert(face).second)
        fresh.insert(face);
    if (fresh.empty())
      return output.empty() ? RTNONE : RTNORM;
    const OdGeMatrix3d toDisplay;
    SubentPathSet next;
    for (const OdDbFullSubentPath& face : fresh) {
      SubentPathSet edges;
      getFaceEdgePaths(entity, face, edges);
      // The midpoints serve as pick points for the marker queries below. An edge that yields no
      // curve gives no midpoint, but its marker is still tried with the others.
      std::vector<OdGePoint3d> midpoints;
      for (const OdDbFullSubentPath& edge : edges) {
        std::unique_ptr<OdDbEntity> curve(entity->subentPtr(edge));
        bool found = false;
        const OdGePoint3d mid = midpointOf(curve.get(), found);
        if (found)
          midpoints.push_back(mid);
      }
      // Each edge marker is tried with each midpoint of the face, so a face with 4 edges and 4
      // midpoints makes 16 pairs and two queries for each. The first query feeds the next front,
      // the second collects paths of the wanted type.
      for (const OdDbFullSubentPath& edge : edges) {
        const OdGsMarker marker = 4 * edge.subentId().index() + 2;
        for (const OdGePoint3d& mid : midpoints) {
          OdDbFullSubentPathArray around;
          if (entity->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, marker, mid, toDisplay, around) == eOk)
            next.insert(around.begin(), around.end());
          around.clear();
          if (entity->getSubentPathsAtGsMarker(type, marker, mid, toDisplay, around) == eOk)
            output.insert(around.begin(), around.end());
        }
      }
    }
    front = next;
  }
}

// Needs selector.solidId to be set already, as validatePick does. A face whose solid cannot be
// opened is passed over without an error.
int buildFaceEdgeMap(EdgeSelectorState& selector, const RxSelectSet& set) {
  SubentPathSet faces;
  if (getPickedFaces(set, faces) != RTNORM)
    return RTERROR;
  for (const OdDbFullSubentPath& face : faces) {
    OdDb3dSolid* solid = nullptr;
    if (oddbOpenObjectAs(solid, selector.solidId, OdDb::kForRead) != eOk)
      continue;
    SubentPathSet edges;
    getFaceEdgePaths(solid, face, edges);
    solid->close();
    // emplace leaves an existing entry alone, so a face recorded earlier keeps its edges.
    selector.faceEdges.emplace(face, edges);
  }
  return RTNORM;
}

int getFaceNormal(const OdDbObjectId& solidId, const OdDbFullSubentPath& face, OdGeVector3d& normal) {
  OdDbFullSubentPathArray edges;
  if (getFaceEdgePaths(solidId, face, edges) != RTNORM)
    return RTERROR;
  OdDb3dSolid* solid = nullptr;
  if (oddbOpenObjectAs(solid, solidId, OdDb::kForRead) != eOk)
    return RTERROR;
  // The curves are owned here and used after the solid is closed.
  std::vector<std::unique_ptr<OdDbEntity>> curves;
  bool any = false;
  for (const OdDbFullSubentPath& edge : edges) {
    curves.emplace_back(solid->subentPtr(edge));
    any = any || curves.back();
  }
  solid->close();
  if (!any)
    return RTERROR;
  if (auto* circle = odrxCast<OdDbCircle>(curves.front().get())) {
    normal = circle->normal();
    return RTNORM;
  }
  if (auto* ellipse = odrxCast<OdDbEllipse>(curves.front().get())) {
    normal = ellipse->normal();
    return RTNORM;
  }
  const size_t n = curves.size();
  // The remainder keeps j in range for a face with a single edge, where n is 1 and j becomes 0.
  size_t j = 1 % n;
  TolerantVectors seen;
  for (size_t k = 0; k < n; ++k) {
    auto* first = odrxCast<OdDbLine>(curves[k].get());
    auto* second = odrxCast<OdDbLine>(curves[j].get());
    if (!first || !second)
      continue;
    const OdGeVector3d d1 = (first->endPoint() - first->startPoint()).normal();
    const OdGeVector3d d2 = (second->endPoint() - second->startPoint()).normal();
    if (d1.isParallelTo(d2))
      continue;
    const OdGeVector3d c = d1.crossProduct(d2).normal();
    // One corner is not enough, since an inward corner gives the opposite direction. On a square
    // with edges along X, Y, -X and -Y, X cross Y gives +Z and is stored; Y cross -X gives +Z
    // again and is returned. The sign thus follows the order and direction of the lines.
    if (seen.contains(c)) {
      normal = c;
      return RTNORM;
    }
    j = (j + 1) % n;
    seen.insert(c);
  }
  return RTERROR;
}

// Returns RTNORM even when no normal was found, so callers must look at the size of normals.
int getEdgeFaceNormals(const EdgeSelectorState& selector, const OdDbFullSubentPath& edge,
                       OdArray<OdGeVector3d>& normals) {
  normals.clear();
  int basePosition = -1;
  for (const auto& entry : selector.faceEdges) {
    if (entry.second.count(edge) == 0)
      continue;
    OdGeVector3d normal;
    if (getFaceNormal(selector.solidId, entry.first, normal) != RTNORM)
      continue;
    normals.append(normal);
    // Counts normals and not faces, because faces without a normal were skipped above.
    if (entry.first == selector.baseFace)
      basePosition = static_cast<int>(normals.size()) - 1;
  }
  // Position 0 is already in front and -1 means that the base face gave no normal; neither needs a
  // swap.
  if (normals.size() > 1 && basePosition > 0)
    std::swap(normals[0], normals[static_cast<unsigned>(basePosition)]);
  return RTNORM;
}

void highlightPaths(const OdDbObjectId& solidId, const OdDbFullSubentPathArray& paths) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, solidId, OdDb::kForWrite) != eOk)
    return;
  // Takes off the whole highlight first, so that paths from an earlier call do not stay lit beside
  // the new ones.
  entity->unhighlight();
  for (const OdDbFullSubentPath& path : paths)
    entity->highlight(path, false);
  entity->close();
}

void unhighlightPaths(const OdDbObjectId& solidId, const OdDbFullSubentPathArray& paths) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, solidId, OdDb::kForWrite) != eOk)
    return;
  entity->unhighlight();
  for (const OdDbFullSubentPath& path : paths)
    entity->unhighlight(path, false);
  entity->close();
}
