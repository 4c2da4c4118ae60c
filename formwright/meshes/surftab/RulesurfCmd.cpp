/*
 * Spans a ruled mesh between two picked objects, of which at most one may be a point. The two
 * selections check kind and closure, then sampleRuleCurve appends one row of points for each
 * object to a shared array, first object first. Points at the same place in both rows are joined,
 * so the order of each row decides whether the surface is straight or twisted. execute() must set
 * closedMesh between selection and sampling, since it fixes the number of points in a row. The
 * array then becomes a two-row polygon mesh or a merged face list.
 */
#include "meshes/surftab/RulesurfCmd.h"

#include <algorithm>
#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"
#include "oda/DbArc.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvRulesurfCmd)

namespace {

bool isRuleCurveObject(const OdDbEntity& entity) {
  for (const OdRxClass* kind : {OdDbLine::desc(), OdDbSpline::desc(), OdDbArc::desc(), OdDbCircle::desc(),
                                OdDbPolyline::desc(), OdDb2dPolyline::desc(), OdDb3dPolyline::desc(),
                                OdDbEllipse::desc(), OdDbPoint::desc()})
    if (entity.isKindOf(kind))
      return true;
  return false;
}

// Opens the picked object: 1 for a point, 0 for a curve (closed or not),
// -1 when it can't be opened, -2 for another kind.
int classify(const OdDbObjectId& id, bool& closed) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
    return -1;
  int kind = !isRuleCurveObject(*entity) ? -2 : entity->isKindOf(OdDbPoint::desc()) ? 1 : 0;
  // A point is no curve, so the cast gives null and closed comes out false.
  auto* curve = OdDbCurve::cast(entity).get();
  closed = curve && curve->isClosed();
  entity->close();
  return kind;
}

}  // namespace

int CQvRulesurfCmd::execute() {
  if (readRuledDensity(4302, L"\n当前线框密度: SURFTAB1=%d", surfTab1, meshType) != RTNORM)
    return RTERROR;
  Defining first, second;
  if (selectFirstRuleCurve(first) != RTNORM || selectSecondRuleCurve(first, second) != RTNORM)
    return RTERROR;
  // A point has no closure of its own and follows the other object, so one closed curve is enough
  // to close the mesh.
  closedMesh = first.closed || second.closed;
  std::vector<OdGePoint3d> points;
  if (!sampleRuleCurve(first, points) || !sampleRuleCurve(second, points))
    return RTERROR;
  if (meshType == 0) {
    // Must match the row length from sampleRuleCurve: with SURFTAB1 = 6 a closed row has 6 points
    // and an open one 7.
    const int n = closedMesh ? surfTab1 : surfTab1 + 1;
    return postPolygonMesh(points, 2, n, false, closedMesh, true);
  }
  if (meshType != 1)
    return RTNORM;
  MergedVertices merged;
  const std::vector<int32_t> m = merged.indicesOf(points);
  const int L = static_cast<int>(m.size()), h = L / 2;
  OdInt32Array faces;
  // The point supplied a single entry, so entry 0 is the tip of a fan over the curve's points. An
  // open curve in 4 parts gives L = 6 and the triangles for k = 1 to 4.
  if (first.isPoint) {
    for (int k = 1; k + 1 < L; ++k)
      appendFace(faces, {0, m[k], m[k + 1]});
    if (closedMesh)
      appendFace(faces, {0, 1, m[L - 1]});
  } else if (second.isPoint) {
    // Here the tip was appended last, so it is entry L - 1 and the curve's points run from 0 to L
    // - 2.
    for (int k = 0; k + 2 < L; ++k)
      appendFace(faces, {m[L - 1], m[k], m[k + 1]});
    if (closedMesh)
      appendFace(faces, {m[L - 1], 0, m[L - 2]});
  } else {
    // Two curves give rows of equal length h, with the point opposite j at h + j. For h = 5 the
    // first quad takes entries 0, 1, 6 and 5.
    for (int j = 0; j + 1 < h; ++j)
      appendFace(faces, {m[j], m[j + 1], m[h + j + 1], m[h + j]});
    if (closedMesh)
      appendFace(faces, {0, m[h - 1], m[2 * h - 1], m[h]});
  }
  return postSubDMesh(merged.vertices(), faces);
}

int CQvRulesurfCmd::selectFirstRuleCurve(Defining& first) {
  const std::wstring prompt = loadResString(4303, L"\n选择第一条定义曲线: ").text();
  for (;;) {
    int status = pickSurfaceObject(prompt.c_str(), first.pick);
    if (status == RTCAN)
      return RTCAN;
    // Ends on an ERRNO that is nonzero or unreadable (-1); with 0 the prompt is repeated.
    if (status == RTERROR && readErrno() != 0)
      return RTERROR;
    if (status != RTNORM || first.pick.id.isNull())
      continue;
    int kind = classify(first.pick.id, first.closed);
    if (kind == -1)
      continue;
    if (kind == -2) {
      printMessage(4306, L"对象无法用来定义直纹曲面。");
      continue;
    }
    first.isPoint = kind == 1;
    first.closed = first.closed && !first.isPoint;
    return RTNORM;
  }
}

