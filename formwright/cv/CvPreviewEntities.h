// What the control-vertex jigs show: small hollow red circles at the point
// under the cursor (pick markers), larger filled circles at the control
// points a pick would add or remove (vertex markers) and, for surfaces, a
// dashed polyline along a row of the net and a spline along a knot line.
// Marker sizes start from the view's height and follow every zoom so that
// they keep their size on screen. The entities are never put in a drawing.
#pragma once
#include <memory>

#include "oda/DbSpline.h"
#include "oda/GiWorldDraw.h"
#include "oda/OdArray.h"

class CQvCvaddSplineJigEnt : public OdDbEntity {
public:
  CQvCvaddSplineJigEnt();

  void setPickMarkers(const OdGePoint3dArray& points);
  void setVertexMarkers(bool show, const OdGePoint3dArray& points);
  double markerRadius() const { return m_markerRadius; }
  double vertexRadius() const { return m_vertexRadius; }

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override;
  // The ratio of the pixel density of the last draw to this one's (1 at
  // the first draw, 0.5 after zooming in twice as far).
  virtual double viewScaleFactor(OdGiViewportDraw* draw) const;
  // Scales the marker radii by that ratio (when there is one): the ratio.
  double followZoom(OdGiViewportDraw* draw) const;
  virtual bool drawPickMarkers(OdGiViewportDraw* draw) const;
  virtual bool drawVertexMarkers(OdGiViewportDraw* draw) const;

  mutable double m_markerRadius;
  mutable double m_vertexRadius;

private:
  bool drawMarkers(OdGiViewportDraw* draw, const OdGePoint3dArray& centres, int16_t color, OdGiFillType fill,
                   double radius) const;

  OdGePoint3dArray m_pickMarkers;
  OdGePoint3dArray m_vertexMarkers;
  bool m_showVertexMarkers = false;
  bool m_showPickMarkers = false;
  OdDbObjectId m_linetypeId;
  mutable OdGePoint2d m_lastPixelDensity;
};

class CQvCvaddSurfaceJigEnt : public CQvCvaddSplineJigEnt {
public:
  CQvCvaddSurfaceJigEnt();

  void setRowPolyline(bool show, const OdGePoint3dArray& points);
  void setIsoCurve(int degree, bool rational, bool closed, bool periodic, const OdGePoint3dArray& points,
                   const OdGeDoubleArray& knots, const OdGeDoubleArray& weights);

protected:
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  std::unique_ptr<OdDbSpline> m_isoCurve;
  OdGePoint3dArray m_rowPolyline;
  mutable double m_previewLinetypeScale;
  OdDbObjectId m_previewLinetypeId;
  bool m_showRowPolyline = false;
  bool m_showIsoCurve = false;
};
