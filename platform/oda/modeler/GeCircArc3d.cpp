/*
 * Sets circles from a centre and normal, through three points, or touching two curves with a given
 * radius. The last two solve through the kernel and end in the first setter, and a failed solve
 * leaves the arc as it was, with success false. For the tangent circle both curves are flattened
 * into one plane, each solution is scored by how near it touches to the picked points, and the
 * winner is lifted back into space together with its touch parameters.
 */
#include "oda/GeCircArc3d.h"

#include <ElSLib.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2dGcc_Circ2d2TanRad.hxx>
#include <Geom2dGcc_QualifiedCurve.hxx>
#include <GeomAPI.hxx>
#include <Geom_Circle.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "CurveGeometry.h"
#include "oda/GeCurve3d.h"

using qvoda::fromPnt;
using qvoda::toPnt;

namespace {

// The plane that holds both curves: the plane of a curve that is not a
// line, else the plane of two lines (crossing or parallel, not one line).
bool commonPlane(const OdGeCurveGeometry& a, const OdGeCurveGeometry& b, gp_Pln& plane) {
  gp_Pln pa, pb;
  OdDb::Planarity ka = qvoda::curvePlane(a, pa), kb = qvoda::curvePlane(b, pb);
  // Straight curves pass this test. They lie in many planes, so the other curve, or the two lines
  // together, must settle which one is meant.
  if (ka == OdDb::kNonPlanar || kb == OdDb::kNonPlanar)
    return false;
  if (ka == OdDb::kPlanar) {
    plane = pa;
    return true;
  }
  if (kb == OdDb::kPlanar) {
    plane = pb;
    return true;
  }
  GeomAdaptor_Curve la = a.adaptor(), lb = b.adaptor();
  gp_Vec da(la.Line().Direction()), db(lb.Line().Direction());
  gp_Vec normal = da.Crossed(db);
  if (normal.Magnitude() <= 1e-10)
    normal = da.Crossed(gp_Vec(la.Line().Location(), lb.Line().Location()));
  if (normal.Magnitude() <= 1e-10)
    return false;
  plane = gp_Pln(la.Line().Location(), gp_Dir(normal));
  return true;
}

// Gives the point's coordinates in the plane's own axes. A point off the plane is dropped square
// onto it.
gp_Pnt2d inPlane(const gp_Pln& plane, const gp_Pnt& p) {
  double u = 0, v = 0;
  ElSLib::Parameters(plane, p, u, v);
  return gp_Pnt2d(u, v);
}

}  // namespace

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius) {
  m_center = center;
  m_normal = normal.normal();
  m_radius = radius;
  m_startAngle = 0;
  // Start and end angles are reset, so setting an arc anew makes it a whole circle.
  m_endAngle = 2 * M_PI;
  return *this;
}

OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                  bool& success) {
  success = false;
  try {
    // Points on one line have no circle and end as not done. The points (1,0,0), (0,1,0), (-1,0,0)
    // give centre (0,0,0), radius 1 and normal +Z; taking them in the opposite order turns the
    // normal round.
    GC_MakeCircle circle(toPnt(p1), toPnt(p2), toPnt(p3));
    if (!circle.IsDone())
      return *this;
    gp_Circ c = circle.Value()->Circ();
    gp_Dir n = c.Axis().Direction();
    set(fromPnt(c.Location()), OdGeVector3d(n.X(), n.Y(), n.Z()), c.Radius());
  } catch (const Standard_Failure&) {
    return *this;
  }
  success = true;
  return *this;
}

// param1 and param2 work both ways: they bring in the picked places on the curves and take back
// the parameters of the touch points. They keep their values if no circle is found.
OdGeCircArc3d& OdGeCircArc3d::set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, double radius,
                                  double& param1, double& param2, bool& success) {
  success = false;
  const OdGeCurveGeometry& a = curve1.geometry();
  const OdGeCurveGeometry& b = curve2.geometry();
  gp_Pln plane;
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0) || !commonPlane(a, b, plane))
    return *this;
  try {
    // Solved in the plane against the whole curves (lines unbounded, arcs
    // as their circles); the solution nearest both picks wins.
    Geom2dAdaptor_Curve flatA(GeomAPI::To2d(a.curve, plane)), flatB(GeomAPI::To2d(b.curve, plane));
    // Unqualified lets the circle lie on either side of each curve, so several answers are normal:
    // two crossing lines give four, one in each angle.
    Geom2dGcc_Circ2d2TanRad solver(Geom2dGcc_QualifiedCurve(flatA, GccEnt_unqualified),
                                   Geom2dGcc_QualifiedCurve(flatB, GccEnt_unqualified), radius, 1e-9);
    if (!solver.IsDone() || solver.NbSolutions() == 0)
      return *this;
    gp_Pnt2d nearA = inPlane(plane, a.curve->Value(param1)), nearB = inPlane(plane, b.curve->Value(param2));
    int best = 0;
    double bestScore = Precision::Infinite();
    gp_Pnt2d bestA, bestB;
    for (int i = 1; i <= solver.NbSolutions(); ++i) {
      double onSolution = 0, onArgument = 0;
      gp_Pnt2d touchA, touchB;
      solver.Tangency1(i, onSolution, onArgument, touchA);
      solver.Tangency2(i, onSolution, onArgument, touchB);
      // Take the X and Y axes, radius 1, and picks at (3, 0) and (0, 2). The circle at (1, 1)
      // touches at (1, 0) and (0, 1) and scores 2 + 1 = 3, the one at (-1, 1) scores 4 + 1 = 5, so
      // the first wins. Equal scores keep the earlier solution.
      double score = touchA.Distance(nearA) + touchB.Distance(nearB);
      if (score < bestScore) {
        bestScore = score;
        best = i;
        bestA = touchA;
        bestB = touchB;
      }
    }
    gp_Circ2d circle = solver.ThisSolution(best);
    gp_Pnt centre = ElSLib::Value(circle.Location().X(), circle.Location().Y(), plane);
    gp_Dir n = plane.Axis().Direction();
    // The touch point may lie beyond the part of the curve in use, as when two short lines are
    // rounded past their ends, so the search runs over the basis curve's full range.
    OdGeCurveGeometry wholeA{a.curve, a.curve->FirstParameter(), a.curve->LastParameter(), {}};
    OdGeCurveGeometry wholeB{b.curve, b.curve->FirstParameter(), b.curve->LastParameter(), {}};
    qvoda::nearestParam(wholeA, ElSLib::Value(bestA.X(), bestA.Y(), plane), true, param1);
    qvoda::nearestParam(wholeB, ElSLib::Value(bestB.X(), bestB.Y(), plane), true, param2);
    set(fromPnt(centre), OdGeVector3d(n.X(), n.Y(), n.Z()), radius);
  } catch (const Standard_Failure&) {
    return *this;
  }
  success = true;
  return *this;
}
