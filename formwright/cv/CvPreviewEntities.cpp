/*
 * Draws the jig previews per viewport, because the marker sizes depend on each view's zoom.
 * Setters only store what to show; a later subViewportDraw first rescales the sizes through
 * followZoom and then draws. Drawing is const, yet it updates the mutable sizes and the last pixel
 * density, so each draw builds on the one before it.
 */
#include "cv/CvPreviewEntities.h"

#include <vector>

#include "host/ResBuf.h"
#include "oda/GiWorldDraw.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/SubLayerCommon.h"

namespace {

double viewSize() {
  double size = 0;
  // Zero tells the constructors that no view height is known and that they must use their fixed
  // sizes.
  if (tvutads::getVar(L"VIEWSIZE", size) != RTNORM)
    size = 0;
  return size;
}

}  // namespace

// A view 1000 units high gives radii of 6 and 10 units.
CQvCvaddSplineJigEnt::CQvCvaddSplineJigEnt()
    : m_markerRadius(viewSize() != 0 ? 0.006 * viewSize() : 50),
      m_vertexRadius(viewSize() != 0 ? 0.01 * viewSize() : 100),
      m_linetypeId(CQvSubLayerCommon::getLinetypeIdByName(L"CONTINUOUS")) {}

void CQvCvaddSplineJigEnt::setPickMarkers(const OdGePoint3dArray& points) {
  m_pickMarkers = points;
  // Nothing resets this flag; an empty array is what hides the pick markers again.
  m_showPickMarkers = true;
}

void CQvCvaddSplineJigEnt::setVertexMarkers(bool show, const OdGePoint3dArray& points) {
  m_showVertexMarkers = show;
  m_vertexMarkers = points;
}

double CQvCvaddSplineJigEnt::viewScaleFactor(OdGiViewportDraw* draw) const {
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(OdGePoint3d(), density);
  // A zero density means nothing has been drawn yet; taking the current one makes the first ratio
  // 1.
  if (m_lastPixelDensity.x == 0)
    m_lastPixelDensity = density;
  // Going from 10 to 20 pixels per unit gives 0.5, so a radius of 6 units becomes 3 and still
  // covers 60 pixels. A result of 0 stands for no usable ratio.
  const double factor = density.x != 0 ? m_lastPixelDensity.x / density.x : 0;
  m_lastPixelDensity = density;
  return factor;
}

double CQvCvaddSplineJigEnt::followZoom(OdGiViewportDraw* draw) const {
  const double factor = viewScaleFactor(draw);
  // The radii are multiplied in place, so a factor of 0 would wipe them out for every later draw.
  if (factor != 0) {
    m_markerRadius *= factor;
    m_vertexRadius *= factor;
  }
  return factor;
}

void CQvCvaddSplineJigEnt::subViewportDraw(OdGiViewportDraw* draw) const {
  if (!draw)
    return;
  followZoom(draw);
  drawPickMarkers(draw);
  drawVertexMarkers(draw);
}

bool CQvCvaddSplineJigEnt::drawMarkers(OdGiViewportDraw* draw, const OdGePoint3dArray& centres, int16_t color,
                                       OdGiFillType fill, double radius) const {
  // Using the view direction as the circles' normal turns them to face the viewer, so they look
  // round from any angle.
  const OdGeVector3d view = tvutads::getCurViewDirection();
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setTransparency(255);
  traits.setColor(color);
  traits.setFillType(fill);
  if (m_linetypeId.isValid())
    traits.setLineType(m_linetypeId);
  for (const OdGePoint3d& centre : centres)
    draw->geometry().circle(centre, radius, view);
  return true;
}

bool CQvCvaddSplineJigEnt::drawPickMarkers(OdGiViewportDraw* draw) const {
  if (!m_showPickMarkers || m_pickMarkers.isEmpty())
    return false;
  return drawMarkers(draw, m_pickMarkers, 1, kOdGiFillNever, m_markerRadius);
}

bool CQvCvaddSplineJigEnt::drawVertexMarkers(OdGiViewportDraw* draw) const {
  if (!m_showVertexMarkers || m_vertexMarkers.isEmpty())
    return false;
  return drawMarkers(draw, m_vertexMarkers, 11, kOdGiFillAlways, m_vertexRadius);
}

CQvCvaddSurfaceJigEnt::CQvCvaddSurfaceJigEnt()
    : m_previewLinetypeScale(viewSize() != 0 ? 0.0005 * viewSize() : 1),
      m_previewLinetypeId(CQvSubLayerCommon::getLinetypeIdByName(L"BANKLINE1")) {
  // Without the BANKLINE1 linetype the preview falls back to a continuous line.
  if (m_previewLinetypeId.isNull())
    m_previewLinetypeId = CQvSubLayerCommon::getLinetypeIdByName(L"CONTINUOUS");
}

void CQvCvaddSurfaceJigEnt::setRowPolyline(bool show, const OdGePoint3dArray& points) {
  m_showRowPolyline = show;
  m_rowPolyline = points;
}

void CQvCvaddSurfaceJigEnt::setIsoCurve(int degree, bool rational, bool closed, bool periodic,
                                         const OdGePoint3dArray& points, const OdGeDoubleArray& knots,
                                         const OdGeDoubleArray& weights) {
  m_showIsoCurve = true;
  // The spline is created once with its colour and linetype; later calls replace only its NURBS
  // data.
  if (!m_isoCurve) {
    m_isoCurve = std::make_unique<OdDbSpline>();
    OdCmColor black;
    black.setRGB(0, 0, 0);
    m_isoCurve->setColor(black);
    m_isoCurve->setLinetype(m_previewLinetypeId);
  }
  m_isoCurve->setNurbsData(degree, rational, closed, periodic, points, OdGeKnotVector(knots, 1e-9), weights, 0);
}

void CQvCvaddSurfaceJigEnt::subViewportDraw(OdGiViewportDraw* draw) const {
  if (!draw)
    return;
  // The ratio is kept for the linetype scale as well. A second followZoom in the same draw would
  // return 1, because the density is already stored, and the dashes would stop following the zoom.
  const double factor = followZoom(draw);
  if (factor != 0)
    m_previewLinetypeScale *= factor;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  if (m_showRowPolyline) {
    if (m_previewLinetypeId.isValid())
      traits.setLineType(m_previewLinetypeId);
    traits.setLineTypeScale(m_previewLinetypeScale);
    OdCmEntityColor black;
    black.setRGB(0, 0, 0);
    traits.setTrueColor(black);
    // polyline() takes a count and a pointer to consecutive points, which the vector provides.
    const std::vector<OdGePoint3d> points(m_rowPolyline.begin(), m_rowPolyline.end());
    draw->geometry().polyline(static_cast<int32_t>(points.size()), points.data(), nullptr, -1);
  }
  if (m_showIsoCurve && m_isoCurve) {
    // Set at each draw, since the scale may just have changed with the zoom.
    m_isoCurve->setLinetypeScale(m_previewLinetypeScale);
    draw->geometry().draw(m_isoCurve.get());
  }
  // The base class's draw is not called, so pick markers do not appear for surfaces.
  drawVertexMarkers(draw);
}
