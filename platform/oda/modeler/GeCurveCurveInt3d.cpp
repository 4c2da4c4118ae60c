// Where curves meet: each curve is cut into its smooth pieces (a
// polyline's segments and arcs); straight segments and arcs are met by
// their own closed forms, other pieces by the modeller's intersection of
// plane curves.
#include "oda/GeCurveCurveInt3d.h"

#include <ElSLib.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <GeomAPI.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

#include "CurveGeometry.h"

using qvoda::fromPnt;

namespace {

// One smooth piece in the plane of the curves (or, for straight segments
// out of any plane, in space with only a and b set).
struct Part {
  enum Kind { kSegment, kArc, kOther } kind = kOther;
  gp_Pnt a, b;  // ends, in plane coordinates (z 0) or in space
  gp_Pnt centre;
  double radius = 0, startAngle = 0, sweep = 0, sense = 1;
  Handle(Geom2d_Curve) curve;  // kOther: the piece in the plane
};

struct Context {
  bool planar = false;
  gp_Pln plane;
  double eps = 1e-9;
};

gp_Pnt inPlane(const Context& c, const gp_Pnt& p) {
  if (!c.planar)
    return p;
  double u = 0, v = 0;
  ElSLib::Parameters(c.plane, p, u, v);
  return gp_Pnt(u, v, 0);
}

gp_Pnt toSpace(const Context& c, const gp_Pnt& p) {
  return c.planar ? ElSLib::Value(p.X(), p.Y(), c.plane) : p;
}

double angleOf(const gp_Pnt& centre, const gp_Pnt& p) {
  return std::atan2(p.Y() - centre.Y(), p.X() - centre.X());
}

// False for a piece that can't be met here (a curved piece out of the
// plane).
bool makeParts(const OdGeCurveGeometry& g, const Context& c, std::vector<Part>& parts) {
  for (const OdGeCurvePiece& piece : g.smoothPieces()) {
    if (!(piece.last > piece.first))
      continue;
    gp_Pnt a = piece.curve->Value(piece.first), b = piece.curve->Value(piece.last);
    GeomAdaptor_Curve adaptor(piece.curve, piece.first, piece.last);
    Part part;
    part.a = inPlane(c, a);
    part.b = inPlane(c, b);
    if (adaptor.GetType() == GeomAbs_Line) {
      if (a.Distance(b) <= c.eps)
        continue;
      part.kind = Part::kSegment;
    } else if (!c.planar) {
      return false;
    } else if (adaptor.GetType() == GeomAbs_Circle) {
      gp_Circ circle = adaptor.Circle();
      part.kind = Part::kArc;
      part.centre = inPlane(c, circle.Location());
      part.radius = circle.Radius();
      part.sense = circle.Axis().Direction().Dot(c.plane.Axis().Direction()) >= 0 ? 1 : -1;
      part.startAngle = angleOf(part.centre, part.a);
      part.sweep = piece.last - piece.first;
    } else {
      part.curve = GeomAPI::To2d(new Geom_TrimmedCurve(piece.curve, piece.first, piece.last), c.plane);
    }
    parts.push_back(part);
  }
  return true;
}

bool onArc(const Part& arc, const gp_Pnt& p, double eps) {
  double slack = eps / arc.radius;
  double t = arc.sense * (angleOf(arc.centre, p) - arc.startAngle);
  t = std::fmod(t, 2 * M_PI);
  if (t < 0)
    t += 2 * M_PI;
  return t <= arc.sweep + slack || t >= 2 * M_PI - slack;
}

// Meeting points of two pieces; a stretch run over twice gives one point.
class Meeting {
public:
  Meeting(const Context& c, std::vector<gp_Pnt>& found) : m_c(c), m_found(found) {}

  void meet(const Part& p, const Part& q) {
    if (p.kind == Part::kSegment && q.kind == Part::kSegment)
      segments(p, q);
    else if (p.kind == Part::kSegment && q.kind == Part::kArc)
      segmentArc(p, q);
    else if (p.kind == Part::kArc && q.kind == Part::kSegment)
      segmentArc(q, p);
    else if (p.kind == Part::kArc && q.kind == Part::kArc)
      arcs(p, q);
    else
      curves(p, q);
  }

  // A piece of neither kind against itself.
  void meetItself(const Part& p) {
    if (p.kind != Part::kOther)
      return;
    Geom2dAPI_InterCurveCurve crossing(p.curve, m_c.eps);
    collect(crossing);
  }

private:
  void add(const gp_Pnt& p) { m_found.push_back(p); }

