// The modeller's side of a curve: a basis curve and the parameter range in
// use (infinite for unbounded curves). Curve entities describe themselves
// in these terms; the curve queries and the geometry library work on them.
#pragma once
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Curve.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "oda/DbCurve.h"

// One smooth piece of a curve made of several (a polyline's segment): the
// curve's parameters [start, end] run linearly over [first, last] of the
// piece's basis curve.
struct OdGeCurvePiece {
  Handle(Geom_Curve) curve;
  double first = 0;
  double last = 0;
  double start = 0;
  double end = 0;

  // d(basis parameter) / d(curve parameter); 0 for a piece of no extent.
  double scale() const { return end > start ? (last - first) / (end - start) : 0.0; }
  double toBasis(double param) const { return first + (param - start) * scale(); }
};

struct OdGeCurveGeometry {
  Handle(Geom_Curve) curve;
  double first = 0;
  double last = 0;
  // The smooth pieces, in order, of a curve made of several; empty for a
  // curve that is one. `curve` evaluates the whole either way.
  std::vector<OdGeCurvePiece> pieces;

  GeomAdaptor_Curve adaptor() const { return GeomAdaptor_Curve(curve, first, last); }
  // The pieces, or the whole curve as one piece.
  std::vector<OdGeCurvePiece> smoothPieces() const;
};

namespace qvoda {

inline gp_Pnt toPnt(const OdGePoint3d& p) {
  return gp_Pnt(p.x, p.y, p.z);
}
inline gp_Dir toDir(const OdGeVector3d& v) {
  return gp_Dir(v.x, v.y, v.z);
}
inline gp_Vec toVec(const OdGeVector3d& v) {
  return gp_Vec(v.x, v.y, v.z);
}
inline OdGePoint3d fromPnt(const gp_Pnt& p) {
  return OdGePoint3d(p.X(), p.Y(), p.Z());
}
inline OdGeVector3d fromVec(const gp_Vec& v) {
  return OdGeVector3d(v.X(), v.Y(), v.Z());
}

// Makes the geometry of a curve of several pieces (at least one), its
// parameter running from the first piece's start to the last one's end.
void setPieces(OdGeCurveGeometry& geometry, std::vector<OdGeCurvePiece> pieces);
// The plane of the curve (lines: one that holds it), as getPlane tells it.
OdDb::Planarity curvePlane(const OdGeCurveGeometry& geometry, gp_Pln& plane);
// The parameter of the curve's point nearest to p within [first, last], or
// on the whole basis curve with extend; false when there is none.
bool nearestParam(const OdGeCurveGeometry& geometry, const gp_Pnt& p, bool extend, double& param);
// The same for the curve seen along the direction: the parameter of its
// point nearest to the line through p along it.
bool nearestParamSeenAlong(const OdGeCurveGeometry& geometry, const gp_Pnt& p, const gp_Dir& direction, bool extend,
                           double& param);
// The length of the curve between two parameters (from <= to).
double lengthBetween(const OdGeCurveGeometry& geometry, double from, double to);
// The curve as a wire of edges, one per piece of some extent; a null wire
// for an unbounded curve.
TopoDS_Wire wireOf(const OdGeCurveGeometry& geometry);

}  // namespace qvoda

namespace qvoda {

// Listing lines of the curve classes: "\n  label (x, y, z)" and
// "\n  label value".
void listPoint(const wchar_t* label, const OdGePoint3d& p);
void listVector(const wchar_t* label, const OdGeVector3d& v);
void listValue(const wchar_t* label, double value);
// The unit vector, or false for a zero one.
bool unitOf(const OdGeVector3d& v, OdGeVector3d& unit);
// The angle of p about the normal through centre, from the normal's
// arbitrary-axis X direction, in [0, 2 pi).
double angleInPlane(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGePoint3d& p);
double normalizedAngle(double angle);

}  // namespace qvoda
