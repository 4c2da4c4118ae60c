// A 3D face of four vertices (the last repeated for a triangle).
#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbFace : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFace);

public:
  // Index 0 to 3; eInvalidInput otherwise.
  OdResult getVertexAt(int index, OdGePoint3d& point) const;
  OdResult setVertexAt(int index, const OdGePoint3d& point);
  // Whether the edge from vertex index to the next is drawn; index 0 to 3,
  // eInvalidInput otherwise.
  OdResult isEdgeVisibleAt(int index, bool& visible) const;
  OdResult makeEdgeVisibleAt(int index);
  OdResult makeEdgeInvisibleAt(int index);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdResult setEdgeVisible(int index, bool visible);

  OdGePoint3d m_vertices[4];
  bool m_invisibleEdges[4] = {false, false, false, false};
};
