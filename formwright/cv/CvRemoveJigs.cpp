/*
 * Runs the interactive removal of a control point from a spline, or of a row of them from a NURBS
 * surface. Each run() loops over drag(), while update() marks what a pick at the cursor would
 * remove; both get the index from the same function, removalIndex() or findRemovalRow(), so
 * preview and result agree. The spline stays open for write throughout and is rewritten through
 * SplineNurbs. The surface is open for read during the drag and is reopened for write only for the
 * removal.
 */
#include "cv/CvRemoveJigs.h"

#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "cv/ControlNet.h"
#include "cv/SplineNurbs.h"
#include "host/ResBuf.h"
#include "host/EdInput.h"
#include "oda/DbNurbSurface.h"

namespace {

// The text goes through %s, so a percent sign in a translated string is not taken as a format
// code.
void print(unsigned id, const wchar_t* text) {
  qvutPrintf(L"%s", loadResString(id, text).text());
}

const wchar_t kTooFew[] = L"\n没有足够的控制点支持删除操作。\n";

}  // namespace

// run() clears m_spline after closing it, so this closes only a spline that is still open.
CTvCvRemoveSplineJig::~CTvCvRemoveSplineJig() {
  if (m_spline)
    m_spline->close();
}

// Finds one candidate point by arc length and one by the curve's normal, then turns both into
// control point indexes. Neighbouring or equal indexes go to the normal, while a wider gap goes to
// the length: with 2 by length, a normal result of 3 gives 3, but 5 gives 2.
int CTvCvRemoveSplineJig::removalIndex(const OdGePoint3d& point) const {
  OdGePoint3d byLength, byNormal;
  if (!arcLengthCandidate(m_spline, point, m_controlPolygon.get(), byLength))
    return -1;
  // For a converted curve the normal is not tried at all. Copying byLength makes both indexes
  // equal, so the length decides.
  if (m_convertedCurve || !normalLineCandidate(m_spline, point, m_controlPolygon.get(), byNormal))
    byNormal = byLength;
  const int fromLength = controlPointIndexAt(m_spline, byLength);
  const int fromNormal = controlPointIndexAt(m_spline, byNormal);
  if (fromLength < 0 || fromNormal < 0)
    return -1;
  return std::abs(fromLength - fromNormal) > 1 ? fromLength : fromNormal;
}

bool CTvCvRemoveSplineJig::update() {
  OdGePoint3d point;
  if (!pointOnCurveUnderCursor(m_spline, m_cursorPoint, point))
    return false;
  if (m_insertMode == 0) {
    const int index = removalIndex(point);
    OdGePoint3d controlPoint;
    // Without a usable index the markers stay where they were last set.
    if (index >= 0 && m_spline->getControlPointAt(index, controlPoint) == eOk) {
      OdGePoint3dArray picked, vertex;
      picked.append(point);
      vertex.append(controlPoint);
      m_previewEnt->setPickMarkers(picked);
      m_previewEnt->setVertexMarkers(true, vertex);
    }
  }
  return true;
}

int CTvCvRemoveSplineJig::run(const OdDbObjectId& targetId, bool convertedCurve) {
  m_targetId = targetId;
  m_convertedCurve = convertedCurve;
  if (!m_previewEnt)
    m_previewEnt = std::make_unique<CQvCvaddSplineJigEnt>();
  if (openObjectAs(m_spline, m_targetId, OdDb::kForWrite) != eOk)
    return RTERROR;
  // The raw pointer goes straight into m_controlPolygon, which owns the polygon. Building it once
  // is enough, because the loop ends as soon as the spline has been changed.
  OdDb3dPolyline* polygon = nullptr;
  OdGePoint3dArray corners;
  buildControlPolygon(m_spline, polygon, corners);
  m_controlPolygon.reset(polygon);
  int result = RTNORM;
  mode = 0;
  userInputControls = 0x882;
  for (;;) {
    if (m_insertMode == 0) {
      keywords = L"EditPoint _EditPoint";
      setDispPrompt(loadResString(8297, L"\n在曲线上选择点: ").text());
    }
    const DragStatus status = drag();
    if (status == 1) {
      m_insertMode = 1 - m_insertMode;
      continue;
    }
    if (status == kOther) {
      print(1203, L"\n点无效。\n");
      continue;
    }
    // kNull is handled like kNormal, so an empty answer acts on the last m_cursorPoint. Any status
    // not handled by now ends the command with the spline unchanged.
    if (status != kNormal && status != kNull)
      break;
    // Two control points are the least a spline can have, so nothing may be removed at that count.
    if (m_spline->numControlPoints() <= 2) {
      print(8301, kTooFew);
      break;
    }
    OdGePoint3d point;
    if (!pointOnCurveUnderCursor(m_spline, m_cursorPoint, point))
      continue;
    if (m_insertMode == 1 || !m_controlPolygon) {
      result = RTERROR;
      break;
    }
    const int index = removalIndex(point);
    result = index >= 0 ? removeControlPoint(index) : RTERROR;
    break;
  }
  m_spline->close();
  m_spline = nullptr;
  return result;
}

