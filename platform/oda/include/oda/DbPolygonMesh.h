// A polygon mesh: an M by N grid of vertices that are objects of their own.
#pragma once
#include "oda/DbPolygonMeshVertex.h"

namespace OdDb {
// The numbers have gaps (0, 5, 6, 8), so they can't serve as an index into a table or be looped
// over by counting.
enum PolyMeshType : int32_t { kSimpleMesh = 0, kQuadSurfaceMesh = 5, kCubicSurfaceMesh = 6, kBezierSurfaceMesh = 8 };
}

// Sizes are 16-bit and start at 0, so a new mesh describes no grid until both are set; an mSize of
// 4 and an nSize of 3 call for 12 vertices.
#define ODDB_POLYGON_MESH_FIELDS(X)                                 \
  X(OdDb::PolyMeshType, polyMeshType, setPolyMeshType, OdDb::kSimpleMesh) \
  X(int16_t, mSize, setMSize, 0)                                    \
  X(int16_t, nSize, setNSize, 0)                                    \
  X(int16_t, mSurfaceDensity, setMSurfaceDensity, 6)                \
  X(int16_t, nSurfaceDensity, setNSurfaceDensity, 6)                \
  X(bool, isMClosed, setMClosed, false)                             \
  X(bool, isNClosed, setNClosed, false)

// The entity base makes the mesh a database object, while OdDbVertexList supplies appendOwned,
// through which appendVertex adds vertices.
class QVODA_API OdDbPolygonMesh : public OdDbEntity, public OdDbVertexList {
  ODRX_DECLARE_MEMBERS(OdDbPolygonMesh);
  ODDB_POLYGON_MESH_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // These four are shorthands for the two flag setters; closing one direction leaves the other as
  // it was.
  void makeMClosed() { setMClosed(true); }
  void makeMOpen() { setMClosed(false); }
  void makeNClosed() { setNClosed(true); }
  void makeNOpen() { setNClosed(false); }
  // REQUIRES: the mesh is open for write (see OdDbVertexList).
  OdResult appendVertex(OdDbObjectId& id, OdDbPolygonMeshVertex* vertex) { return appendOwned(this, vertex, id); }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
