/*
 * Builds the geometry of a polyline as one piece per segment, each a line or a circular arc on a
 * parameter span of length one. polylineGeometry pairs each vertex with the next, lets bulgePiece
 * shape the segment and hands the collected pieces to setPieces.
 */
#include "PolylineGeometry.h"

#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>

#include <cmath>

namespace qvoda {

namespace {
// Bulges below this are straight segments.
const double kStraight = 1e-12;
}  // namespace

OdGeCurvePiece bulgePiece(const OdGePoint3d& a, const OdGePoint3d& b, double bulge, const OdGeVector3d& normal,
                          double start) {
  OdGeVector3d chord = b - a;
  double length = chord.length();
  // Points that coincide give no chord direction, so a perpendicular of the normal stands in; the
  // piece then has length zero but still fills its parameter span.
  if (length <= 0 || std::fabs(bulge) < kStraight) {
    OdGeVector3d along = length > 0 ? chord : normal.perpVector();
    return {new Geom_Line(toPnt(a), toDir(along)), 0.0, length, start, start + 1};
  }
  // For a chord of length 2 and bulge 0.41421 the sweep is 90 degrees, the radius 1.41421 and the
  // centre 1 off the chord.
  double sweep = 4 * std::atan(std::fabs(bulge));
  // A negative bulge flips the axis, so the sweep itself stays positive.
  OdGeVector3d axis = bulge > 0 ? normal.normal() : -normal.normal();
  double radius = length / (2 * std::sin(sweep / 2));
  // The centre lies left of the chord, seen from the axis, for a sweep
  // under a half turn, and right of it beyond.
  OdGePoint3d mid = a + chord / 2;
  OdGePoint3d centre = mid + axis.crossProduct(chord / length) * (radius * std::cos(sweep / 2));
  gp_Ax2 frame(toPnt(centre), toDir(axis), toDir(a - centre));
  return {new Geom_Circle(frame, radius), 0.0, sweep, start, start + 1};
}

bool polylineGeometry(const std::vector<OdGePoint3d>& points, const std::vector<double>& bulges, bool closed,
                      const OdGeVector3d& normal, OdGeCurveGeometry& geometry) {
  size_t count = points.size();
  if (count < 2)
    return false;
  size_t segments = closed ? count : count - 1;
  std::vector<OdGeCurvePiece> pieces;
  pieces.reserve(segments);
  for (size_t i = 0; i < segments; ++i) {
    // Vertices past the end of bulges get straight segments.
    double bulge = i < bulges.size() ? bulges[i] : 0.0;
    pieces.push_back(bulgePiece(points[i], points[(i + 1) % count], bulge, normal, static_cast<double>(i)));
  }
  setPieces(geometry, std::move(pieces));
  return true;
}

}  // namespace qvoda
