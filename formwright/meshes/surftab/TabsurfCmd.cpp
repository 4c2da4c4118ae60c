/*
 * Sweeps a picked path curve along the straight line between the ends of a second picked object.
 * The path is picked first because the vector pick is compared with it. samplePathCurve turns the
 * path into one row of points, getDirectionVector gives a direction and a length, and execute()
 * appends a second row moved by their product. The two rows become a polygon mesh under MESHTYPE
 * 0, or a merged face list under 1. Where a pick lies on an open object decides which end its
 * points or its direction start from.
 */
#include "meshes/surftab/TabsurfCmd.h"

#include <algorithm>
#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvTabsurfCmd)

namespace {

bool isPathObject(const OdDbEntity& entity) {
  for (const OdRxClass* kind : {OdDbLine::desc(), OdDbSpline::desc(), OdDbArc::desc(), OdDbCircle::desc(),
                                OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc(),
                                OdDbEllipse::desc()})
    if (entity.isKindOf(kind))
      return true;
  return false;
}

// VIEWDIR as a world direction.
OdGeVector3d viewDirection() {
  // Stays at (0, 0, 1), straight down the Z axis, when VIEWDIR can't be read.
  OdGePoint3d view(0, 0, 1);
  tvutads::getVar(L"VIEWDIR", view);
  qv_point from = {view.x, view.y, view.z}, to;
  // The last argument marks the value as a displacement, so the UCS origin is not added to it.
  qvdbUcs2Wcs(from, to, true);
  return {to[0], to[1], to[2]};
}

// Whether the pick, seen along the view, lies strictly nearer the end.
bool pickNearerEnd(const OdDbCurve& curve, const OdGePoint3d& pick) {
  OdGePoint3d projected, start, end;
  curve.getClosestPointTo(pick, viewDirection(), projected, false);
  curve.getStartPoint(start);
  curve.getEndPoint(end);
  return projected.distanceTo(start) > projected.distanceTo(end);
}

}  // namespace

int CQvTabsurfCmd::execute() {
  if (readRuledDensity(5200, L"\n当前线框密度: SURFTAB1=%d", surfTab1, meshType) != RTNORM)
    return RTERROR;
  if (selectPathCurve() != RTNORM || selectDirectionVector() != RTNORM)
    return RTERROR;
  std::vector<OdGePoint3d> points;
  bool closed = false;
  if (!samplePathCurve(points, closed) || points.size() < 2)
    return RTERROR;
  OdGeVector3d direction;
  double length = 0;
  getDirectionVector(direction, length);
  // Without a length the second row would merge into the first and leave no faces with area. The
  // length also stays 0 when the vector object can't be opened.
  if (std::fabs(length) < 1e-10 && meshType == 1)
    return RTERROR;
  // The count is taken before the loop because the array grows while the moved copies are
  // appended. Point i and its copy end up at i and c + i.
  const size_t c = points.size();
  for (size_t i = 0; i < c; ++i)
    points.push_back(points[i] + direction * length);
  if (meshType == 0)
    return postPolygonMesh(points, 2, static_cast<int>(c), false, closed, false);
  if (meshType != 1)
    return RTNORM;
  MergedVertices merged;
  const std::vector<int32_t> m = merged.indicesOf(points);
  const int h = static_cast<int>(m.size()) / 2;
  OdInt32Array faces;
  // For h = 3 the first quad takes entries 0, 3, 4 and 1: along the path's first point to its
  // copy, then back by the next pair.
  for (int j = 0; j + 1 < h; ++j)
    appendFace(faces, {m[j], m[h + j], m[h + j + 1], m[j + 1]});
  if (closed)
    appendFace(faces, {m[h - 1], m[2 * h - 1], m[h], m[0]});
  return postSubDMesh(merged.vertices(), faces);
}

int CQvTabsurfCmd::selectPathCurve() {
  for (;;) {
    if (pickSurfaceObject(loadResString(5201, L"\n选择用作轮廓曲线的对象: ").text(), path) != RTNORM)
      return RTERROR;
    OdDbEntity* entity = nullptr;
    // An empty pick or an object that can't be opened asks again, whereas an object of the wrong
    // kind ends the command.
    if (path.id.isNull() || openObjectAs(entity, path.id, OdDb::kForRead) != eOk)
      continue;
    const bool usable = isPathObject(*entity);
    entity->close();
    if (usable)
      return RTNORM;
    printMessage(5203, L"\n轮廓曲线对象无法用来定义平移曲面。");
    return RTERROR;
  }
}

