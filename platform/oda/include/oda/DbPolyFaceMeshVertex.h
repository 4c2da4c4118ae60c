/*
 * Declares the vertex object that a polyface mesh owns, adding a position to what OdDbVertex
 * provides.
 */
#pragma once
#include "oda/DbVertex.h"

#define ODDB_POLYFACE_VERTEX_FIELDS(X) X(OdGePoint3d, position, setPosition, OdGePoint3d())

class QVODA_API OdDbPolyFaceMeshVertex : public OdDbVertex {
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);
  ODDB_POLYFACE_VERTEX_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDbPolyFaceMeshVertex() = default;
  /* Explicit, so a bare point never turns into a vertex unasked. */
  explicit OdDbPolyFaceMeshVertex(const OdGePoint3d& position) : m_position(position) {}
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
