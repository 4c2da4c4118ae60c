// A 2D polyline of the older kind: vertices that are objects of their own,
// in the plane of its normal (their positions in its coordinate system, at
// its elevation). As a curve it runs through the vertices that lie on it
// (not the control vertices of a spline fit) with their bulges, vertex i
// at parameter i; a fitted polyline is taken through its fit vertices.
#pragma once
#include "oda/Db2dVertex.h"

namespace OdDb {
enum Poly2dType : int32_t { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
}

#define ODDB_2D_POLYLINE_FIELDS(X)                                \
  X(OdDb::Poly2dType, polyType, setPolyType, OdDb::k2dSimplePoly) \
  X(bool, closed, setClosed, false)                             \
  X(double, elevation, setElevation, 0.0)                         \
  X(double, thickness, setThickness, 0.0)                         \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)        \
  X(double, defaultStartWidth, setDefaultStartWidth, 0.0)         \
  X(double, defaultEndWidth, setDefaultEndWidth, 0.0)

class QVODA_API OdDb2dPolyline : public OdDbCurve, public OdDbVertexList {
  ODRX_DECLARE_MEMBERS(OdDb2dPolyline);
  ODDB_2D_POLYLINE_FIELDS(ODDB_DECLARE_FIELD)

public:
  void makeClosed() { setClosed(true); }
  void makeOpen() { setClosed(false); }
  bool isClosed() const override { return m_closed; }
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // REQUIRES: the polyline is open for write (see OdDbVertexList).
  OdResult appendVertex(OdDbObjectId& id, OdDb2dVertex* vertex) { return appendOwned(this, vertex, id); }
  // One line or arc per segment that has length, in order.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;
};