int CQvTabsurfCmd::selectDirectionVector() {
  const std::wstring prompt = loadResString(5202, L"\n选择用作方向矢量的对象: ").text();
  for (;;) {
    int status = pickSurfaceObject(prompt.c_str(), vector);
    if (status == RTERROR) {
      short errorNumber = readErrno();
      // Only these two values end the selection, -1 meaning that ERRNO could not be read; after
      // other errors the prompt is repeated.
      if (errorNumber == 52 || errorNumber == -1)
        return status;
      continue;
    }
    if (status != RTNORM)
      return status;
    if (vector.id.isNull())
      continue;
    if (vector.id == path.id) {
      printMessage(5206, L"\n您已经拾取该对象。");
      continue;
    }
    OdDbCurve* curve = nullptr;
    bool usable = false;
    if (openObjectAs(curve, vector.id, OdDb::kForRead) == eOk) {
      usable = curve->isKindOf(OdDbLine::desc()) ||
               ((curve->isKindOf(OdDb2dPolyline::desc()) || curve->isKindOf(OdDb3dPolyline::desc())) &&
                !curve->isClosed()) ||
               curve->isKindOf(OdDbPolyline::desc());
      curve->close();
    }
    if (usable)
      return RTNORM;
    printMessage(5204, L"对象无法用作方向矢量。");
  }
}

bool CQvTabsurfCmd::samplePathCurve(std::vector<OdGePoint3d>& points, bool& closed) const {
  OdDbCurve* curve = nullptr;
  if (openObjectAs(curve, path.id, OdDb::kForRead) != eOk)
    return false;
  const int n = surfTab1;
  closed = curve->isClosed();
  auto* polyline3d = OdDb3dPolyline::cast(curve).get();
  auto* polyline2d = OdDb2dPolyline::cast(curve).get();
  const OdDbPolyline* lightweight = OdDbPolyline::cast(curve).get();
  OdDbPolyline converted;
  // A plain 2D polyline is walked through a lightweight copy, which offers segment types. curve
  // still points to the original, so the ordering below goes by the original's class.
  if (polyline2d && polyline2d->polyType() == OdDb::k2dSimplePoly && converted.convertFrom(polyline2d) == eOk)
    lightweight = &converted;
  if (polyline3d && polyline3d->polyType() == OdDb::k3dSimplePoly) {
    for (const OdDbObjectId& id : polyline3d->vertexIds()) {
      OdDb3dPolylineVertex* vertex = nullptr;
      if (!id.isErased() && openObjectAs(vertex, id, OdDb::kForRead) == eOk) {
        points.push_back(vertex->position());
        vertex->close();
      }
    }
  } else if (lightweight) {
    for (unsigned i = 0; i < lightweight->numVerts(); ++i) {
      const OdDbPolyline::SegType kind = lightweight->segType(i);
      OdGePoint3d p;
      // A segment of no length adds no start point, since the next vertex lies on the same spot.
      if (kind != OdDbPolyline::kCoincident && lightweight->getPointAt(i, p) == eOk)
        points.push_back(p);
      if (kind == OdDbPolyline::kArc)
        for (int k = 1; k < n; ++k) {
          // Arcs are divided by parameter, one unit to a segment: for i = 2 and n = 4 the points
          // are at 2.25, 2.5 and 2.75. The next vertex is added by its own turn of the loop.
          lightweight->getPointAtParam(std::min(i + 1.0, i + double(k) / n), p);
          points.push_back(p);
        }
    }
  } else {
    double end = 0, total = 0;
    curve->getEndParam(end);
    curve->getDistAtParam(end, total);
    // A closed curve omits its end, which repeats the start. A length of 12 with n = 4 gives 0, 3,
    // 6 and 9, and 12 as well if open.
    for (int i = 0; i < (closed ? n : n + 1); ++i) {
      OdGePoint3d p;
      curve->getPointAtDist(std::min(total, i * total / n), p);
      points.push_back(p);
    }
  }
  // Closed paths ignore the pick. A lightweight one turns a b c into b c a, a 2D or 3D polyline
  // into c b a, and other closed curves keep their order.
  if (closed) {
    if (curve->isKindOf(OdDbPolyline::desc()) && !points.empty())
      std::rotate(points.begin(), points.begin() + 1, points.end());
    else if (polyline2d || polyline3d)
      std::reverse(points.begin(), points.end());
  } else if (pickNearerEnd(*curve, path.point)) {
    std::reverse(points.begin(), points.end());
  }
  curve->close();
  return true;
}

void CQvTabsurfCmd::getDirectionVector(OdGeVector3d& direction, double& length) const {
  OdDbCurve* curve = nullptr;
  // On failure both outputs keep the caller's values, so execute() sets the length to 0
  // beforehand.
  if (openObjectAs(curve, vector.id, OdDb::kForRead) != eOk)
    return;
  OdGePoint3d start, end;
  curve->getStartPoint(start);
  curve->getEndPoint(end);
  // Only the straight distance between the two ends counts; bends in a polyline between them have
  // no effect.
  length = start.distanceTo(end);
  // The sweep runs away from the end nearer the pick, so picking the other end of the same line
  // reverses it.
  direction = pickNearerEnd(*curve, vector.point) ? start - end : end - start;
  // Reduced to unit length because execute() multiplies by the length; a zero vector has no
  // direction to normalise.
  if (!direction.isZeroLength())
    direction.normalize();
  if (auto* polyline2d = OdDb2dPolyline::cast(curve).get()) {
    const OdGeVector3d normal = polyline2d->normal();
    qv_point from = {direction.x, direction.y, direction.z}, to, n = {normal.x, normal.y, normal.z};
    qvdbWcs2Ecs(from, to, n, true);
    direction = OdGeVector3d(to[0], to[1], to[2]);
  }
  curve->close();
}
