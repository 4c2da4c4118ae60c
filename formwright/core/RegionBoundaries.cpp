/*
 * Turns a region or surface into closed boundary curves by exploding it and joining the open
 * pieces end to end. getRegionBoundaryCurves keeps the pieces that are already closed, descends
 * into nested regions and surfaces, and passes the rest to a joiner. Flat sets of lines and arcs
 * become polylines through joinIntoPolyline; other sets become splines through joinIntoSpline.
 * Both joiners share joinFromList, which takes one loop's curves out of the list and leaves the
 * remainder for the next call. The joiners free the curves they use up, so a curve in the list
 * must have no other owner.
 */
#include "core/RegionBoundaries.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbArc.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/GeNurbCurve3d.h"
#include "sharedkit/tvutads.h"

namespace {

// End points of the curves being joined meet within this.
const OdGeTol kJoint(1e-10, 1e-8);

bool isPerpendicular(const OdGeVector3d& a, const OdGeVector3d& b) {
  // Both vectors are brought to unit length so that the tolerance measures the angle and not their
  // size. A zero-length vector has no direction and is refused, which also rejects a curve whose
  // ends coincide.
  return !a.isZeroLength() && !b.isZeroLength() &&
         std::fabs(a.normal().dotProduct(b.normal())) <= OdGeContext::gTol.equalVector();
}

void freeAll(std::vector<OdDbCurve*>& curves) {
  for (OdDbCurve* curve : curves)
    delete curve;
  curves.clear();
}

void freeAll(std::vector<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    delete entity;
  entities.clear();
}

bool endsOf(const OdDbCurve* curve, OdGePoint3d& start, OdGePoint3d& end) {
  return curve->getStartPoint(start) == eOk && curve->getEndPoint(end) == eOk;
}

OdGePoint2d toEcs(const OdGePoint3d& p, const OdGeVector3d& normal, double& z) {
  qv_point from = {p.x, p.y, p.z}, to, n = {normal.x, normal.y, normal.z};
  qvdbWcs2Ecs(from, to, n, false);
  z = to[2];
  return OdGePoint2d(to[0], to[1]);
}

// Appends a vertex given in the world to the polyline's end.
void addWorldVertex(OdDbPolyline* polyline, const OdGePoint3d& p, double bulge) {
  double z = 0;
  // The depth z is dropped because a polyline has a single elevation. The point must therefore lie
  // in the polyline's plane already.
  polyline->addVertexAt(polyline->numVerts(), toEcs(p, polyline->normal(), z), bulge);
}

// Which end of the joined curve meets which end of the curve.
enum class Joint { kNone, kStartToStart, kEndToStart, kStartToEnd, kEndToEnd };

Joint jointOf(const OdDbCurve* joined, const OdDbCurve* curve) {
  OdGePoint3d js, je, cs, ce;
  if (!endsOf(joined, js, je) || !endsOf(curve, cs, ce))
    return Joint::kNone;
  // The first match wins. The curve that closes a loop touches both ends of the joined curve, so
  // two of these tests can hold; one is enough, since the append step checks the far end itself.
  if (js.isEqualTo(cs, kJoint))
    return Joint::kStartToStart;
  if (je.isEqualTo(cs, kJoint))
    return Joint::kEndToStart;
  if (js.isEqualTo(ce, kJoint))
    return Joint::kStartToEnd;
  if (je.isEqualTo(ce, kJoint))
    return Joint::kEndToEnd;
  return Joint::kNone;
}

// Takes curves from the list, in passes, and appends each that meets the
// joined curve until it closes. Null (the list emptied, the curve freed)
// when a pass joins nothing, an append fails or the list runs out first.
template <class Joined, class Append>
Joined* joinFromList(std::vector<OdDbCurve*>& curves, Joined* joined, Append append) {
  while (!curves.empty()) {
    bool any = false;
    // The index moves on only past a curve that doesn't fit. After an erase the next curve has
    // slid into the same place.
    for (size_t i = 0; i < curves.size();) {
      const Joint joint = jointOf(joined, curves[i]);
      if (joint == Joint::kNone) {
        ++i;
        continue;
      }
      const bool atStart = joint == Joint::kStartToStart || joint == Joint::kStartToEnd;
      const bool curveStart = joint == Joint::kStartToStart || joint == Joint::kEndToStart;
      // append may free the joined curve and set the pointer to null, as appendCurveToSpline does
      // on some failures; the delete below then does nothing.
      if (append(joined, curves[i], atStart, curveStart) != RTNORM) {
        freeAll(curves);
        delete joined;
        return nullptr;
      }
      delete curves[i];
      curves.erase(curves.begin() + static_cast<std::ptrdiff_t>(i));
      any = true;
      // Curves still in the list are left there on purpose: they belong to other loops, and the
      // caller goes on with them.
      if (joined->isClosed())
        return joined;
    }
    // The ends of the joined curve stayed the same through a whole pass, so another pass would
    // find nothing either.
    if (!any)
      break;
  }
  freeAll(curves);
  if (joined->isClosed())
    return joined;
  delete joined;
  return nullptr;
}

OdDbSpline* splineOf(const OdDbCurve* curve) {
  // The caller owns the result in both cases, a clone of a spline or a new spline made from
  // another curve.
  if (auto* spline = odrxCast<OdDbSpline>(curve))
    return static_cast<OdDbSpline*>(spline->clone());
  OdDbSpline* made = nullptr;
  return curve->getSpline(made) == eOk ? made : nullptr;
}

}  // namespace

