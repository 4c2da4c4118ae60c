/*
 * Revolves a picked curve about a picked axis and posts the result as a mesh. execute() runs the
 * profile pick, the axis pick and the angle prompts in that order, because the axis pick is
 * checked against the profileId that the profile pick stores. The profile is sampled into one row
 * of points, and turned copies of that row, the rings, lie one after another in a single array.
 * MESHTYPE 0 posts that array as a grid, while MESHTYPE 1 first merges coincident points and
 * builds a face list. Curves opened for reading are closed before the mesh is posted.
 */
#include "meshes/surftab/RevsurfCmd.h"

#include <algorithm>
#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "oda/GeMatrix3d.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvRevsurfCmd)

namespace {

// Both the default included angle and the full-turn test in execute() use this one value, so the
// two compare as exactly equal.
const double twoPi = 2 * M_PI;

double distAtParam(const OdDbCurve& curve, double param) {
  double dist = 0;
  curve.getDistAtParam(param, dist);
  return dist;
}

double totalLength(const OdDbCurve& curve) {
  double end = 0;
  curve.getEndParam(end);
  return distAtParam(curve, end);
}

OdGePoint3d pointAtDist(const OdDbCurve& curve, double dist) {
  OdGePoint3d point;
  curve.getPointAtDist(dist, point);
  return point;
}

// The points strictly inside an arc piece from d0 to d1, s parts.
void divideArc(const OdDbCurve& curve, double d0, double d1, double total, int s, std::vector<OdGePoint3d>& points,
               bool belowTotalOnly = false) {
  // Both ends are left to the caller, which adds the vertices itself: d0 = 2, d1 = 6 and s = 4
  // give distances 3, 4 and 5. With s = 1 nothing is added.
  for (int k = 1; k < s; ++k) {
    // Rounding could carry the distance just past the end of the curve, so it is capped at the
    // total.
    double d = std::min(total, d0 + k * (d1 - d0) / s);
    if (!belowTotalOnly || d < total)
      points.push_back(pointAtDist(curve, d));
  }
}

void sampleLightweight(const OdDbPolyline& polyline, int s, std::vector<OdGePoint3d>& points) {
  OdGePoint3d start, end, first;
  polyline.getStartPoint(start);
  polyline.getEndPoint(end);
  // An open polyline with separate ends takes its length from the distance at its end point; a
  // closed one, or one whose ends meet, takes it from the end parameter.
  const double total = !polyline.isClosed() && !start.isEqualTo(end) ? [&] {
    double d = 0;
    polyline.getDistAtPoint(end, d);
    return d;
  }()
                                                                        : totalLength(polyline);
  polyline.getPointAt(0, first);
  const unsigned count = polyline.numVerts();
  for (unsigned i = 0; i < count; ++i) {
    OdGePoint3d p;
    if (polyline.getPointAt(i, p) == eOk)
      points.push_back(p);
    // Straight segments need only their start vertex; arcs also get the points in between.
    if (polyline.segType(i) != OdDbPolyline::kArc)
      continue;
    const double d0 = distAtParam(polyline, i);
    OdGePoint3d next;
    const bool hasNext = i + 1 < count && polyline.getPointAt(i + 1, next) == eOk;
    // The last vertex has no next one, and a next vertex lying on the first would mark the end of
    // the loop. Both cases take the total as the end of the piece: in a closed polyline of 4
    // vertices the arc from vertex 3 runs from its own distance to the total.
    const double d1 = !hasNext || next.isEqualTo(first) ? total : distAtParam(polyline, i + 1);
    divideArc(polyline, d0, d1, total, s, points);
  }
}

void sample2dSimple(const OdDb2dPolyline& polyline, int s, std::vector<OdGePoint3d>& points) {
  const double total = totalLength(polyline);
  // A vertex's bulge describes the segment that leaves it, so bulge and distance are carried over
  // and the arc is divided only when the next vertex gives its far end.
  double previousBulge = 0, previousDist = 0;
  int v = 0;
  for (const OdDbObjectId& id : polyline.vertexIds()) {
    OdDb2dVertex* vertex = nullptr;
    if (id.isErased() || openObjectAs(vertex, id, OdDb::kForRead) != eOk)
      continue;
    // v counts just the vertices that could be opened and serves as the curve parameter, so a
    // skipped vertex must not advance it.
    const double d = distAtParam(polyline, v);
    if (previousBulge != 0 && d > previousDist)
      divideArc(polyline, previousDist, d, total, s, points);
    points.push_back(pointAtDist(polyline, d));
    previousBulge = vertex->bulge();
    previousDist = d;
    vertex->close();
    ++v;
  }
  // The closing segment has no end vertex in the loop, so its arc is divided here, up to the
  // total. Points capped at the total are dropped because they would repeat the start.
  if (polyline.isClosed() && previousBulge != 0 && previousDist != total)
    divideArc(polyline, previousDist, total, total, s, points, true);
}

// The segments of a plain 3D polyline are straight, so its vertices suffice and the density plays
// no part.
void sample3dSimple(const OdDb3dPolyline& polyline, std::vector<OdGePoint3d>& points) {
  for (const OdDbObjectId& id : polyline.vertexIds()) {
    OdDb3dPolylineVertex* vertex = nullptr;
    if (id.isErased() || openObjectAs(vertex, id, OdDb::kForRead) != eOk)
      continue;
    points.push_back(vertex->position());
    vertex->close();
  }
}

void sampleEvenly(const OdDbCurve& curve, int s, bool withEnd, std::vector<OdGePoint3d>& points) {
  const double total = totalLength(curve);
  // Equal steps of arc length without the far end: a total of 12 with s = 4 gives 0, 3, 6 and 9.
  // withEnd then adds the exact end point.
  for (int k = 0; k < s; ++k)
    points.push_back(pointAtDist(curve, std::min(total, k * total / s)));
  if (withEnd) {
    OdGePoint3d end;
    curve.getEndPoint(end);
    points.push_back(end);
  }
}

bool linesAreCollinear(const OdDbLine& a, const OdDbLine& b) {
  const OdGeVector3d along = a.endPoint() - a.startPoint();
  if (along.isZeroLength())
    return false;
  auto onLine = [&](const OdGePoint3d& p) {
    // The cross product's length is the length of a times the distance of p from a's infinite
    // line. Dividing by the former leaves a distance limit of 1e-10, which grows with the distance
    // from a's start once that exceeds 1.
    return along.crossProduct(p - a.startPoint()).length() <= 1e-10 * along.length() * std::max(1.0, (p - a.startPoint()).length());
  };
  return onLine(b.startPoint()) && onLine(b.endPoint());
}

// The axis through an open line or polyline, running from the end nearer
// the pick to the other end.
bool getAxisFromObject(const SurfacePick& pick, OdGePoint3d& origin, OdGeVector3d& direction) {
  OdDbCurve* curve = nullptr;
  if (openObjectAs(curve, pick.id, OdDb::kForRead) != eOk)
    return false;
  const bool usable = !curve->isClosed() && (curve->isKindOf(OdDbLine::desc()) || curve->isKindOf(OdDbPolyline::desc()) ||
                                             curve->isKindOf(OdDb2dPolyline::desc()) ||
                                             curve->isKindOf(OdDb3dPolyline::desc()));
  if (usable) {
    OdGePoint3d start, end;
    curve->getStartPoint(start);
    curve->getEndPoint(end);
    // The origin is the start whichever end was picked, since both lie on the same axis. The pick
    // changes only the sign of the direction, and with it the sense of positive rotation.
    origin = start;
    direction = isPickNearerStart(*curve, pick.point) ? end - start : start - end;
  }
  curve->close();
  return usable;
}

}  // namespace

