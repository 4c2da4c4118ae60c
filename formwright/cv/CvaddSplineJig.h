// CVADD on a spline: the point under the cursor and, in control-vertex
// mode, where the new control point would go on the control polygon; a
// pick adds that control point (and a knot there), or in edit-point mode
// inserts a knot at the picked point. E and C switch the modes.
#pragma once
#include <memory>

#include "cv/CvJigBase.h"
#include "cv/CvPreviewEntities.h"
#include "oda/Db3dPolyline.h"

class OdDbSpline;

class CTvCvaddSplineJig : public CvJigBase {
public:
  ~CTvCvaddSplineJig() override;

  bool update() override;
  OdDbEntity* entity() const override { return m_previewEnt.get(); }

  int run(const OdDbObjectId& targetId, bool wasShown);

private:
  int setPreview(const OdGePoint3d& point, const OdGePoint3d& candidate);
  int insertAtPick(const OdGePoint3d& point, const OdGePoint3d& candidate);
  void closeSpline();

  int m_insertMode = 0;
  std::unique_ptr<CQvCvaddSplineJigEnt> m_previewEnt;
  std::unique_ptr<OdDb3dPolyline> m_controlPolygon;
  OdGePoint3dArray m_polygonPoints;
  OdDbObjectId m_targetId;
  OdDbSpline* m_spline = nullptr;
};

// Puts the control point between control points segment and segment + 1
// and a knot at the spline point's parameter: RTNORM, or RTERROR with the
// spline unchanged.
int insertSplineControlPoint(OdDbSpline* spline, int segment, const OdGePoint3d& point,
                             const OdGePoint3d& controlPoint);
