// A spline: NURBS data (degree, control points, weights, knots) and, for a
// spline made through fit points, its fit data. As a curve it is the
// B-spline of its NURBS data over the knots' range, or without control
// points the cubic interpolation of its fit points (closed: periodic).
// cvFrame says whether its control polygon is shown with it.
#pragma once
#include <vector>

#include "oda/DbEntity.h"
#include "oda/GeKnotVector.h"

#define ODDB_SPLINE_FIELDS(X)                                                      \
  X(int32_t, degree, setDegree, 3)                                                 \
  X(bool, isRational, setRational, false)                                          \
  X(bool, closed, setClosed, false)                                              \
  X(bool, periodic, setPeriodic, false)                                          \
  X(std::vector<OdGePoint3d>, controlPoints, setControlPoints, std::vector<OdGePoint3d>()) \
  X(std::vector<double>, weights, setWeights, std::vector<double>())               \
  X(std::vector<double>, knots, setKnots, std::vector<double>())                   \
  X(std::vector<OdGePoint3d>, fitPoints, setFitPoints, std::vector<OdGePoint3d>()) \
  X(double, fitTolerance, setFitTol, 0.0)                                          \
  X(OdGeVector3d, fitStartTangent, setFitStartTangent, OdGeVector3d())             \
  X(OdGeVector3d, fitEndTangent, setFitEndTangent, OdGeVector3d())              \
  X(bool, cvFrame, setCvFrame, false)

class QVODA_API OdDbSpline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbSpline);
  ODDB_SPLINE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // A spline defined by its fit points, or by its control points.
  enum SplineType { kFitPoints = 0, kControlPoints = 1 };
  bool isClosed() const override { return m_closed; }
  bool isPeriodic() const override { return m_periodic; }
  bool isNull() const { return m_controlPoints.empty() && m_fitPoints.empty(); }
  int numControlPoints() const { return static_cast<int>(m_controlPoints.size()); }
  int numFitPoints() const { return static_cast<int>(m_fitPoints.size()); }
  bool hasFitData() const { return !m_fitPoints.empty(); }
  // eInvalidInput outside the range.
  OdResult getControlPointAt(int index, OdGePoint3d& point) const;
  OdResult getFitPointAt(int index, OdGePoint3d& point) const;
  // The weight of a control point: 1 for a spline that is not rational,
  // -1 outside the range.
  double weightAt(int index) const;
  // eNotApplicable without fit data.
  OdResult getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;

  // The NURBS data; for a spline of fit points only, those of its
  // interpolation. eNotApplicable for a spline that is no curve.
  OdResult getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& controlPoints,
                        OdGeKnotVector& knots, OdGeDoubleArray& weights, double& controlPtTol) const;
  // Replaces the spline by the NURBS data (fit data dropped); weights are
  // read when rational. eInvalidInput for data that make no curve.
  OdResult setNurbsData(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& controlPoints,
                        const OdGeKnotVector& knots, const OdGeDoubleArray& weights, double controlPtTol);
  // Raises the degree to newDegree without changing the curve (its fit
  // data dropped); eInvalidInput for a lower degree or one above 25,
  // eNotApplicable for a spline that is no curve.
  OdResult elevateDegree(int newDegree);
  // Inserts a knot at the parameter: one control point more, the curve
  // unchanged, the fit data dropped. eInvalidInput outside the knots'
  // range or for a knot already at full multiplicity, eNotApplicable for a
  // spline that is no curve.
  OdResult insertKnot(double param);
  // Drops the fit data; a spline of fit points only first takes the
  // control data of its interpolation. eNotApplicable for a spline that is
  // no curve.
  OdResult purgeFitData();
  // kFitPoints while the spline has fit data.
  SplineType type() const { return hasFitData() ? kFitPoints : kControlPoints; }
  // To control points: as purgeFitData. To fit points: the curve's points
  // at its distinct knots become the fit points (its end derivatives the
  // tangents) and the control data are interpolated through them again at
  // the same parameters, which keeps a non-rational cubic with simple
  // inner knots exactly. eNotApplicable for a spline that is no curve.
  OdResult setType(SplineType type);
  OdResult reverseCurve() override;
  // Any non-singular affine transform moves the control and fit data.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // Lists the degree, the control points and knots, the fit points and
  // whether the control frame is shown.
  void list() const override;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;
};
