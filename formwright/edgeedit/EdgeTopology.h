// Faces and edges of a picked solid as the edge commands see them: paths
// in one strict order, the edges of a face from its graphics markers, the
// faces of the picked lump, face normals and highlighting.
#pragma once
#include <map>
#include <set>

#include "oda/DbEntity.h"
#include "oda/GeVector3d.h"

class RxSelectSet;

// Index first, then type, then the ids: every set and map of paths below
// iterates in this order.
struct LessSubentPath {
  bool operator()(const OdDbFullSubentPath& a, const OdDbFullSubentPath& b) const;
};
typedef std::set<OdDbFullSubentPath, LessSubentPath> SubentPathSet;
typedef std::map<OdDbFullSubentPath, SubentPathSet, LessSubentPath> FaceEdgeMap;

// What the face-normal queries at an edge need of a selector.
struct EdgeSelectorState {
  OdDbObjectId solidId;
  OdDbFullSubentPath baseFace;
  FaceEdgeMap faceEdges;
};

// The edge with graphics marker m has index (m - 2) / 4.
OdDbFullSubentPath edgePathOfMarker(const OdDbObjectId& solidId, OdGsMarker marker);

// The face's edges, one per marker after the face's own. RTNORM when the
// entity gave markers (even only the face's), RTNONE when none, RTERROR
// without an entity or a solid.
int getFaceEdgePaths(const OdDbEntity* entity, const OdDbFullSubentPath& face, OdDbFullSubentPathArray& edges);
int getFaceEdgePaths(const OdDbEntity* entity, const OdDbFullSubentPath& face, SubentPathSet& edges);
int getFaceEdgePaths(const OdDbObjectId& solidId, const OdDbFullSubentPath& face, OdDbFullSubentPathArray& edges);

// The faces at the set's first pick and every face connected to them.
int getPickedFaces(const RxSelectSet& set, SubentPathSet& faces);
// Floods from the faces across their edges; see getPickedFaces.
int collectConnectedFaces(const OdDbEntity* entity, const SubentPathSet& faces, SubentPathSet& visited,
                          OdDb::SubentType type, SubentPathSet& output);
// Adds every face of the picked lump with its edges; faces known stay.
int buildFaceEdgeMap(EdgeSelectorState& selector, const RxSelectSet& set);

// A planar face's normal from its edge curves: a circle's or ellipse's
// normal, else the first cross product of line directions met twice.
int getFaceNormal(const OdDbObjectId& solidId, const OdDbFullSubentPath& face, OdGeVector3d& normal);
// The normals of the known faces the edge bounds, the base face's first.
int getEdgeFaceNormals(const EdgeSelectorState& selector, const OdDbFullSubentPath& edge,
                       OdArray<OdGeVector3d>& normals);

// Replace the solid's highlight by the paths, or take them off.
void highlightPaths(const OdDbObjectId& solidId, const OdDbFullSubentPathArray& paths);
void unhighlightPaths(const OdDbObjectId& solidId, const OdDbFullSubentPathArray& paths);