// Works on a copy of the spline's data and writes it back in one go at the end, so the earlier
// error returns leave the spline untouched.
int CTvCvRemoveSplineJig::removeControlPoint(int index) {
  SplineNurbs data;
  if (!data.read(m_spline))
    return RTERROR;
  const int count = static_cast<int>(data.points.size());
  // Losing its first or last point opens the curve, so the closed flag must not be written back.
  if (index == 0 || index == count - 1)
    data.closed = false;
  if (index >= count)
    return RTERROR;
  // A spline without weights has an empty array here, and the size test skips it.
  if (static_cast<unsigned>(index) < data.weights.size())
    data.weights.removeAt(static_cast<unsigned>(index));
  OdGeDoubleArray knots;
  int degree = 0;
  // A NURBS needs points + degree + 1 knots. A cubic with 6 points has 10 and needs 9 after the
  // removal, so the knots and degree must be replaced together with the points.
  if (!odKnotsWithoutControlPoint(data.knots.asArray(), data.degree, count, index, knots, degree))
    return RTERROR;
  data.points.removeAt(static_cast<unsigned>(index));
  data.degree = degree;
  data.knots = OdGeKnotVector(knots, data.knots.tolerance());
  return data.write(m_spline) ? RTNORM : RTERROR;
}

CTvCvRemoveSurfaceJig::~CTvCvRemoveSurfaceJig() {
  closeSurface();
  deleteNet(m_netSplines, m_netPolygons);
}

// Clearing the pointer lets run() and the destructor call this again without closing the surface
// twice.
void CTvCvRemoveSurfaceJig::closeSurface() {
  if (m_surface)
    m_surface->close();
  m_surface = nullptr;
}

bool CTvCvRemoveSurfaceJig::update() {
  OdGePoint3dArray cross, row;
  // On -1 both arrays are still empty, so setPreview() passes on empty markers and an empty line.
  const int index = findRemovalRow(m_netSplines, m_netPolygons, m_cursorPoint, cross);
  if (index >= 0)
    collectControlRow(m_surface, m_alongU, index, row);
  setPreview(row, cross);
  return true;
}

void CTvCvRemoveSurfaceJig::setPreview(const OdGePoint3dArray& row, const OdGePoint3dArray& cross) {
  if (m_insertMode == 1)
    return;
  m_previewEnt->setVertexMarkers(true, row);
  m_previewEnt->setRowPolyline(true, cross);
}

