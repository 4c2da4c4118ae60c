// A surface of one face whose geometry is a NURBS surface: a net of
// uCount x vCount control points CV(i, j), i along u and j along v, with
// weights when rational and a flat knot list per direction. Control points
// and weights travel in arrays ordered i * vCount + j. Edits replace the
// face by one over the edited surface's parameter box.
#pragma once
#include "oda/DbSurface.h"
#include "oda/GeKnotVector.h"

class QVODA_API OdDbNurbSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbNurbSurface);

public:
  // The degrees and control-point counts in u and v; false for an empty
  // surface.
  bool getDegrees(int& uDegree, int& vDegree) const;
  bool getNumberOfControlPoints(int& uCount, int& vCount) const;

  // The whole definition; eInvalidInput for an empty surface. Weights are
  // all 1 when the surface is not rational.
  OdResult get(int& uDegree, int& vDegree, bool& rational, int& uCount, int& vCount, OdGePoint3dArray& controlPoints,
               OdGeDoubleArray& weights, OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const;
  // Replaces the surface by the one the data define (weights read when
  // rational); eInvalidInput for data that make no surface, the surface
  // unchanged.
  OdResult set(int uDegree, int vDegree, bool rational, int uCount, int vCount, const OdGePoint3dArray& controlPoints,
               const OdGeDoubleArray& weights, const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots);

  OdResult getNumberOfControlPointsInU(int& count) const;
  OdResult getNumberOfControlPointsInV(int& count) const;
  OdResult getDegreeInU(int& degree) const;
  OdResult getDegreeInV(int& degree) const;
  OdResult isRational(bool& rational) const;
  // Closed: the first and last control rows meet; periodic: the surface
  // repeats itself across the seam.
  OdResult isClosedInU(bool& closed) const;
  OdResult isClosedInV(bool& closed) const;
  OdResult isPeriodicInU(bool& periodic) const;
  OdResult isPeriodicInV(bool& periodic) const;
  OdResult getUKnots(OdGeKnotVector& knots) const;
  OdResult getVKnots(OdGeKnotVector& knots) const;
  // eInvalidInput outside the net.
  OdResult getControlPointAt(int uIndex, int vIndex, OdGePoint3d& point) const;
  OdResult getWeight(int uIndex, int vIndex, double& weight) const;
  // The surface's point at the parameters; eInvalidInput outside the
  // knots' range.
  OdResult evaluate(double u, double v, OdGePoint3d& point) const;
  // The parameters of the surface point nearest the point; eInvalidInput
  // when the point lies farther than 1e-6 from the surface.
  OdResult getParameterOfPoint(const OdGePoint3d& point, double& u, double& v) const;

  // Inserts a knot (the surface keeps its shape, one more row of control
  // points appears). eInvalidInput for a parameter outside the knots' range
  // or a knot already at full multiplicity.
  OdResult InsertKnotAtU(double u);
  OdResult InsertKnotAtV(double v);
  // Inserts a knot at the parameter and gives the row it adds (see
  // odCvaddControlPoints) the points and weights: one per v index at u,
  // one per u index at v. eInvalidInput for a row of another length.
  OdResult InsertControlPointsAtU(double u, const OdGePoint3dArray& points, const OdGeDoubleArray& weights);
  OdResult InsertControlPointsAtV(double v, const OdGePoint3dArray& points, const OdGeDoubleArray& weights);
  // Removes the row of control points at that index (the row across u at
  // a u index, across v at a v index) and one knot of that direction, as
  // odKnotsWithoutControlPoint chooses; the degree drops when the row count
  // no longer carries it. eInvalidInput for an index outside the net, a
  // direction left with fewer than 2 rows or data that make no surface.
  OdResult RemoveControlPointsAtU(int uIndex);
  OdResult RemoveControlPointsAtV(int vIndex);

  // Whether the control net is shown with the surface.
  bool isShowCVHull() const { return m_showCVHull; }
  void setShowCVHull(bool show);

  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  bool m_showCVHull = false;
};

// The row a control-vertex insertion at the parameter adds: the surface is
// copied, a knot inserted at the parameter (a v knot when alongU, so the
// row runs along u with one point per u index; else a u knot) and of the
// rows that changed, the one whose parameter (the mean of the knots it
// spans) lies nearest the parameter is returned with its weights. The
// surface itself is not changed. eInvalidInput as for InsertKnotAtU/V.
QVODA_API OdResult getCvaddControlPoints(const OdDbNurbSurface* surface, double parameter, bool alongU,
                                         OdGePoint3dArray& points, OdGeDoubleArray& weights);
QVODA_API OdResult isShowCVHull(const OdDbNurbSurface* surface, bool& show);
QVODA_API OdResult setShowCVHull(OdDbNurbSurface* surface, bool show);
