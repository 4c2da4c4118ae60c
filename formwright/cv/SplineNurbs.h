// A spline's NURBS data, read as a whole, edited and written back.
#pragma once
#include "oda/DbSpline.h"

struct SplineNurbs {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray points;
  OdGeKnotVector knots;
  OdGeDoubleArray weights;
  double tolerance = 0;

  bool read(const OdDbSpline* spline) {
    return spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance) == eOk;
  }
  bool write(OdDbSpline* spline) const {
    return spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance) == eOk;
  }
};