int CTvCvRemoveSurfaceJig::run(const OdDbObjectId& targetId) {
  m_targetId = targetId;
  if (openObjectAs(m_surface, m_targetId, OdDb::kForRead) != eOk)
    return RTERROR;
  if (!m_previewEnt)
    m_previewEnt = std::make_unique<CQvCvaddSurfaceJigEnt>();
  mode = 0;
  userInputControls = 0x882;
  for (;;) {
    if (m_insertMode == 0) {
      keywords = L"Knots Direction _Knots Direction";
      setDispPrompt(loadResString(8298, L"\n在曲面上选择点或 [方向(D)]: ").text());
    }
    if (m_alongU)
      print(8299, L"\n沿 U 方向删除控制点\n");
    else
      print(8300, L"\n沿 V 方向删除控制点\n");
    // The net depends on m_alongU, so it is rebuilt on each pass. The old curves go to deleteNet()
    // first, since the vectors hold plain pointers.
    deleteNet(m_netSplines, m_netPolygons);
    buildNetSplines(m_alongU, m_surface, m_netSplines);
    buildNetPolygons(m_netSplines, m_netPolygons);
    const DragStatus status = drag();
    if (status == 1) {
      m_insertMode = 1 - m_insertMode;
      continue;
    }
    if (status == 2) {
      m_alongU = !m_alongU;
      continue;
    }
    if (status == kOther) {
      print(4409, L"\n需要点或选项关键字。\n");
      continue;
    }
    if (status != kNormal && status != kNull)
      break;
    // The index counts along the net lines. With m_alongU set it is a V index, so both the count
    // and the removal use V; otherwise both use U.
    int count = 0;
    if (m_alongU)
      m_surface->getNumberOfControlPointsInV(count);
    else
      m_surface->getNumberOfControlPointsInU(count);
    if (count <= 2) {
      print(8301, kTooFew);
      break;
    }
    OdGePoint3dArray cross;
    const int index = findRemovalRow(m_netSplines, m_netPolygons, m_cursorPoint, cross);
    if (index < 0)
      continue;
    // The read open has to end first, or opening the same surface for write would fail. The index
    // is already known and the net curves are separate objects, so closing loses nothing.
    closeSurface();
    OdDbNurbSurface* surface = nullptr;
    if (openObjectAs(surface, m_targetId, OdDb::kForWrite) == eOk) {
      if (m_alongU)
        surface->RemoveControlPointsAtV(index);
      else
        surface->RemoveControlPointsAtU(index);
      surface->close();
    }
    break;
  }
  closeSurface();
  return RTNORM;
}

int findRemovalRow(const std::vector<OdDbSpline*>& splines, const std::vector<OdDb3dPolyline*>& polygons,
                   const OdGePoint3d& cursor, OdGePoint3dArray& cross) {
  if (splines.empty() || polygons.empty())
    return -1;
  size_t chosen = 0;
  OdGePoint3d nearest;
  double distance = 0;
  if (pointOnCurveUnderCursor(splines[0], cursor, nearest))
    distance = nearest.distanceTo(cursor);
  // The strict comparison keeps the earlier line when two are equally near.
  for (size_t i = 1; i < splines.size(); ++i) {
    OdGePoint3d q;
    if (pointOnCurveUnderCursor(splines[i], cursor, q) && q.distanceTo(cursor) < distance) {
      chosen = i;
      nearest = q;
      distance = q.distanceTo(cursor);
    }
  }
  if (chosen >= polygons.size())
    return -1;
  OdGePoint3d onNet;
  if (!normalLineCandidate(splines[chosen], nearest, polygons[chosen], onNet) &&
      !arcLengthCandidate(splines[chosen], nearest, polygons[chosen], onNet))
    return -1;
  const OdDbSpline* line = splines[chosen];
  int segment = -1, result = -1;
  OdGePoint3d from, to;
  // Projects onNet onto each control polygon segment, with t held to 0..1, and stops at the first
  // segment it lies on. For a segment from (0,0,0) to (10,0,0) and onNet at (7,0,0), t is 0.7 and
  // the far end j is nearer; at the exact middle j - 1 is taken. A segment of zero length uses t =
  // 0 to avoid dividing by zero.
  for (int j = 1; j < line->numControlPoints() && segment < 0; ++j) {
    line->getControlPointAt(j - 1, from);
    line->getControlPointAt(j, to);
    const OdGeVector3d along = to - from;
    const double length2 = along.dotProduct(along);
    const double t = length2 > 0 ? std::max(0.0, std::min(1.0, (onNet - from).dotProduct(along) / length2)) : 0;
    if (onNet.distanceTo(from + along * t) <= OdGeContext::gTol.equalPoint()) {
      segment = j;
      result = onNet.distanceTo(from) > onNet.distanceTo(to) ? j : j - 1;
    }
  }
  if (segment < 0)
    return -1;
  // from and to still hold the ends of the segment found, because the loop stops right there. The
  // same share, 0.7 in that example, is applied to this segment on each net line, so the cross
  // line follows the net.
  const double fraction = from.distanceTo(to) > 0 ? onNet.distanceTo(from) / from.distanceTo(to) : 0;
  for (const OdDbSpline* spline : splines) {
    OdGePoint3d a, b;
    if (spline->getControlPointAt(segment - 1, a) == eOk && spline->getControlPointAt(segment, b) == eOk)
      cross.append(a + (b - a) * fraction);
  }
  return result;
}
