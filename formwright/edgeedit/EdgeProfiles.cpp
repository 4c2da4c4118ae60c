// The profiles swept along picked edges for the previews: a segment across
// the corner for a chamfer, an arc for a fillet, each on a copy of the edge
// moved to run through the profile's middle.
#include <cmath>
#include <memory>

#include "edgeedit/EdgePreview.h"
#include "host/ResBuf.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/ShHistory.h"

namespace {

// What a cone or cylinder primitive records: base radius R, top radius t
// (the cone's record keeps it as a ratio to R), height h, and its frame.
struct PrimitiveFrame {
  double t = 0, R = 0, h = 0;
  OdGePoint3d base;
  OdGeVector3d X, Y, Z;
};

// Fills the frame from the history node of a cone or cylinder. RTNONE means the node or its record
// could not be read, and the frame must then not be used.
int readPrimitive(const OdDbObjectId& nodeId, bool cone, PrimitiveFrame& frame) {
  OdDbObject* node = nullptr;
  if (oddbOpenObject(node, nodeId, OdDb::kForRead) != eOk)
    return RTNONE;
  OdDbShModelerHistory* history = qvdbGetShModelerHistory(false);
  OdGeMatrix3d placement;
  bool read = false;
  if (history && cone) {
    OdDbShConeRecord record{};
    read = history->getConeData(node, &record);
    // The top radius is derived from the ratio: a ratio of 0.25 with a base radius of 4 gives t =
    // 1.
    frame = {record.topRatio * record.xRadius, record.xRadius, 0, {}, {}, {}, {}};
    frame.h = record.height;
    placement = record.placement;
  } else if (history) {
    OdDbShCylinderRecord record{};
    read = history->getCylinderData(node, &record);
    frame.R = record.xRadius;
    frame.t = record.xRadius;
    frame.h = record.height;
    placement = record.placement;
  }
  node->close();
  if (!read)
    return RTNONE;
  // The base is taken half the height below the placement's origin, so for a height of 10 it
  // starts at local z = -5 before the transform.
  frame.base = OdGePoint3d(0, 0, -frame.h / 2).transformBy(placement);
  OdGePoint3d origin;
  placement.getCoordSystem(origin, frame.X, frame.Y, frame.Z);
  // The axes are made unit length because the sweeps multiply them by real distances.
  frame.X.normalize();
  frame.Y.normalize();
  frame.Z.normalize();
  return RTNORM;
}

// Uniform scale by s about the point.
OdGeMatrix3d scalingAbout(double s, const OdGePoint3d& center) {
  OdGeMatrix3d m;
  // The origin term keeps the center fixed: with s = 0.9 and a center at x = 10, x = 20 goes to 18
  // + 1 = 19 and x = 10 stays at 10.
  m.setCoordSystem(OdGePoint3d::kOrigin + center.asVector() * (1 - s), OdGeVector3d::kXAxis * s,
                   OdGeVector3d::kYAxis * s, OdGeVector3d::kZAxis * s);
  return m;
}

// A copy of the edge scaled about the point, moved, and for a circle turned
// over.
std::unique_ptr<OdDbEntity> movedCopy(const OdDbCurve* edge, double scale, const OdGePoint3d& center,
                                      const OdGeVector3d& offset, bool reverseCircle) {
  std::unique_ptr<OdDbEntity> copy(static_cast<OdDbCurve*>(edge->clone()));
  if (!copy)
    return nullptr;
  // The scaling acts first and the move second, so the offset is applied at full length.
  copy->transformBy(OdGeMatrix3d::translation(offset) * scalingAbout(scale, center));
  if (reverseCircle)
    if (auto* circle = odrxCast<OdDbCircle>(copy.get()))
      circle->setNormal(-circle->normal());
  return copy;
}

// Centre O, axis w and radial direction q of a circular or elliptical edge.
bool circularEdgeFrame(const OdDbCurve* edge, OdGePoint3d& O, OdGeVector3d& w, OdGeVector3d& q) {
  if (auto* circle = odrxCast<OdDbCircle>(edge)) {
    O = circle->center();
    // The sign of w differs between circles and ellipses and says nothing about the inside of the
    // solid, so the callers pass it through orientTowardCentroid.
    w = -circle->normal();
    q = w.perpVector();
    return true;
  }
  if (auto* ellipse = odrxCast<OdDbEllipse>(edge)) {
    O = ellipse->center();
    w = ellipse->normal();
    q = ellipse->majorAxis().normal();
    return true;
  }
  return false;
}

// An arc from start to end angle; turned half round when neither end lands
// on the point it must touch.
std::unique_ptr<OdDbEntity> profileArc(const OdGePoint3d& center, const OdGeVector3d& normal, double radius,
                                       double start, double end, const OdGePoint3d& touching) {
  auto arc = std::make_unique<OdDbArc>();
  arc->setCenter(center);
  arc->setNormal(normal);
  arc->setRadius(radius);
  arc->setStartAngle(start);
  arc->setEndAngle(end);
  OdGePoint3d a, b;
  arc->getStartPoint(a);
  arc->getEndPoint(b);
  // The callers give angles without the arc's own zero direction, so the result can come out on
  // the opposite side. Adding half a turn to both ends moves it across the center and keeps its
  // sweep.
  if (!touching.isEqualTo(a) && !touching.isEqualTo(b)) {
    arc->setStartAngle(start + M_PI);
    arc->setEndAngle(end + M_PI);
  }
  return arc;
}

std::unique_ptr<OdDbEntity> segment(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto line = std::make_unique<OdDbLine>();
  line->setStartPoint(from);
  line->setEndPoint(to);
  return line;
}

// Where the line through p along u meets the line through q along v.
bool meet(const OdGePoint3d& p, const OdGeVector3d& u, const OdGePoint3d& q, const OdGeVector3d& v,
          OdGePoint3d& at) {
  const OdGeVector3d n = u.crossProduct(v);
  const double nn = n.dotProduct(n);
  // Parallel lines have a zero cross product; stopping here also avoids dividing by it.
  if (nn < 1e-20)
    return false;
  const double s = (q - p).crossProduct(v).dotProduct(n) / nn;
  at = p + u * s;
  // Solves for the point again along the second line. Skew lines give two different points and are
  // rejected. For p = (1,0,0) along Y and q = (0,1,0) along X, both give (1,1,0).
  const OdGePoint3d other = q + v * ((p - q).crossProduct(u).dotProduct(-n) / nn);
  return at.isEqualTo(other);
}

}  // namespace

