/*
 * Turns four-cornered entities into outlines and tests whether these can bound a region.
 * getProfileFromFace collects the distinct corners, then rules out in turn too few points, points
 * on one line, points off one plane and opposite sides that meet; faceOutlineCorners maps its
 * flags to a status and a printed message. The collinear and planar tests take point lists of any
 * length, and createPolylineFromPoints builds a polyline from such a list and a normal.
 */
#include "core/FaceProfiles.h"

#include <cmath>

#include "core/SharedFunctions.h"
#include "core/TextFill.h"
#include "oda/DbFace.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"
#include "oda/GePlane.h"

namespace {

// Whether the closed segments ab and cd, lying in one plane, share a point.
bool segmentsMeet(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGePoint3d& d) {
  // Solves a + s*u = c + t*v; the segments meet when s and t both lie in 0 to 1. For (0,0)-(2,2)
  // and (0,2)-(2,0) both come out as 0.5, so they cross.
  const OdGeVector3d u = b - a, v = d - c, w = c - a;
  const OdGeVector3d n = u.crossProduct(v);
  const double tol = OdGeContext::gTol.equalPoint();
  if (n.length() <= tol * (u.length() + v.length())) {
    // Parallel: they meet only when they overlap on one line.
    if (u.crossProduct(w).length() > tol * u.length())
      return false;
    // c and d become positions along ab, with a at 0 and b at 1. For (0,0)-(4,0) and (3,0)-(6,0)
    // these are 0.75 and 1.5, which overlaps that range.
    const double len2 = u.lengthSqrd();
    const double t0 = w.dotProduct(u) / len2, t1 = (d - a).dotProduct(u) / len2;
    return std::max(t0, t1) >= 0 && std::min(t0, t1) <= 1;
  }
  const double n2 = n.lengthSqrd();
  const double s = w.crossProduct(v).dotProduct(n) / n2, t = w.crossProduct(u).dotProduct(n) / n2;
  return s >= -1e-12 && s <= 1 + 1e-12 && t >= -1e-12 && t <= 1 + 1e-12;
}

}  // namespace

bool getProfileFromFace(const OdDbEntity* entity, OdArray<OdGePoint3d>& points, bool& collinear, bool& planar,
                        bool& validRegion, OdGeVector3d* normal) {
  if (!entity)
    return false;
  collinear = false;
  planar = true;
  validRegion = false;
  points.clear();
  OdGePoint3d corners[4];
  if (auto* face = odrxCast<OdDbFace>(entity)) {
    for (int i = 0; i < 4; ++i)
      face->getVertexAt(i, corners[i]);
    OdGePlane plane;
    OdDb::Planarity planarity;
    if (normal && face->getPlane(plane, planarity) == eOk && planarity == OdDb::kPlanar)
      *normal = plane.normal();
  } else if (auto* solid = odrxCast<OdDbSolid>(entity)) {
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
      solid->getPointAt(order[i], corners[i]);
    if (normal)
      *normal = solid->normal();
  } else if (auto* trace = odrxCast<OdDbTrace>(entity)) {
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
      trace->getPointAt(order[i], corners[i]);
    if (normal)
      *normal = trace->normal();
  } else {
    return true;
  }
  for (const OdGePoint3d& corner : corners)
    if (indexOfPoint(points, corner) < 0)
      points.append(corner);
  if (points.size() < 3)
    return false;
  if (isPointsCollinear(points)) {
    collinear = true;
    return true;
  }
  if (points.size() == 3) {
    validRegion = true;
    return true;
  }
  planar = isPointsPlanar(points);
  // Neighbouring sides share a corner, so just the two opposite pairs are tested. Corners (0,0),
  // (2,2), (2,0), (0,2) form a bow tie: the first and third sides cross, and validRegion stays
  // false.
  if (planar)
    validRegion = !segmentsMeet(points[0], points[1], points[2], points[3]) &&
                  !segmentsMeet(points[1], points[2], points[3], points[0]);
  return true;
}

FaceOutline faceOutlineCorners(const OdDbEntity* entity, const FaceOutlineMessages& messages,
                               OdArray<OdGePoint3d>& points, OdGeVector3d& normal) {
  bool collinear = false, planar = true, valid = false;
  // The result can be ignored: another kind of entity leaves points empty, and a face with two
  // distinct corners leaves valid false and ends at the invalid message.
  getProfileFromFace(entity, points, collinear, planar, valid, &normal);
  if (points.isEmpty())
    return FaceOutline::kNotAFace;
  if (collinear) {
    printMessage(3324, L"\n所有打开的边不能共线。");
    return FaceOutline::kUnusable;
  }
  if (!planar) {
    printMessage(messages.nonPlanarId, messages.nonPlanar);
    return FaceOutline::kUnusable;
  }
  if (!valid) {
    printMessage(messages.invalidId, messages.invalid);
    return FaceOutline::kUnusable;
  }
  return FaceOutline::kUsable;
}

bool isPointsCollinear(const OdArray<OdGePoint3d>& points) {
  if (points.isEmpty())
    return false;
  if (points.size() <= 2)
    return true;
  // Points equal to the first carry no direction, so d is taken from the first point that differs
  // from it.
  OdGeVector3d d = (points[1] - points[0]).normal();
  for (unsigned i = 2; i < points.size(); ++i) {
    const OdGeVector3d to = points[i] - points[0];
    if (d.isZeroLength())
      d = to.normal();
    else if (!to.isZeroLength() && !to.isParallelTo(d))
      return false;
  }
  return true;
}

bool isPointsPlanar(const OdArray<OdGePoint3d>& points) {
  if (points.isEmpty())
    return false;
  if (points.size() <= 3)
    return true;
  // While u and v span no plane, the next point replaces one of them. From (0,0,0), (1,0,0),
  // (2,0,0), the point (0,1,0) becomes v, and a fifth point (0,0,1) then fails at distance 1.
  OdGeVector3d u = (points[1] - points[0]).normal(), v = (points[2] - points[0]).normal();
  for (unsigned i = 3; i < points.size(); ++i) {
    const OdGeVector3d n = u.crossProduct(v);
    if (n.isZeroLength()) {
      (u.isZeroLength() ? u : v) = (points[i] - points[0]).normal();
      continue;
    }
    if (std::fabs((points[i] - points[0]).dotProduct(n.normal())) > OdGeContext::gTol.equalPoint())
      return false;
  }
  return true;
}

OdDbPolyline* createPolylineFromPoints(const OdArray<OdGePoint3d>& points, const OdGeVector3d& normal,
                                       const bool* closed) {
  if (points.size() < 2 || normal.isZeroLength())
    return nullptr;
  auto* polyline = new OdDbPolyline;
  polyline->setClosed(closed && *closed);
  polyline->setNormal(normal.normal());
  const OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(normal.normal()).inverse();
  for (unsigned i = 0; i < points.size(); ++i) {
    // The first point fixes the elevation and the z of later ones is dropped, which projects them
    // onto that plane.
    OdGePoint3d p = points[i];
    p.transformBy(toPlane);
    if (i == 0)
      polyline->setElevation(p.z);
    polyline->addVertexAt(i, {p.x, p.y}, 0, -1, -1);
  }
  return polyline;
}