// A failed view or projection query also gives false, as does a pick equally far from both ends,
// so callers treat these as nearer the end.
bool isPickNearerStart(const OdDbCurve& curve, const OdGePoint3d& pick) {
  OdGeVector3d view;
  if (curve.isClosed() || tvutads::getCurViewDirection(view) != RTNORM)
    return false;
  OdGePoint3d onCurve, start, end;
  if (curve.getClosestPointTo(pick, view, onCurve, false) != eOk)
    return false;
  curve.getStartPoint(start);
  curve.getEndPoint(end);
  return onCurve.distanceTo(start) < onCurve.distanceTo(end);
}

// Plain polylines keep their own vertices and are divided only along arcs. Polylines of other
// types and all remaining curves are divided evenly over their whole length.
std::vector<OdGePoint3d> CQvRevsurfCmd::sampleProfileCurve(const OdDbCurve& curve, int s) {
  std::vector<OdGePoint3d> points;
  if (auto* lightweight = OdDbPolyline::cast(&curve).get()) {
    sampleLightweight(*lightweight, s, points);
  } else if (auto* polyline2d = OdDb2dPolyline::cast(&curve).get()) {
    if (polyline2d->polyType() == OdDb::k2dSimplePoly)
      sample2dSimple(*polyline2d, s, points);
    else
      sampleEvenly(curve, s, !curve.isClosed(), points);
  } else if (auto* polyline3d = OdDb3dPolyline::cast(&curve).get()) {
    if (polyline3d->polyType() == OdDb::k3dSimplePoly)
      sample3dSimple(*polyline3d, points);
    else
      sampleEvenly(curve, s, !curve.isClosed(), points);
  } else {
    sampleEvenly(curve, s, true, points);
    // The last point of a closed curve repeats its first; the mesh's closure joins the row
    // instead.
    if (curve.isClosed() && !points.empty())
      points.pop_back();
  }
  return points;
}