int getCurvesNormal(const std::vector<OdDbCurve*>& curves, OdGeVector3d& normal, bool& planar) {
  planar = true;
  // Two curves that close a loop have parallel chords, whose cross product says nothing about the
  // plane, so the normal is taken from an arc. Two lines have none and give RTERROR. planar stays
  // true without a test of the other curve; curveToPolyline refuses one that doesn't fit.
  if (curves.size() == 2) {
    for (const OdDbCurve* curve : curves)
      if (auto* arc = odrxCast<OdDbArc>(curve)) {
        normal = arc->normal();
        return RTNORM;
      }
    return RTERROR;
  }
  if (curves.size() < 2)
    return RTERROR;
  OdGePoint3d s1, e1, s2, e2;
  if (!endsOf(curves[0], s1, e1) || !endsOf(curves[1], s2, e2))
    return RTERROR;
  normal = (e1 - s1).normal().crossProduct((e2 - s2).normal());
  // Parallel chords in the first two curves leave no normal to test against. The result is still
  // RTNORM, but with planar false, and the caller then joins splines and doesn't use the normal.
  if (normal.isZeroLength()) {
    planar = false;
    return RTNORM;
  }
  normal.normalize();
  for (const OdDbCurve* curve : curves) {
    OdGePoint3d s, e;
    if (!endsOf(curve, s, e))
      return RTERROR;
    const auto* arc = odrxCast<OdDbArc>(curve);
    // An arc is judged by its own normal, because its chord can lie in the plane while the arc
    // bulges out of it. For other curves the chord has to be square to the normal.
    if (arc ? !arc->normal().isParallelTo(normal) : !isPerpendicular(e - s, normal)) {
      planar = false;
      break;
    }
  }
  return RTNORM;
}

OdDbPolyline* curveToPolyline(const OdDbCurve* curve, const OdGeVector3d& normal) {
  OdGePoint3d start, end;
  if (!curve || !endsOf(curve, start, end) || !isPerpendicular(end - start, normal))
    return nullptr;
  double bulge = 0;
  if (auto* arc = odrxCast<OdDbArc>(curve)) {
    if (!arc->normal().isParallelTo(normal))
      return nullptr;
    double sweep = arc->endAngle() - arc->startAngle();
    // An arc that passes angle zero has its end below its start: from 270 to 90 degrees the
    // difference is -180, and a full turn makes it 180.
    if (arc->endAngle() < arc->startAngle())
      sweep += 2 * M_PI;
    // A bulge is the tangent of a quarter of the sweep: 180 degrees gives 1 and 90 degrees about
    // 0.414. It is positive for counterclockwise about the polyline's normal, so an arc with the
    // opposite normal needs the sign changed.
    bulge = std::tan(sweep / 4);
    if (arc->normal().dotProduct(normal) < 0)
      bulge = -bulge;
  } else if (!odrxCast<OdDbLine>(curve)) {
    return nullptr;
  }
  auto polyline = std::make_unique<OdDbPolyline>();
  polyline->setNormal(normal);
  double elevation = 0, z = 0;
  const OdGePoint2d from = toEcs(start, normal, elevation), to = toEcs(end, normal, z);
  // The start point's depth along the normal serves for the whole polyline; the end has the same
  // one because the chord was tested as perpendicular.
  polyline->setElevation(elevation);
  // A bulge belongs to the segment that leaves its vertex, so the arc's goes on the first vertex
  // and the last has 0.
  polyline->addVertexAt(0, from, bulge);
  polyline->addVertexAt(1, to, 0);
  return polyline.release();
}

