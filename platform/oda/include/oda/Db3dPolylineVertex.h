/*
 * Defines the vertex object of a 3D polyline, with a type that separates simple, control and fit
 * vertices. The class expands its fields from one macro list.
 */
#pragma once
#include "oda/DbVertex.h"

namespace OdDb {
enum Vertex3dType : int32_t { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };
}

#define ODDB_3D_VERTEX_FIELDS(X)                    \
  X(OdGePoint3d, position, setPosition, OdGePoint3d()) \
  X(OdDb::Vertex3dType, vertexType, setVertexType, OdDb::k3dSimpleVertex)

class QVODA_API OdDb3dPolylineVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDb3dPolylineVertex);
  ODDB_3D_VERTEX_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDb3dPolylineVertex() = default;
  /* Initialises m_position, which the position row declares. */
  explicit OdDb3dPolylineVertex(const OdGePoint3d& position) : m_position(position) {}
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
