// A lightweight polyline: 2D vertices with bulges and widths in the plane
// of its normal, at its elevation. As a curve, vertex i sits at parameter
// i; along an arc segment the parameter runs at an even angle.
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
  enum SegType { kLine, kArc, kCoincident, kPoint, kEmpty };
  // The kind of the segment from vertex index to the next: kPoint for a
  // polyline of one vertex, kEmpty past the last segment (or the index
  // range), kCoincident when both ends meet, else kArc or kLine by the
  // bulge.
  SegType segType(unsigned index) const;
  bool isClosed() const override { return m_closed; }
  unsigned numVerts() const { return static_cast<unsigned>(m_points.size()); }
  // Inserts a vertex before index (at the end when index is numVerts()).
  // A negative width is the polyline's constant width (0 without one).
  OdResult addVertexAt(unsigned index, const OdGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                       double endWidth = -1.0);
  // eInvalidInput outside the vertex range. getPointAt gives the vertex in
  // world coordinates.
  OdResult getPointAt(unsigned index, OdGePoint3d& point) const;
  OdResult getPointAt(unsigned index, OdGePoint2d& point) const;
  OdResult getBulgeAt(unsigned index, double& bulge) const;
  // eInvalidInput outside the vertex range.
  OdResult setPointAt(unsigned index, const OdGePoint2d& point);
  OdResult setBulgeAt(unsigned index, double bulge);
  OdResult removeVertexAt(unsigned index);
  OdResult getWidthsAt(unsigned index, double& startWidth, double& endWidth) const;
  // eOk when every segment has one and the same width; eNotApplicable
  // otherwise (and width untouched).
  OdResult getConstantWidth(double& width) const;
  void setConstantWidth(double width);
  bool isOnlyLines() const;
  bool hasBulges() const { return !isOnlyLines(); }
  bool hasWidth() const;

  // Takes the vertices, bulges, widths and plane of a 2D polyline (its
  // vertices read, the polyline itself left as it is); eInvalidInput for
  // another entity. The lightweight polyline takes no id of the other.
  OdResult convertFrom(const OdDbEntity* polyline);

  // One line or arc per segment that has length, in order.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  // The vertices in the other order, each segment keeping its arc (bulges
  // negated) and widths.
  OdResult reverseCurve() override;
  // Rigid motions and uniform scales (a mirror turns the bulges);
  // eInvalidInput otherwise.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;
};