int CTvChamferPreviewBuilder::sweepProfileAlongLineEdge(const OdDbLine* edge, const OdArray<OdGeVector3d>& normals,
                                                        OdDbEntity*& surface) {
  const OdGePoint3d S = edge->startPoint(), E = edge->endPoint();
  const OdGeVector3d t = (E - S).normal();
  if (normals.size() < 2)
    return RTERROR;
  // A face normal crossed with the edge direction lies in that face at right angles to the edge.
  // Turned toward the centroid, it leads from the edge into the face, and distance 1 is laid off
  // on the first face.
  const OdGeVector3d a = orientTowardCentroid(normals[0].crossProduct(t), S) * m_distance1;
  const OdGeVector3d b = orientTowardCentroid(t.crossProduct(normals[1]), S) * m_distance2;
  const OdGePoint3d P1 = S + a, Q1 = E + a, P2 = S + b;
  // Half the way from P1 to P2, so the path starts in the middle of the profile. With S at the
  // origin, a = (2,0,0) and b = (0,1,0), m is (-1,0.5,0) and the path starts at (1,0.5,0).
  const OdGeVector3d m = (P2 - P1) * 0.5;
  return sweepAndPost(segment(P1, P2), segment(P1 + m, Q1 + m), surface);
}

int CTvChamferPreviewBuilder::sweepConeEdge(const OdDbCurve* edge, OdDbEntity*& surface) {
  PrimitiveFrame f;
  if (readPrimitive(historyNodeId, true, f) != RTNORM)
    return RTNONE;
  const double s = std::sqrt((f.R - f.t) * (f.R - f.t) + f.h * f.h);
  // The slant length s is a divisor below, so a cone with no extent is refused.
  if (s <= 1e-20)
    return RTERROR;
  // Half of distance 2 as a share of the slant. With R = 3, t = 0 and h = 4 the slant is 5, so a
  // distance of 1 gives k = 0.1: the path shrinks to radius 2.7 and rises 0.4, the height of the
  // profile's middle.
  const double k = m_distance2 / s * 0.5;
  std::unique_ptr<OdDbEntity> path = movedCopy(edge, 1 - k, f.base, f.Z * (k * f.h), false);
  const OdGePoint3d A = f.base + f.X * f.R;
  const OdGeVector3d u = ((f.base + f.Z * f.h + f.X * f.t) - A).normal();
  // The profile runs from a point in the base disc, distance 1 in from the rim, to one distance 2
  // up the slant. A null path from movedCopy is turned into RTERROR by sweepAndPost.
  return sweepAndPost(segment(A - f.X * m_distance1, A + u * m_distance2), std::move(path), surface);
}

