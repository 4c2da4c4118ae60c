// A 3D polyline: straight segments (or a spline fit) through vertices that
// are objects of their own. As a curve it runs straight through the
// vertices that lie on it (not the control vertices of a spline fit),
// vertex i at parameter i.
#pragma once
#include "oda/Db3dPolylineVertex.h"

namespace OdDb {
enum Poly3dType : int32_t { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
}

#define ODDB_3D_POLYLINE_FIELDS(X)                               \
  X(OdDb::Poly3dType, polyType, setPolyType, OdDb::k3dSimplePoly) \
  X(bool, closed, setClosed, false)

class QVODA_API OdDb3dPolyline : public OdDbCurve, public OdDbVertexList {
  ODRX_DECLARE_MEMBERS(OdDb3dPolyline);
  ODDB_3D_POLYLINE_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  bool isClosed() const override { return m_closed; }
  void makeClosed() { setClosed(true); }
  void makeOpen() { setClosed(false); }
  // REQUIRES: the polyline is open for write (see OdDbVertexList).
  OdResult appendVertex(OdDbObjectId& id, OdDb3dPolylineVertex* vertex) { return appendOwned(this, vertex, id); }

  // One line or arc per segment that has length, in order.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;
};