int CQvRulesurfCmd::selectSecondRuleCurve(const Defining& first, Defining& second) {
  const std::wstring prompt = loadResString(4304, L"\n选择第二条定义曲线: ").text();
  for (;;) {
    int status = pickSurfaceObject(prompt.c_str(), second.pick);
    if (status == RTCAN)
      return RTCAN;
    if (status == RTERROR && readErrno() != 0)
      return RTERROR;
    if (status != RTNORM || second.pick.id.isNull())
      continue;
    if (second.pick.id == first.pick.id) {
      printMessage(4309, L"\n您已经拾取该对象。");
      continue;
    }
    int kind = classify(second.pick.id, second.closed);
    if (kind == -1)
      continue;
    if (kind == -2) {
      printMessage(4306, L"对象无法用来定义直纹曲面。");
      continue;
    }
    second.isPoint = kind == 1;
    // Unlike a wrong kind of object, which is asked for again, two points or a mix of open and
    // closed curves end the command.
    if (first.isPoint && second.isPoint) {
      qvutPrintf(L"%s", loadResString(4307, L"两点不能定义一个曲面。").text());
      return RTERROR;
    }
    if (second.isPoint) {
      second.closed = false;
    } else if (!first.isPoint && second.closed != first.closed) {
      printMessage(4305, L"\n无法混用闭合与打开的路径。");
      return RTERROR;
    }
    return RTNORM;
  }
}

bool CQvRulesurfCmd::sampleRuleCurve(const Defining& object, std::vector<OdGePoint3d>& points) const {
  const int n = surfTab1;
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, object.pick.id, OdDb::kForRead) != eOk)
    return false;
  if (auto* point = OdDbPoint::cast(entity).get()) {
    // A polygon mesh needs a full second row, so the point is repeated once for each point of the
    // curve. A face list needs it only once, as the tip of the fan.
    const int copies = meshType == 1 ? 1 : closedMesh ? n : n + 1;
    points.insert(points.end(), static_cast<size_t>(copies), point->position());
    entity->close();
    return true;
  }
  auto* curve = OdDbCurve::cast(entity).get();
  if (!curve) {
    entity->close();
    return false;
  }
  double end = 0, total = 0;
  curve->getEndParam(end);
  curve->getDistAtParam(end, total);
  const double step = total / n;
  auto at = [&](double d) {
    OdGePoint3d p;
    curve->getPointAtDist(d, p);
    return p;
  };
  OdGePoint3d start, finish;
  curve->getStartPoint(start);
  curve->getEndPoint(finish);
  const bool polyline = curve->isKindOf(OdDbPolyline::desc()) || curve->isKindOf(OdDb2dPolyline::desc()) ||
                        curve->isKindOf(OdDb3dPolyline::desc());
  if (curve->isKindOf(OdDbCircle::desc())) {
    double snapang = 0;
    tvutads::getVar(L"SNAPANG", snapang);
    // SNAPANG turns the circle's first point, as a fraction of the circumference. With a
    // circumference of 8, n = 4 and SNAPANG at pi, the distances are 4, 6, 8 and 10, the last
    // wrapping to 2.
    const double d0 = snapang / (2 * M_PI) * total;
    for (int k = 0; k < n; ++k) {
      double d = d0 + k * step;
      points.push_back(at(d > total ? d - total : d));
    }
  } else if (curve->isClosed() && polyline) {
    // Closed polylines are walked backwards and finish at their start: n = 4 gives three quarters,
    // half and a quarter of the length, then the start point.
    for (int k = n - 1; k >= 1; --k) {
      double d = k * step;
      points.push_back(at(d > total ? d - total : d < 0 ? d + total : d));
    }
    points.push_back(start);
  } else if (closedMesh) {
    // Other closed curves run forwards from their start. The end is left out because it is the
    // start again.
    points.push_back(start);
    for (int k = 1; k < n; ++k)
      points.push_back(at(std::min(total, k * step)));
  } else {
    OdGePoint3d projected;
    curve->getClosestPointTo(object.pick.point, object.pick.direction, projected, false);
    // The row begins at the end nearer the pick, or at the start when both are equally near.
    // Picking two curves at opposite ends therefore crosses the ruling lines.
    const bool fromEnd = projected.distanceTo(start) > projected.distanceTo(finish);
    points.push_back(fromEnd ? finish : start);
    // With a length of 10 and n = 5, a row from the far end takes the finish, then 8, 6, 4 and 2,
    // then the start. Both ends are the curve's own points, not computed distances.
    for (int i = 1; i < n; ++i)
      points.push_back(at(std::min(total, (fromEnd ? n - i : i) * step)));
    points.push_back(fromEnd ? start : finish);
  }
  entity->close();
  return true;
}