int CTvChamferPreviewBuilder::sweepCylinderEdge(const OdDbCurve* edge, OdDbEntity*& surface) {
  PrimitiveFrame f;
  if (readPrimitive(historyNodeId, false, f) != RTNORM)
    return RTNONE;
  OdGePoint3d O;
  OdGeVector3d w, q;
  if (!circularEdgeFrame(edge, O, w, q) || f.h <= 1e-20)
    return RTERROR;
  // The move k * h comes to half of distance 2: with h = 10 and a distance of 2, k is 0.1 and the
  // path shifts by 1 along the axis.
  const double k = m_distance2 / f.h * 0.5;
  std::unique_ptr<OdDbEntity> path = movedCopy(edge, 1 - k, O, orientTowardCentroid(w, O) * (k * f.h), false);
  const OdGePoint3d A = O + q * f.R;
  return sweepAndPost(
      segment(A + orientTowardCentroid(-q, A) * m_distance1, A + orientTowardCentroid(w, A) * m_distance2),
      std::move(path), surface);
}

int CTvFilletPreviewBuilder::sweepProfileAlongLineEdge(const OdDbLine* edge, const OdArray<OdGeVector3d>& normals,
                                                       OdDbEntity*& surface) {
  const OdGePoint3d S = edge->startPoint(), E = edge->endPoint();
  const OdGeVector3d t = (E - S).normal();
  if (normals.size() < 2)
    return RTERROR;
  const double r = m_radius;
  const OdGeVector3d a = orientTowardCentroid(normals[0].crossProduct(t), S) * r;
  const OdGeVector3d b = orientTowardCentroid(t.crossProduct(normals[1]), S) * r;
  const OdGePoint3d P1 = S + a, Q1 = E + a, P2 = S + b;
  OdGePoint3d K;
  // Both lines pass through S + a + b, which makes K the arc's center, at distance r from P1 and
  // P2. If the in-face directions are parallel there is no such point and no preview.
  if (!meet(P1, b, P2, a, K))
    return RTERROR;
  const OdGeVector3d u = P1 - K, v = P2 - K, N = u.crossProduct(v);
  OdGePoint3d P4 = P1;
  // Turning P1 about K by half the angle gives the middle of the arc, where the path begins. With
  // r = 1 at a square corner at the origin, this is about (0.29, 0.29).
  P4.transformBy(OdGeMatrix3d::rotation(u.angleTo(v) / 2, N, K));
  // The start angle is measured about N from its perpVector to P1, and e is the sweep from P1 on
  // to P2.
  const double g = N.perpVector().angleTo(u, N), e = u.angleTo(v, N);
  return sweepAndPost(profileArc(K, N, r, g, g + e, P1), segment(P4, P4 + (Q1 - P1)), surface);
}

