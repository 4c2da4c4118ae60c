/*
 * Describes a mesh vertex as a point plus a vertex type, both declared from one field table and
 * carried to and from a drawing by the filer overrides.
 */
#pragma once
#include "oda/Db3dPolylineVertex.h"

#define ODDB_POLYGON_VERTEX_FIELDS(X)                    \
  X(OdGePoint3d, position, setPosition, OdGePoint3d()) \
  X(OdDb::Vertex3dType, vertexType, setVertexType, OdDb::k3dSimpleVertex)

class QVODA_API OdDbPolygonMeshVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDbPolygonMeshVertex);
  ODDB_POLYGON_VERTEX_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDbPolygonMeshVertex() = default;
  /* Sets the position alone; the vertex type keeps its table default. */
  explicit OdDbPolygonMeshVertex(const OdGePoint3d& position) : m_position(position) {}
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