int appendCurveToPolyline(OdDbPolyline* polyline, const OdDbCurve* curve, bool atStart, bool curveStartIsJoint) {
  std::unique_ptr<OdDbPolyline> piece(curveToPolyline(curve, polyline->normal()));
  if (!piece)
    return RTERROR;
  // Turning the polyline and the piece as needed puts the joint at the end of one and the start of
  // the other, so the loop below only ever adds at the end. After RTERROR the polyline may be left
  // reversed; joinFromList throws it away.
  if ((atStart && polyline->reverseCurve() != eOk) || (!curveStartIsJoint && piece->reverseCurve() != eOk))
    return RTERROR;
  OdGePoint3d first;
  polyline->getPointAt(0, first);
  for (unsigned k = 0; k < piece->numVerts(); ++k) {
    OdGePoint3d p, last;
    double bulge = 0;
    piece->getPointAt(k, p);
    piece->getBulgeAt(k, bulge);
    const unsigned lastIndex = polyline->numVerts() - 1;
    polyline->getPointAt(lastIndex, last);
    if (k == 0) {
      // The doubled joint vertex is removed, and the piece's first vertex takes its place with the
      // bulge of the new segment. If the points differ, the old vertex stays and a straight
      // segment bridges the gap.
      if (last.isEqualTo(p, kJoint))
        polyline->removeVertexAt(lastIndex);
      else
        polyline->setBulgeAt(lastIndex, 0);
    }
    // The last point falls on the first vertex, so it isn't added. The closing segment runs from
    // the vertex before it, which already carries the right bulge.
    if (!atStart && k + 1 == piece->numVerts() && p.isEqualTo(first, kJoint)) {
      polyline->setClosed(true);
      return RTNORM;
    }
    addWorldVertex(polyline, p, bulge);
  }
  // The loop doesn't close a polyline that was turned round, so the same test is made here: the
  // doubled end vertex goes, then the closed flag is set. The final reversal gives back the
  // original direction.
  if (atStart) {
    OdGePoint3d start, end;
    polyline->getPointAt(0, start);
    polyline->getPointAt(polyline->numVerts() - 1, end);
    if (start.isEqualTo(end, kJoint)) {
      polyline->removeVertexAt(polyline->numVerts() - 1);
      polyline->setClosed(true);
    }
    if (polyline->reverseCurve() != eOk)
      return RTERROR;
  }
  return RTNORM;
}

OdDbPolyline* joinIntoPolyline(std::vector<OdDbCurve*>& curves, const OdGeVector3d& normal) {
  if (curves.size() < 2)
    return nullptr;
  OdDbPolyline* polyline = curveToPolyline(curves.front(), normal);
  if (!polyline)
    return nullptr;
  // The polyline holds its own copy of the geometry, so the first curve can go. On the null
  // returns above the list is untouched and still the caller's to free; from here on joinFromList
  // looks after it.
  delete curves.front();
  curves.erase(curves.begin());
  return joinFromList(curves, polyline, [](OdDbPolyline* p, const OdDbCurve* c, bool atStart, bool curveStart) {
    return appendCurveToPolyline(p, c, atStart, curveStart);
  });
}

bool joinSplines(OdDbSpline* spline, const OdDbSpline* second) {
  std::unique_ptr<OdGeNurbCurve3d> curves[2];
  const OdDbSpline* splines[2] = {spline, second};
  for (int i = 0; i < 2; ++i) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray points;
    OdGeKnotVector knots(1e-9);
    OdGeDoubleArray weights;
    double tolerance = 0;
    if (splines[i]->getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance) != eOk)
      return false;
    // Weights are handed over only for a rational spline; an empty array makes the curve
    // non-rational.
    curves[i] = std::make_unique<OdGeNurbCurve3d>(degree, OdGeKnotVector(knots.asArray(), 1e-9), points,
                                                  rational ? weights : OdGeDoubleArray());
  }
  // The second curve is joined to the first one in memory, and the database spline is written only
  // after that succeeds.
  return curves[0]->joinWith2(*curves[1], OdGeContext::gTol) &&
         tvutads::SetGeSplineCtlPnt2DbSpline(spline, *curves[0]) == RTNORM;
}