int CQvRevsurfCmd::execute() {
  surfTab1 = readShortVar(L"SURFTAB1");
  surfTab2 = readShortVar(L"SURFTAB2");
  meshType = readShortVar(L"MESHTYPE");
  qvutPrintf(L"%s", fillText(loadResString(4100, L"\n当前线框密度: SURFTAB1=%d  SURFTAB2=%d").text(),
                             {std::to_wstring(surfTab1), std::to_wstring(surfTab2)})
                        .c_str());
  // The rings and the arc divisions divide by the densities.
  if (surfTab1 < 1 || surfTab2 < 1)
    return RTERROR;
  SurfacePick profile, axis;
  if (selectProfileCurve(profile) != RTNORM)
    return RTERROR;
  OdGePoint3d origin;
  OdGeVector3d direction;
  int status = selectRevolveAxis(axis, origin, direction);
  if (status != RTNORM)
    return status;
  double start = 0, included = 0;
  status = getRevolveAngles(start, included);
  if (status != RTNORM)
    return status;
  // With no sweep all rings would coincide, and after merging each face would be left with at most
  // two corners. The command ends normally without a mesh.
  if (meshType == 1 && std::fabs(included) <= 1e-20)
    return RTNORM;
  // A line revolved about its own line sweeps no surface. Both objects are closed before the
  // result is acted on.
  if (profileId.objectClass()->isDerivedFrom(OdDbLine::desc()) && axis.id.objectClass()->isDerivedFrom(OdDbLine::desc())) {
    OdDbLine* a = nullptr;
    OdDbLine* b = nullptr;
    if (openObjectAs(a, profileId, OdDb::kForRead) != eOk)
      return RTERROR;
    if (openObjectAs(b, axis.id, OdDb::kForRead) != eOk) {
      a->close();
      return RTERROR;
    }
    const bool collinear = linesAreCollinear(*a, *b);
    a->close();
    b->close();
    if (collinear)
      return RTNORM;
  }
  if (meshType != 0 && meshType != 1)
    return RTNORM;

  // The profile's points, starting at the end nearer the pick.
  OdDbCurve* curve = nullptr;
  if (openObjectAs(curve, profileId, OdDb::kForRead) != eOk)
    return RTERROR;
  OdGePoint3d first, last;
  curve->getStartPoint(first);
  curve->getEndPoint(last);
  // Ends that meet count as closed even when the curve does not carry the closed flag.
  const bool closed = curve->isClosed() || first.isEqualTo(last);
  std::vector<OdGePoint3d> sampled = sampleProfileCurve(*curve, surfTab2), profilePoints;
  // Successive coincident points would give faces without width, so only the first of each run is
  // kept.
  for (const OdGePoint3d& p : sampled)
    if (profilePoints.empty() || !profilePoints.back().isEqualTo(p))
      profilePoints.push_back(p);
  // A closed lightweight polyline moves its first point to the back, a b c d becoming b c d a,
  // while a closed 2D polyline is reversed to d c b a. This fixes where the row starts and which
  // way it runs.
  if (closed && curve->isKindOf(OdDbPolyline::desc()) && !profilePoints.empty())
    std::rotate(profilePoints.begin(), profilePoints.begin() + 1, profilePoints.end());
  else if (closed && curve->isKindOf(OdDb2dPolyline::desc()))
    std::reverse(profilePoints.begin(), profilePoints.end());
  // The pick decides only for open profiles. A profile that is closed merely because its ends meet
  // is reversed whatever the pick.
  if (closed ? !curve->isClosed() : !isPickNearerStart(*curve, profile.point))
    std::reverse(profilePoints.begin(), profilePoints.end());
  curve->close();
  if (profilePoints.empty())
    return RTERROR;

  const int n = surfTab1;
  // Doubles of this size lie about 9e-16 apart, so the tolerance accepts only an exact twoPi, such
  // as Enter at the prompt gives.
  const bool full = std::fabs(included - twoPi) <= 1e-20;
  const bool zeroAxis = direction.isZeroLength();
  std::vector<OdGePoint3d> ringPoints;
  // n parts need n + 1 rings, but a full polygon mesh stops after n because its M closure joins
  // the last ring to the first. With n = 6 the rings stand at 0 to 300 degrees from the start. A
  // subdivision mesh keeps the last ring and relies on merging to join it.
  for (int i = 0; i <= n; ++i) {
    if (i == n && full && meshType == 0)
      break;
    const double angle = start + i * included / n;
    // The Z axis is only a placeholder that keeps a zero vector out of rotation(); the matrix is
    // not applied in that case.
    const OdGeMatrix3d turn = OdGeMatrix3d::rotation(angle, zeroAxis ? OdGeVector3d::kZAxis : direction, origin);
    for (const OdGePoint3d& p : profilePoints) {
      OdGePoint3d q = p;
      if (zeroAxis)
        q = origin + (p - origin) * std::cos(angle);
      else
        q.transformBy(turn);
      ringPoints.push_back(q);
    }
  }
  const int p = static_cast<int>(profilePoints.size());
  if (meshType == 0) {
    const int m = full ? n : n + 1;
    return postPolygonMesh(ringPoints, m, static_cast<int>(ringPoints.size()) / m, full, closed, false);
  }
  // A profile point on the axis lands on the same spot in each ring, so merging reduces it to a
  // single vertex.
  MergedVertices merged;
  const std::vector<int32_t> map = merged.indicesOf(ringPoints);
  const int rings = static_cast<int>(map.size()) / p;
  OdInt32Array faces;
  // Drops repeated corners, so a quad touching the axis becomes a triangle: indices 5, 5, 9, 8
  // leave 5, 9, 8. With fewer than three left, as for a segment lying on the axis, no face is
  // written.
  auto addQuad = [&](std::initializer_list<int32_t> quad) {
    std::vector<int32_t> kept;
    for (int32_t index : quad)
      if (std::find(kept.begin(), kept.end(), index) == kept.end())
        kept.push_back(index);
    if (kept.size() < 3)
      return;
    faces.append(static_cast<int32_t>(kept.size()));
    for (int32_t index : kept)
      faces.append(index);
  };
  for (int i = 0; i + 1 < rings; ++i) {
    // Point j of ring i is at i * p + j. For p = 3, i = 0 and j = 1 the corners are entries 1, 4,
    // 5 and 2.
    for (int j = 0; j + 1 < p; ++j)
      addQuad({map[i * p + j], map[(i + 1) * p + j], map[(i + 1) * p + j + 1], map[i * p + j + 1]});
    // Joins the last profile point to the first between the same two rings: for p = 3 and i = 0,
    // entries 2, 5, 3 and 0.
    if (closed)
      addQuad({map[(i + 1) * p - 1], map[(i + 2) * p - 1], map[(i + 1) * p], map[i * p]});
  }
  return postSubDMesh(merged.vertices(), faces);
}

