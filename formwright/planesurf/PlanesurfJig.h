// The drag of PLANESURF's second corner: the planar surface of the
// rectangle the corners span in the UCS plane, shown while it is dragged.
#pragma once
#include <memory>

#include "host/EdJig.h"
#include "host/ResBuf.h"
#include "oda/DbFace.h"
#include "oda/DbPlaneSurface.h"

class CTvPlanesurfJig : public QvEdJig {
public:
  explicit CTvPlanesurfJig(const OdGePoint3d& firstCorner);

  DragStatus sampler() override;
  bool update() override { return rebuild() == RTNORM; }
  OdDbEntity* entity() const override { return m_surface.get(); }

  // The rectangle from the first corner to the current one, projected into
  // the UCS plane through the first: RTNORM, or RTERROR when it has no
  // area or the modeller can't make its surface.
  int rebuild();
  // Whether the current corner spans an area, saying why not when it
  // doesn't.
  bool checkCorner() const;
  // The surface for the drawing: the caller's from now on.
  OdDbPlaneSurface* takeSurface() { return m_surface.release(); }

private:
  OdGePoint3d m_firstCorner, m_currentCorner;
  std::unique_ptr<OdDbFace> m_outline;
  std::unique_ptr<OdDbPlaneSurface> m_surface;
};