  void segments(const Part& p, const Part& q) {
    gp_Vec d1(p.a, p.b), d2(q.a, q.b), w(p.a, q.a);
    double l1 = d1.Magnitude(), l2 = d2.Magnitude();
    gp_Vec n = d1.Crossed(d2);
    if (n.Magnitude() <= 1e-12 * l1 * l2) {
      // Parallel: they meet only along one line, where they may overlap.
      gp_Vec u = d1 / l1;
      if (w.Crossed(u).Magnitude() > m_c.eps)
        return;
      double s0 = w.Dot(u), s1 = gp_Vec(p.a, q.b).Dot(u);
      double lo = std::max(0.0, std::min(s0, s1)), hi = std::min(l1, std::max(s0, s1));
      if (hi >= lo - m_c.eps)
        add(p.a.Translated(u * ((lo + hi) / 2)));
      return;
    }
    // The nearest points of the two lines; they meet where those coincide.
    double nn = n.SquareMagnitude();
    double t = w.Crossed(d2).Dot(n) / nn, s = w.Crossed(d1).Dot(n) / nn;
    if (t < -m_c.eps / l1 || t > 1 + m_c.eps / l1 || s < -m_c.eps / l2 || s > 1 + m_c.eps / l2)
      return;
    gp_Pnt x = p.a.Translated(d1 * t), y = q.a.Translated(d2 * s);
    if (x.Distance(y) <= m_c.eps)
      add(x);
  }

  void segmentArc(const Part& s, const Part& arc) {
    gp_Vec d(s.a, s.b), f(arc.centre, s.a);
    double a = d.SquareMagnitude(), b = 2 * f.Dot(d), k = f.SquareMagnitude() - arc.radius * arc.radius;
    double disc = b * b - 4 * a * k;
    // A tangent line meets the circle where the discriminant is near 0.
    double slack = 8 * a * arc.radius * m_c.eps;
    if (disc < -slack)
      return;
    double root = disc <= slack ? 0.0 : std::sqrt(disc);
    double length = std::sqrt(a);
    for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
      if (t < -m_c.eps / length || t > 1 + m_c.eps / length)
        continue;
      gp_Pnt x = s.a.Translated(d * t);
      if (onArc(arc, x, m_c.eps))
        add(x);
      if (root == 0)
        break;
    }
  }

  void arcs(const Part& p, const Part& q) {
    double d = p.centre.Distance(q.centre);
    if (d <= m_c.eps && std::fabs(p.radius - q.radius) <= m_c.eps) {
      // One circle: the arcs meet where their spans overlap.
      std::vector<gp_Pnt> shared;
      // Middles first: a point inside the shared span stands for it.
      for (double t : {0.5, 0.0, 1.0})
        for (const Part* arc : {&p, &q}) {
          double angle = arc->startAngle + arc->sense * arc->sweep * t;
          gp_Pnt x(arc->centre.X() + arc->radius * std::cos(angle), arc->centre.Y() + arc->radius * std::sin(angle), 0);
          if (onArc(p, x, m_c.eps) && onArc(q, x, m_c.eps))
            shared.push_back(x);
        }
      if (!shared.empty())
        add(shared.front());
      return;
    }
    if (d > p.radius + q.radius + m_c.eps || d < std::fabs(p.radius - q.radius) - m_c.eps || d <= m_c.eps)
      return;
    double a = (p.radius * p.radius - q.radius * q.radius + d * d) / (2 * d);
    // Circles that touch meet at one point.
    double hh = p.radius * p.radius - a * a;
    double h = hh <= 2 * p.radius * m_c.eps ? 0.0 : std::sqrt(hh);
    gp_Vec u(p.centre, q.centre);
    u /= d;
    gp_Vec across(-u.Y(), u.X(), 0);
    gp_Pnt base = p.centre.Translated(u * a);
    for (double sign : {-1.0, 1.0}) {
      gp_Pnt x = base.Translated(across * (sign * h));
      if (onArc(p, x, m_c.eps) && onArc(q, x, m_c.eps))
        add(x);
      if (h <= m_c.eps)
        break;
    }
  }

  static Handle(Geom2d_Curve) planeCurve(const Part& part, const Context& c) {
    if (part.kind == Part::kOther)
      return part.curve;
    Handle(Geom_Curve) piece;
    if (part.kind == Part::kSegment) {
      gp_Pnt a = toSpace(c, part.a), b = toSpace(c, part.b);
      piece = new Geom_TrimmedCurve(new Geom_Line(a, gp_Dir(gp_Vec(a, b))), 0, a.Distance(b));
    } else {
      gp_Dir axis = part.sense > 0 ? c.plane.Axis().Direction() : c.plane.Axis().Direction().Reversed();
      gp_Pnt centre = toSpace(c, part.centre), start = toSpace(c, part.a);
      gp_Ax2 frame(centre, axis, gp_Dir(gp_Vec(centre, start)));
      piece = new Geom_TrimmedCurve(new Geom_Circle(frame, part.radius), 0, part.sweep);
    }
    return GeomAPI::To2d(piece, c.plane);
  }

