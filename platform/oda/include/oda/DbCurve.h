// The base of every curve entity: the queries that commands ask of any
// curve (points and parameters, distances along it, derivatives, closest
// points, its plane). Each curve kind describes its geometry once and the
// queries work on that.
#pragma once
#include "oda/DbEntity.h"
#include "oda/GePlane.h"

class OdDbSpline;
class OdGeCurve3d;
struct OdGeCurveGeometry;

class QVODA_API OdDbCurve : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbCurve);

public:
  // Every query fails with eNotApplicable for a curve kind that gives no
  // geometry (or a degenerate curve, such as a line of zero length), and
  // with eInvalidInput for a parameter, distance or point off the curve.
  virtual bool isClosed() const;
  virtual bool isPeriodic() const;
  // Unbounded curves (rays, construction lines) have infinite parameters.
  virtual OdResult getStartParam(double& param) const;
  virtual OdResult getEndParam(double& param) const;
  virtual OdResult getStartPoint(OdGePoint3d& point) const;
  virtual OdResult getEndPoint(OdGePoint3d& point) const;
  virtual OdResult getPointAtParam(double param, OdGePoint3d& point) const;
  // The point must lie on the curve (within 1e-6).
  virtual OdResult getParamAtPoint(const OdGePoint3d& point, double& param) const;
  // Distances are measured along the curve from its start.
  virtual OdResult getDistAtParam(double param, double& dist) const;
  virtual OdResult getParamAtDist(double dist, double& param) const;
  virtual OdResult getDistAtPoint(const OdGePoint3d& point, double& dist) const;
  virtual OdResult getPointAtDist(double dist, OdGePoint3d& point) const;
  virtual OdResult getFirstDeriv(double param, OdGeVector3d& deriv) const;
  virtual OdResult getFirstDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const;
  virtual OdResult getSecondDeriv(double param, OdGeVector3d& deriv) const;
  virtual OdResult getSecondDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const;
  // The point of the curve nearest to the given one; with extend the curve
  // is taken unbounded (a line whole, an arc as its circle).
  virtual OdResult getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                     bool extend = false) const;
  // The same seen along the direction: the point of the curve whose
  // projection along it lies nearest to the given point's.
  virtual OdResult getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& direction,
                                     OdGePoint3d& pointOnCurve, bool extend = false) const;
  // The plane of a planar curve; for a line, one plane that holds it
  // (kLinear); for a curve that is not planar, kNonPlanar.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override;
  // The box around the curve's geometry; eInvalidExtents without one.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // A geometry copy of the curve that the caller deletes.
  virtual OdResult getOdGeCurve(OdGeCurve3d*& curve) const;
  // A new spline following the curve from its start to its end, outside
  // any database; the caller owns it. eNotApplicable for an unbounded
  // curve or one of no geometry.
  virtual OdResult getSpline(OdDbSpline*& spline) const;
  // Turns the curve round: its start becomes its end. eNotApplicable for a
  // kind that can't.
  virtual OdResult reverseCurve();
  // The curve moved sideways by the distance in its plane, to the right of
  // its direction seen from its normal's side (a negative distance to the
  // left); the sides of a corner are extended to meet, an open curve
  // gives an open one. One new curve (a line, arc or circle where the offset is
  // one; a spline otherwise), appended and owned by the caller.
  // eNotApplicable for a curve in no plane or of no geometry,
  // eInvalidInput for a zero distance, eGeneralModelingFailure when the
  // modeller fails.
  virtual OdResult getOffsetCurves(double offsetDist, std::vector<OdDbEntity*>& offsetCurves) const;

protected:
  // The curve's geometry in the modeller's terms (see the library's
  // CurveGeometry.h); false when there is none.
  virtual bool curveGeometry(OdGeCurveGeometry& geometry) const;
};
