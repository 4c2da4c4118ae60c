// A 3D face of four vertices (the last repeated for a triangle).
#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbFace : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFace);

public:
  OdDbFace() = default;
  // Four corners and, for the edge from each corner to the next, 1 when it
  // is drawn and 0 when not.
  OdDbFace(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
           int visible0 = 1, int visible1 = 1, int visible2 = 1, int visible3 = 1)
      : m_vertices{p0, p1, p2, p3}, m_invisibleEdges{!visible0, !visible1, !visible2, !visible3} {}
  // Index 0 to 3; eInvalidInput otherwise.
  OdResult getVertexAt(int index, OdGePoint3d& point) const;
  OdResult setVertexAt(int index, const OdGePoint3d& point);
  // Whether the edge from vertex index to the next is drawn; index 0 to 3,
  // eInvalidInput otherwise.
  OdResult isEdgeVisibleAt(int index, bool& visible) const;
  OdResult makeEdgeVisibleAt(int index);
  OdResult makeEdgeInvisibleAt(int index);

  // The plane of the corners, its normal by the right hand round them:
  // kPlanar when all four lie in it, kNonPlanar when they do not, kLinear
  // (eDegenerateGeometry) when they lie on one line.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdResult setEdgeVisible(int index, bool visible);

  OdGePoint3d m_vertices[4];
  bool m_invisibleEdges[4] = {false, false, false, false};
};