  void curves(const Part& p, const Part& q) {
    Geom2dAPI_InterCurveCurve crossing(planeCurve(p, m_c), planeCurve(q, m_c), m_c.eps);
    collect(crossing);
  }

  void collect(const Geom2dAPI_InterCurveCurve& crossing) {
    for (int i = 1; i <= crossing.NbPoints(); ++i)
      add(gp_Pnt(crossing.Point(i).X(), crossing.Point(i).Y(), 0));
    for (int i = 1; i <= crossing.NbSegments(); ++i) {
      Handle(Geom2d_Curve) first, second;
      crossing.Segment(i, first, second);
      gp_Pnt2d at = first->Value(first->FirstParameter());
      add(gp_Pnt(at.X(), at.Y(), 0));
    }
  }

  const Context& m_c;
  std::vector<gp_Pnt>& m_found;
};

double sizeOf(const OdGeCurveGeometry& g) {
  double size = 1;
  for (const OdGeCurvePiece& piece : g.smoothPieces())
    for (double u : {piece.first, piece.last}) {
      gp_Pnt p = piece.curve->Value(u);
      size = std::max({size, std::fabs(p.X()), std::fabs(p.Y()), std::fabs(p.Z())});
    }
  return size;
}

bool sharePlane(const OdGeCurveGeometry& a, const OdGeCurveGeometry& b, Context& c) {
  gp_Pln pa, pb;
  OdDb::Planarity ka = qvoda::curvePlane(a, pa), kb = qvoda::curvePlane(b, pb);
  if (ka == OdDb::kNonPlanar || kb == OdDb::kNonPlanar)
    return false;
  // A line lies in any plane through it: take the other curve's plane when
  // that one is a true plane and holds the line.
  gp_Pln plane = ka == OdDb::kPlanar || kb != OdDb::kPlanar ? pa : pb;
  for (const OdGeCurveGeometry* g : {&a, &b})
    for (const OdGeCurvePiece& piece : g->smoothPieces())
      for (double u : {piece.first, (piece.first + piece.last) / 2, piece.last})
        if (plane.Distance(piece.curve->Value(u)) > c.eps)
          return false;
  c.plane = plane;
  return true;
}

void dropNear(std::vector<gp_Pnt>& points, const gp_Pnt& joint, double eps) {
  points.erase(std::remove_if(points.begin(), points.end(), [&](const gp_Pnt& p) { return p.Distance(joint) <= eps; }),
               points.end());
}

}  // namespace

OdGeCurveCurveInt3d::OdGeCurveCurveInt3d(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2,
                                         const OdGeVector3d&, const OdGeTol& tol) {
  const OdGeCurveGeometry& g1 = curve1.geometry();
  const OdGeCurveGeometry& g2 = curve2.geometry();
  for (const OdGeCurveGeometry* g : {&g1, &g2})
    if (g->curve.IsNull() || Precision::IsInfinite(g->first) || Precision::IsInfinite(g->last))
      return;
  bool itself = &curve1 == &curve2;
  Context c;
  c.eps = std::max(tol.equalPoint(), 1e-9 * std::max(sizeOf(g1), sizeOf(g2)));
  std::vector<Part> parts1, parts2;
  std::vector<gp_Pnt> found;
  try {
    c.planar = sharePlane(g1, g2, c);
    if (!makeParts(g1, c, parts1) || !makeParts(g2, c, parts2))
      return;
    Meeting meeting(c, found);
    if (!itself) {
      for (const Part& p : parts1)
        for (const Part& q : parts2)
          meeting.meet(p, q);
    } else {
      size_t n = parts1.size();
      bool closed = curve1.isClosed(OdGeTol(c.eps));
      for (size_t i = 0; i < n; ++i) {
        meeting.meetItself(parts1[i]);
        for (size_t j = i + 1; j < n; ++j) {
          std::vector<gp_Pnt> pair;
          Meeting(c, pair).meet(parts1[i], parts1[j]);
          // Consecutive pieces share their joint; the last and the first
          // of a closed curve share its seam.
          if (j == i + 1)
            dropNear(pair, parts1[i].b, c.eps);
          if (closed && i == 0 && j == n - 1)
            dropNear(pair, parts1[0].a, c.eps);
          found.insert(found.end(), pair.begin(), pair.end());
        }
      }
      if (closed && n == 1)
        dropNear(found, parts1[0].a, c.eps);
    }
  } catch (const Standard_Failure&) {
    return;
  }
  for (const gp_Pnt& p : found) {
    bool known = std::any_of(m_points.begin(), m_points.end(), [&](const OdGePoint3d& q) {
      return fromPnt(toSpace(c, p)).distanceTo(q) <= c.eps;
    });
    if (!known)
      m_points.push_back(fromPnt(toSpace(c, p)));
  }
}
