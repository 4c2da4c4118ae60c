// A 3D face of four vertices (the last repeated for a triangle).
#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbFace : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFace);

public:
  // Index 0 to 3; eInvalidInput otherwise.
  OdResult getVertexAt(int index, OdGePoint3d& point) const;
  OdResult setVertexAt(int index, const OdGePoint3d& point);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdGePoint3d m_vertices[4];
};
