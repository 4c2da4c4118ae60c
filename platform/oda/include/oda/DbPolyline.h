// A lightweight polyline: 2D vertices with bulges and widths in the plane
// of its normal, at its elevation.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

#define ODDB_POLYLINE_FIELDS(X)                                       \
  X(std::vector<OdGePoint2d>, points, setPoints, std::vector<OdGePoint2d>()) \
  X(std::vector<double>, bulges, setBulges, std::vector<double>())    \
  X(std::vector<double>, startWidths, setStartWidths, std::vector<double>()) \
  X(std::vector<double>, endWidths, setEndWidths, std::vector<double>()) \
  X(bool, closed, setClosed, false)                                 \
  X(bool, hasPlinegen, setPlinegen, false)                            \
  X(double, elevation, setElevation, 0.0)                             \
  X(double, thickness, setThickness, 0.0)                             \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)

class QVODA_API OdDbPolyline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbPolyline);
  ODDB_POLYLINE_FIELDS(ODDB_DECLARE_FIELD)

public:
  bool isClosed() const override { return m_closed; }
  unsigned numVerts() const { return static_cast<unsigned>(m_points.size()); }
  // Inserts a vertex before index (at the end when index is numVerts()).
  OdResult addVertexAt(unsigned index, const OdGePoint2d& point, double bulge = 0.0, double startWidth = 0.0,
                       double endWidth = 0.0);
  // eInvalidInput outside the vertex range. getPointAt gives the vertex in
  // world coordinates.
  OdResult getPointAt(unsigned index, OdGePoint3d& point) const;
  OdResult getPointAt(unsigned index, OdGePoint2d& point) const;
  OdResult getBulgeAt(unsigned index, double& bulge) const;
  OdResult getWidthsAt(unsigned index, double& startWidth, double& endWidth) const;
  // eOk when every segment has one and the same width; eNotApplicable
  // otherwise (and width untouched).
  OdResult getConstantWidth(double& width) const;
  void setConstantWidth(double width);
  bool isOnlyLines() const;
  bool hasBulges() const { return !isOnlyLines(); }
  bool hasWidth() const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
