// What XEDGES takes objects apart into and how it posts the curves.
#pragma once
#include <vector>

class OdDbEntity;
class OdDbFace;
class OdDb3dSolid;
class OdDbSubDMesh;

// Objects whose edges XEDGES extracts: solids, regions, surfaces, meshes
// and 3D faces (and the classes derived from them).
bool isEdgeSource(const OdDbEntity* entity);
// Curves XEDGES posts as edges: lines, circles, ellipses, arcs, polylines,
// 3D polylines, splines and points.
bool isEdgeCurve(const OdDbEntity* entity);
// Four new two-vertex 3D polylines, one per edge of the face (from vertex
// i to vertex i + 1, round to the first), appended to pieces.
void faceToEdgePolylines(const OdDbFace& face, std::vector<OdDbEntity*>& pieces);
// A new two-vertex 3D polyline per side of every face of the mesh's
// control cage, appended to pieces; a side shared by two faces comes twice.
void meshToEdgePolylines(const OdDbSubDMesh& mesh, std::vector<OdDbEntity*>& pieces);
// A new curve per edge of the solid, by edge number; edges without a curve
// (a cone's apex) give none.
void solidToEdgeCurves(const OdDb3dSolid& solid, std::vector<OdDbEntity*>& pieces);
// Gives the new entity the current layer, linetype, lineweight and colour
// of the current document's drawing and appends it to the current space,
// closing it; without a current drawing the entity is deleted. The pointer
// is cleared either way.
void postWithCurrentProperties(OdDbEntity*& entity);
