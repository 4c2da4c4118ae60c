// CVREMOVE's jigs. On a spline the control point nearest the place under
// the cursor is marked and removed by the pick (the knots rebuilt, the
// degree dropped when too few points are left). On a NURBS surface the
// row of control points through the net point nearest the cursor is
// marked, with a dashed line across the net, and removed by the pick (D
// switches between rows along U and along V).
#pragma once
#include <memory>
#include <vector>

#include "cv/CvJigBase.h"
#include "cv/CvPreviewEntities.h"
#include "oda/Db3dPolyline.h"

class OdDbNurbSurface;

class CTvCvRemoveSplineJig : public CvJigBase {
public:
  ~CTvCvRemoveSplineJig() override;

  bool update() override;
  OdDbEntity* entity() const override { return m_previewEnt.get(); }

  // convertedCurve: the spline was made from another curve, so only the
  // length-proportional point chooses the control point.
  int run(const OdDbObjectId& targetId, bool convertedCurve);

private:
  // The control point at the spline point, or -1.
  int removalIndex(const OdGePoint3d& point) const;
  int removeControlPoint(int index);

  int m_insertMode = 0;
  std::unique_ptr<CQvCvaddSplineJigEnt> m_previewEnt;
  std::unique_ptr<OdDb3dPolyline> m_controlPolygon;
  OdDbObjectId m_targetId;
  OdDbSpline* m_spline = nullptr;
  bool m_convertedCurve = false;
};

class CTvCvRemoveSurfaceJig : public CvJigBase {
public:
  ~CTvCvRemoveSurfaceJig() override;

  bool update() override;
  OdDbEntity* entity() const override { return m_previewEnt.get(); }

  int run(const OdDbObjectId& targetId);

private:
  void setPreview(const OdGePoint3dArray& row, const OdGePoint3dArray& cross);
  void closeSurface();

  int m_insertMode = 0;
  std::unique_ptr<CQvCvaddSurfaceJigEnt> m_previewEnt;
  OdDbObjectId m_targetId;
  OdDbNurbSurface* m_surface = nullptr;
  bool m_alongU = true;
  std::vector<OdDb3dPolyline*> m_netPolygons;
  std::vector<OdDbSpline*> m_netSplines;
};

// The row of the net to remove for the cursor: the index along the net
// lines of the control point nearest the point of the nearest net line
// under the cursor, or -1; cross gets one point per net line across the
// net through it.
int findRemovalRow(const std::vector<OdDbSpline*>& splines, const std::vector<OdDb3dPolyline*>& polygons,
                   const OdGePoint3d& cursor, OdGePoint3dArray& cross);
