/*
 * Adds a control vertex or a knot to a spline at the place the user picks. m_insertMode decides
 * which: 0 places a control vertex on the control polygon, 1 inserts a knot at the picked curve
 * point. run() holds the spline open for read while update() previews the result, then closes it
 * so that insertAtPick() can open it for write. Each pass ends in another prompt, an insertion or
 * an exit.
 */
#include "cv/CvaddSplineJig.h"

#include <cmath>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "cv/ControlNet.h"
#include "host/ResBuf.h"
#include "cv/CvTarget.h"
#include "cv/SplineNurbs.h"
#include "oda/DbSpline.h"

CTvCvaddSplineJig::~CTvCvaddSplineJig() {
  closeSpline();
}

// May be called repeatedly, since the pointer is cleared after closing.
void CTvCvaddSplineJig::closeSpline() {
  if (m_spline)
    m_spline->close();
  m_spline = nullptr;
}

bool CTvCvaddSplineJig::update() {
  OdGePoint3d point, candidate;
  if (!pointOnCurveUnderCursor(m_spline, m_cursorPoint, point))
    return false;
  // In mode 1 no candidate is sought; setPreview() then passes false for the vertex marker.
  if (m_insertMode == 0 && !chooseCandidate(m_spline, point, m_controlPolygon.get(), candidate))
    return false;
  setPreview(point, candidate);
  return true;
}

int CTvCvaddSplineJig::setPreview(const OdGePoint3d& point, const OdGePoint3d& candidate) {
  if (!m_previewEnt)
    return RTERROR;
  OdGePoint3dArray picked, vertex;
  picked.append(point);
  vertex.append(candidate);
  m_previewEnt->setPickMarkers(picked);
  m_previewEnt->setVertexMarkers(m_insertMode == 0, vertex);
  return RTNORM;
}

int CTvCvaddSplineJig::run(const OdDbObjectId& targetId, bool wasShown) {
  if (!targetId.isValid())
    return RTERROR;
  m_targetId = targetId;
  if (!m_previewEnt)
    m_previewEnt = std::make_unique<CQvCvaddSplineJigEnt>();
  mode = 0;
  userInputControls = 0x82;
  int result = RTNORM;
  for (;;) {
    // setCvShown() opens the spline for write, which would fail while the jig still holds it from
    // the previous pass.
    closeSpline();
    if (m_insertMode == 0) {
      setCvShown(m_targetId, true);
      keywords = loadKwResString(64440, L"EditPoint _EditPoint").text();
      setDispPrompt(loadResString(8182, L"\n在样条曲线上选择点或 [插入编辑点(E)]: ").text());
    } else {
      setCvShown(m_targetId, wasShown);
      keywords = loadKwResString(64441, L"ControlVertex _ControlVertex").text();
      setDispPrompt(loadResString(8183, L"\n在样条曲线上选择点或 [插入控制点(C)]: ").text());
    }
    if (openObjectAs(m_spline, m_targetId, OdDb::kForRead) != eOk) {
      result = RTERROR;
      break;
    }
    // The polygon is kept between passes, as the spline's shape does not change before the
    // insertion that ends the loop.
    if (!m_controlPolygon) {
      OdDb3dPolyline* polygon = nullptr;
      buildControlPolygon(m_spline, polygon, m_polygonPoints);
      m_controlPolygon.reset(polygon);
      if (!m_controlPolygon) {
        result = RTERROR;
        break;
      }
    }
    const DragStatus status = drag();
    if (status == 1) {
      // The keyword flips the mode between 0 and 1, and the next pass sets the matching prompt and
      // display.
      m_insertMode = 1 - m_insertMode;
      continue;
    }
    if (status == kOther)
      continue;
    if (status != kNormal && status != kNull)
      break;
    OdGePoint3d point, candidate;
    if (!pointOnCurveUnderCursor(m_spline, m_cursorPoint, point))
      continue;
    if (m_insertMode == 0 && !chooseCandidate(m_spline, point, m_controlPolygon.get(), candidate))
      continue;
    if (m_insertMode == 1)
      candidate = point;
    closeSpline();
    result = insertAtPick(point, candidate);
    break;
  }
  closeSpline();
  return result;
}

int CTvCvaddSplineJig::insertAtPick(const OdGePoint3d& point, const OdGePoint3d& candidate) {
  OdDbSpline* spline = nullptr;
  if (openObjectAs(spline, m_targetId, OdDb::kForWrite) != eOk)
    return RTERROR;
  int result = RTERROR;
  if (m_insertMode == 0) {
    double t = 0, end = 0;
    if (m_controlPolygon->getParamAtPoint(candidate, t) == eOk && m_controlPolygon->getEndParam(end) == eOk) {
      // The whole part of the polygon parameter is the segment's first vertex: t = 2.4 lies
      // between vertices 2 and 3, so segment is 2 and the new point becomes vertex 3.
      const int segment = static_cast<int>(std::trunc(t));
      // Not on the polygon's first or last vertex.
      if (segment >= 0 && t > 1e-9 && t < end - 1e-9)
        result = insertSplineControlPoint(spline, segment, point, candidate);
    }
  } else {
    SplineNurbs data;
    double u = 0;
    const OdDbSpline::SplineType type = spline->type();
    // The reference is bound before read() fills data, so the tests below must keep read() first.
    // The parameter has to lie within the knot range before insertKnot() is tried.
    const OdGeKnotVector& knots = data.knots;
    if (data.read(spline) && spline->getParamAtPoint(point, u) == eOk && knots.length() >= 2 && knots[0] <= u &&
        u <= knots[knots.length() - 1] && spline->insertKnot(u) == eOk) {
      result = RTNORM;
      spline->purgeFitData();
      // A fit-point spline stays one.
      if (type == OdDbSpline::kFitPoints) {
        spline->setType(OdDbSpline::kControlPoints);
        spline->setType(OdDbSpline::kFitPoints);
      }
    }
  }
  spline->close();
  return result;
}

// Adds one point and one knot and leaves the degree alone, which keeps the knot count at points +
// degree + 1. The changes are made in data, so the spline is still the old curve when its
// parameter is read, and it stays unchanged if no knot span is found.
int insertSplineControlPoint(OdDbSpline* spline, int segment, const OdGePoint3d& point,
                             const OdGePoint3d& controlPoint) {
  SplineNurbs data;
  if (!data.read(spline))
    return RTERROR;
  const unsigned at = static_cast<unsigned>(segment) + 1;
  data.points.insertAt(at, controlPoint);
  // The new point takes the weight of the segment's first vertex. A spline without weights skips
  // this.
  if (static_cast<unsigned>(segment) < data.weights.size())
    data.weights.insertAt(at, data.weights[static_cast<unsigned>(segment)]);
  double u = 0;
  if (spline->getParamAtPoint(point, u) != eOk)
    u = 0;
  OdGeDoubleArray values = data.knots.asArray();
  // The new knot goes into the first span that holds u, which keeps the values in ascending order.
  // With 0,0,0,0,1,1,1,1 and u = 0.4, k stops at 3 and the result is 0,0,0,0,0.4,1,1,1,1.
  for (unsigned k = 0; k + 1 < values.size(); ++k)
    if (values[k] <= u && u <= values[k + 1]) {
      values.insertAt(k + 1, u);
      data.knots = OdGeKnotVector(values, data.knots.tolerance());
      return data.write(spline) ? RTNORM : RTERROR;
    }
  return RTERROR;
}
