/*
 * Drives the interactive loop that adds a row of control points, or a knot, to a NURBS surface. A
 * drag sample that hits the surface goes through update to computeRow, which works out the row and
 * hands it to the preview entity. A pick runs computeRow again without the preview, and
 * insertIntoSurface then writes the row kept in the members. The surface is held open for read
 * while dragging and must be closed before it can be opened for write.
 */
#include "cv/CvaddSurfaceJig.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "cv/ControlNet.h"
#include "host/ResBuf.h"
#include "cv/CvTarget.h"
#include "host/EdInput.h"
#include "oda/DbNurbSurface.h"

CTvCvaddSurfaceJig::~CTvCvaddSurfaceJig() {
  closeSurface();
  deleteNet(m_netSplinesU, m_netPolygonsU);
  deleteNet(m_netSplinesV, m_netPolygonsV);
}

void CTvCvaddSurfaceJig::closeSurface() {
  if (m_surface)
    m_surface->close();
  m_surface = nullptr;
}

// When the cursor misses the surface, the last computed row stays in the preview.
bool CTvCvaddSurfaceJig::update() {
  OdGePoint3d point;
  if (pointOnSurfaceUnderCursor(m_surface, m_cursorPoint, point))
    computeRow(point, true);
  return true;
}

int CTvCvaddSurfaceJig::run(const OdDbObjectId& targetId, bool wasShown) {
  if (!targetId.isValid())
    return RTERROR;
  m_targetId = targetId;
  if (!m_previewEnt)
    m_previewEnt = std::make_unique<CQvCvaddSurfaceJigEnt>();
  if (openObjectAs(m_surface, m_targetId, OdDb::kForRead) != eOk)
    return RTERROR;
  // The nets are read from the open surface, so they are built before the loop closes it. Entry i
  // of a net later belongs to point i of the computed row.
  buildNetSplines(true, m_surface, m_netSplinesU);
  buildNetPolygons(m_netSplinesU, m_netPolygonsU);
  buildNetSplines(false, m_surface, m_netSplinesV);
  buildNetPolygons(m_netSplinesV, m_netPolygonsV);
  mode = 0;
  userInputControls = 0x82;
  for (;;) {
    // Each round starts with the surface closed, so setCvShown runs while the jig holds no open
    // pointer to it; it is reopened just before the drag.
    closeSurface();
    if (m_insertMode == 0) {
      setCvShown(m_targetId, true);
      keywords = loadKwResString(64442, L"Knots Direction _Knots Direction").text();
      setDispPrompt(loadResString(8184, L"\n在曲面上选择点或 [插入节点(K)/方向(D)]: ").text());
      qvutPrintf(L"%s", m_alongU ? loadResString(8186, L"\n沿 U 方向添加控制点").text()
                                 : loadResString(8187, L"\n沿 V 方向添加控制点").text());
    } else {
      setCvShown(m_targetId, wasShown);
      keywords = loadKwResString(64443, L"Control Direction _Control Direction").text();
      setDispPrompt(loadResString(8185, L"\n在曲面上选择点或 [插入控制点(C)/方向(D)]: ").text());
      qvutPrintf(L"%s", m_alongU ? loadResString(8201, L"\n沿 U 方向添加节点。").text()
                                 : loadResString(8202, L"\n沿 V 方向添加节点。").text());
    }
    if (openObjectAs(m_surface, m_targetId, OdDb::kForRead) != eOk)
      return RTERROR;
    const DragStatus status = drag();
    // Status 1 and 2 answer to the first and second word of keywords, so the word order in both
    // lists must stay mode first, Direction second.
    if (status == 1) {
      m_insertMode = 1 - m_insertMode;
      continue;
    }
    if (status == 2) {
      m_alongU = !m_alongU;
      continue;
    }
    if (status == kOther)
      continue;
    // kNull is taken as a pick like kNormal. A status that gets past these tests ends the loop
    // with nothing inserted, and run still returns RTNORM.
    if (status != kNormal && status != kNull)
      break;
    OdGePoint3d point;
    if (!pointOnSurfaceUnderCursor(m_surface, m_cursorPoint, point))
      continue;
    if (computeRow(point, false) == RTNORM) {
      closeSurface();
      insertIntoSurface(point);
    }
    break;
  }
  closeSurface();
  return RTNORM;
}

int CTvCvaddSurfaceJig::computeRow(const OdGePoint3d& point, bool forPreview) {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray points;
  OdGeDoubleArray knots, weights;
  if (!computeInsertRow(m_surface, point, m_alongU, degree, rational, closed, periodic, points, knots, weights))
    return RTERROR;
  if (m_insertMode == 0) {
    // Must be saved before the loop below moves the points onto the polygons, because
    // insertIntoSurface looks up the surface parameters from the unmoved point.
    if (!points.isEmpty())
      m_firstRowPoint = points[0];
    const std::vector<OdDbSpline*>& splines = m_alongU ? m_netSplinesU : m_netSplinesV;
    const std::vector<OdDb3dPolyline*>& polygons = m_alongU ? m_netPolygonsU : m_netPolygonsV;
    // Every new control point goes onto the control polygon of its net
    // line.
    if (points.size() == splines.size() && points.size() == polygons.size())
      for (size_t i = points.size(); i-- > 0;) {
        if (!splines[i] || !polygons[i])
          break;
        double param = 0;
        OdGePoint3d onPolygon;
        const unsigned k = static_cast<unsigned>(i);
        // A point the polygon can give a non-negative parameter for is already on it and stays.
        // Otherwise chooseCandidate supplies the new place, and if it finds none the point is left
        // where it was.
        if ((polygons[i]->getParamAtPoint(points[k], param) != eOk || param < 0) &&
            chooseCandidate(splines[i], points[k], polygons[i], onPolygon))
          points[k] = onPolygon;
      }
  }
  m_rowPoints = points;
  m_rowWeights = weights;
  if (forPreview) {
    if (!m_previewEnt)
      return RTERROR;
    if (m_insertMode == 0) {
      m_previewEnt->setVertexMarkers(true, points);
      m_previewEnt->setRowPolyline(true, points);
    } else {
      // A rational knot line needs its weights to be a curve at all.
      m_previewEnt->setIsoCurve(degree, rational, closed, periodic, points, knots,
                                rational ? weights : OdGeDoubleArray());
      m_previewEnt->setVertexMarkers(false, points);
      m_previewEnt->setRowPolyline(false, points);
    }
  }
  return RTNORM;
}

void CTvCvaddSurfaceJig::insertIntoSurface(const OdGePoint3d& point) {
  OdDbNurbSurface* surface = nullptr;
  if (openObjectAs(surface, m_targetId, OdDb::kForWrite) != eOk)
    return;
  double u = 0, v = 0;
  if (m_insertMode == 0) {
    // The picked point is tried only when the first row point gives no parameters; u and v come
    // from whichever call succeeded.
    if (surface->getParameterOfPoint(m_firstRowPoint, u, v) == eOk ||
        surface->getParameterOfPoint(point, u, v) == eOk) {
      // A row running along U lies at one V value, so only v matters here, and only u for a row
      // along V.
      if (m_alongU)
        surface->InsertControlPointsAtV(v, m_rowPoints, m_rowWeights);
      else
        surface->InsertControlPointsAtU(u, m_rowPoints, m_rowWeights);
    }
  } else if (surface->getParameterOfPoint(point, u, v) == eOk) {
    if (m_alongU)
      surface->InsertKnotAtV(v);
    else
      surface->InsertKnotAtU(u);
  }
  surface->close();
}