int CTvFilletPreviewBuilder::sweepConeEdge(const OdDbCurve* edge, OdDbEntity*& surface) {
  PrimitiveFrame f;
  if (readPrimitive(historyNodeId, true, f) != RTNORM)
    return RTNONE;
  const double r = m_radius;
  const double s = std::sqrt((f.R - f.t) * (f.R - f.t) + f.h * f.h);
  if (s <= 1e-20)
    return RTERROR;
  // The angle between base and slant. When the slant equals the height the wall is upright and R -
  // t is zero, so the right angle is set directly instead of dividing.
  const double phi = std::fabs(s - f.h) > 1e-20 ? std::atan(f.h / (f.R - f.t)) : M_PI / 2;
  // The arc touches the base r / tan(phi / 2) in from the rim. With R = 3, t = 0, h = 4 and r =
  // 0.5, tan(phi / 2) is 0.5, so it touches 1 in, at g = 2.
  const double g = f.R - r / std::tan(phi / 2);
  const OdGePoint3d P0 = f.base + f.X * g, K = P0 + f.Z * r;
  // Scales the edge to the radius of the arc's middle, which lies r / sin(phi / 2) - r from the
  // rim along the bisector. In the same example the radius falls from 3 to about 2.45.
  const double scale = (f.R - std::cos(phi / 2) * (r / std::sin(phi / 2) - r)) / f.R;
  std::unique_ptr<OdDbEntity> path = movedCopy(edge, scale, f.base, f.Z * (r / (f.R - g) * (f.R - g - r)), true);
  if (!path)
    return RTERROR;
  const OdGeVector3d N = -f.Z.crossProduct(f.X);
  // The sweep is pi - phi, the angle between the radii to the two touching points, so a flatter
  // wall gives a longer arc.
  const double alpha = f.Z.angleTo(f.X) + M_PI, beta = M_PI - phi + alpha;
  return sweepAndPost(profileArc(K, N, r, alpha, beta, P0), std::move(path), surface);
}

int CTvFilletPreviewBuilder::sweepCylinderEdge(const OdDbCurve* edge, OdDbEntity*& surface) {
  PrimitiveFrame f;
  if (readPrimitive(historyNodeId, false, f) != RTNORM)
    return RTNONE;
  OdGePoint3d O;
  OdGeVector3d w, q;
  if (!circularEdgeFrame(edge, O, w, q) || f.h <= 1e-20)
    return RTERROR;
  const double r = m_radius, c = M_PI / 4;
  // c is half the right angle between cap and wall, so tan(c) is 1 and g is simply R - r.
  const double g = f.R - r / std::tan(c);
  const OdGeVector3d wt = orientTowardCentroid(w, O);
  // The axial depth of the arc's middle, about 0.293 for r = 1. N is later taken from T's
  // direction, so the radius must not be zero.
  const OdGeVector3d T = wt * (r - std::sin(c) * r);
  // Scales the edge to the arc's middle: for R = 5 and r = 1 that radius is 4 + 0.707, a scale of
  // about 0.94.
  std::unique_ptr<OdDbEntity> path = movedCopy(edge, (std::cos(c) * r + g) / f.R, O, T, true);
  const OdGeVector3d N = -T.crossProduct(q).normal();
  const OdGePoint3d P0 = O + q * g, K = P0 + wt * r;
  const double alpha = wt.angleTo(q) + M_PI;
  // A quarter turn, from the touching point P0 on the cap to the one on the wall.
  return sweepAndPost(profileArc(K, N, r, alpha, alpha + M_PI / 2, P0), std::move(path), surface);
}