int appendCurveToSpline(OdDbSpline*& spline, const OdDbCurve* curve, bool atStart, bool reverseCurve) {
  std::unique_ptr<OdDbSpline> piece(splineOf(curve));
  if (!piece)
    return RTERROR;
  if ((atStart && spline->reverseCurve() != eOk) || (reverseCurve && piece->reverseCurve() != eOk))
    return RTERROR;
  // Both splines are raised to the higher degree before joining: a line's spline of degree 1 next
  // to a cubic becomes degree 3, with its shape unchanged.
  const int degree = std::max(spline->degree(), piece->degree());
  if (spline->elevateDegree(degree) != eOk || piece->elevateDegree(degree) != eOk ||
      !joinSplines(spline, piece.get())) {
    // The spline may have been changed by now, so it is freed and the caller's pointer cleared.
    // The other error returns leave it alive for the caller to delete.
    delete spline;
    spline = nullptr;
    return RTERROR;
  }
  if (atStart && spline->reverseCurve() != eOk)
    return RTERROR;
  return RTNORM;
}

OdDbSpline* joinIntoSpline(std::vector<OdDbCurve*>& curves) {
  if (curves.size() < 2)
    return nullptr;
  OdDbSpline* spline = splineOf(curves.front());
  if (!spline)
    return nullptr;
  delete curves.front();
  curves.erase(curves.begin());
  return joinFromList(curves, spline, [](OdDbSpline*& s, const OdDbCurve* c, bool atStart, bool curveStart) {
    // The last parameter asks for a reversal, whereas curveStart says the curve's start is at the
    // joint, hence the negation.
    return appendCurveToSpline(s, c, atStart, !curveStart);
  });
}

bool getRegionBoundaryCurves(const OdDbEntity* entity, std::vector<OdDbEntity*>& curves) {
  if (!entity || !(odrxCast<OdDbRegion>(entity) || odrxCast<OdDbSurface>(entity)))
    return false;
  std::vector<OdDbEntity*> pieces, result;
  if (entity->explode(pieces) != eOk)
    return false;
  std::vector<OdDbCurve*> open;
  bool linesAndArcs = true;
  for (OdDbEntity* piece : pieces) {
    auto* curve = odrxCast<OdDbCurve>(piece);
    if (!curve) {
      // A nested region or surface adds its own loops to result. Its return value isn't needed: on
      // false it has added nothing, and the outer call goes on.
      if (odrxCast<OdDbRegion>(piece) || odrxCast<OdDbSurface>(piece))
        getRegionBoundaryCurves(piece, result);
      delete piece;
    } else if (curve->isClosed()) {
      result.push_back(curve);
    } else {
      open.push_back(curve);
      linesAndArcs = linesAndArcs && (odrxCast<OdDbLine>(curve) || odrxCast<OdDbArc>(curve));
    }
  }
  // One open curve can't close with another, so it is dropped, while closed curves already found
  // still count.
  if (open.size() == 1)
    freeAll(open);
  if (open.size() >= 2) {
    // The first piece moves to the back: a, b, c becomes b, c, a. Joining then starts from b, and
    // getCurvesNormal takes its chords from b and c.
    std::rotate(open.begin(), open.begin() + 1, open.end());
    OdGeVector3d normal;
    bool planar = false;
    // With a curve that is neither line nor arc the normal isn't computed; planar stays false,
    // which sends the whole set to the spline joiner.
    if (linesAndArcs && getCurvesNormal(open, normal, planar) != RTNORM) {
      freeAll(open);
      freeAll(result);
      return false;
    }
    // Each turn takes one closed loop out of open, so an outline with a hole needs two. The normal
    // from the start serves for all of them. A single curve left over makes the joiner return null
    // and the whole call fail.
    while (!open.empty()) {
      OdDbCurve* loop = linesAndArcs && planar ? static_cast<OdDbCurve*>(joinIntoPolyline(open, normal))
                                               : static_cast<OdDbCurve*>(joinIntoSpline(open));
      if (!loop) {
        freeAll(open);
        freeAll(result);
        return false;
      }
      result.push_back(loop);
    }
  }
  if (result.empty())
    return false;
  // The caller's list grows only once every loop has closed, so a failed call leaves it as it was.
  // The new curves then belong to the caller.
  curves.insert(curves.end(), result.begin(), result.end());
  return true;
}

bool getRegionBoundaryCurves(const RegionBoundaryOptions&, const OdDbEntity* entity,
                             std::vector<OdDbEntity*>& curves) {
  return getRegionBoundaryCurves(entity, curves);
}