int CQvRevsurfCmd::selectProfileCurve(SurfacePick& pick) {
  if (pickSurfaceObject(loadResString(4101, L"\n选择要旋转的对象: ").text(), pick) != RTNORM || pick.id.isNull())
    return RTERROR;
  OdDbCurve* curve = nullptr;
  // Rays and construction lines run on without end, so they have no total length to divide.
  const bool usable = openObjectAs(curve, pick.id, OdDb::kForRead) == eOk && !curve->isKindOf(OdDbRay::desc()) &&
                      !curve->isKindOf(OdDbXline::desc());
  if (curve)
    curve->close();
  if (!usable) {
    printMessage(4104, L"对象无法用来定义旋转曲面。");
    return RTERROR;
  }
  profileId = pick.id;
  return RTNORM;
}

int CQvRevsurfCmd::selectRevolveAxis(SurfacePick& pick, OdGePoint3d& origin, OdGeVector3d& direction) {
  const std::wstring prompt = loadResString(4103, L"\n选择定义旋转轴的对象: ").text();
  for (;;) {
    int status = pickSurfaceObject(prompt.c_str(), pick);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTERROR) {
      // An error with ERRNO at 0 asks again. Any other value ends the command, including the -1
      // that stands for an unreadable ERRNO.
      if (readErrno() == 0)
        continue;
      return RTERROR;
    }
    if (status != RTNORM)
      continue;
    if (pick.id.isNull())
      return RTERROR;
    if (pick.id == profileId) {
      printMessage(4106, L"\n您已经拾取该对象。");
      continue;
    }
    if (getAxisFromObject(pick, origin, direction))
      return RTNORM;
    printMessage(4105, L"对象无法用作旋转轴。");
  }
}

