// CVADD on a NURBS surface: the row of control points a pick would add
// (rows along U at a V parameter, or after D along V at a U parameter), or
// in knot mode (K, back with C) the knot line through the point; the pick
// inserts the row or the knot.
#pragma once
#include <memory>
#include <vector>

#include "cv/CvJigBase.h"
#include "cv/CvPreviewEntities.h"
#include "oda/Db3dPolyline.h"

class OdDbNurbSurface;

class CTvCvaddSurfaceJig : public CvJigBase {
public:
  ~CTvCvaddSurfaceJig() override;

  bool update() override;
  OdDbEntity* entity() const override { return m_previewEnt.get(); }

  int run(const OdDbObjectId& targetId, bool wasShown);

private:
  int computeRow(const OdGePoint3d& point, bool forPreview);
  void insertIntoSurface(const OdGePoint3d& point);
  void closeSurface();

  int m_insertMode = 0;
  std::unique_ptr<CQvCvaddSurfaceJigEnt> m_previewEnt;
  OdDbObjectId m_targetId;
  OdDbNurbSurface* m_surface = nullptr;
  OdGePoint3dArray m_rowPoints;
  OdGeDoubleArray m_rowWeights;
  bool m_alongU = true;
  std::vector<OdDbSpline*> m_netSplinesU, m_netSplinesV;
  std::vector<OdDb3dPolyline*> m_netPolygonsU, m_netPolygonsV;
  OdGePoint3d m_firstRowPoint;
};