int CQvRevsurfCmd::getRevolveAngles(double& start, double& included) {
  qvedInitGet(0, nullptr);
  int status = qvedGetAngle(nullptr, loadResString(4107, L"\n指定起点角度 <0>: ").text(), &start);
  if (status == RTNONE)
    start = 0;
  else if (status == RTCAN)
    return RTCAN;
  // ANGDIR only selects the wording of the prompt; the angle's sign is not changed here.
  short angdir = 0;
  tvutads::getVar(L"ANGDIR", angdir);
  // A typed included angle is read with ANGBASE taken as 0.
  double angbase = 0;
  tvutads::getVar(L"ANGBASE", angbase);
  tvutads::setVar(L"ANGBASE", 0.0);
  qvedInitGet(0, nullptr);
  status = qvedGetAngle(nullptr,
                        angdir != 0 ? loadResString(4111, L"\n指定包含角 (+=顺时针，-=逆时针) <360>: ").text()
                                    : loadResString(4109, L"\n指定包含角 (+=逆时针，-=顺时针) <360>: ").text(),
                        &included);
  // Restored before the status is looked at, so that cancelling the prompt also gets the user's
  // ANGBASE back.
  tvutads::setVar(L"ANGBASE", angbase);
  if (status == RTNONE) {
    included = twoPi;
    return RTNORM;
  }
  return status;
}
