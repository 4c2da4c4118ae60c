/*
 * Keeps one face outline and one plane surface and reshapes both as the second corner moves.
 * sampler() stores each new point, rebuild() derives the rectangle from it, and checkCorner()
 * tests the final pick. The last two work on the point projected into the UCS plane through the
 * first corner.
 */
#include "planesurf/PlanesurfJig.h"

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbRegion.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

// Corners nearer than this span nothing.
const double kNoArea = 1.0000001e-6;

}  // namespace

// Both corners start equal, so a drag that never moves is refused by checkCorner() as coincident.
CTvPlanesurfJig::CTvPlanesurfJig(const OdGePoint3d& firstCorner)
    : m_firstCorner(firstCorner), m_currentCorner(firstCorner) {}

QvEdJig::DragStatus CTvPlanesurfJig::sampler() {
  setUserInputControls(0x8081);
  setSpecialCursorType(0);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point, m_firstCorner);
  if (status != kNormal)
    return status;
  if (point.isEqualTo(m_currentCorner))
    return kNoChange;
  m_currentCorner = point;
  return kNormal;
}

bool CTvPlanesurfJig::checkCorner() const {
  const OdGePoint3d corner = CTvThrDimenComnFun::getPrjInXYPlane(m_firstCorner, m_currentCorner);
  if (corner.isEqualTo(m_firstCorner)) {
    qvutPrintf(L"%s", loadResString(2921, L"\n点重合。").text());
    return false;
  }
  const OdGeVector3d side = corner - m_firstCorner;
  // A diagonal along either UCS axis gives a rectangle of zero width: from (0,0) to (5,0) is
  // refused.
  if (side.length() < kNoArea || side.isParallelTo(ucsXDir()) || side.isParallelTo(ucsYDir())) {
    qvutPrintf(L"%s", loadResString(8163, L"\n点无效。 曲面必须具有非零面积。").text());
    return false;
  }
  return true;
}

int CTvPlanesurfJig::rebuild() {
  if (!m_outline)
    m_outline = std::make_unique<OdDbFace>();
  if (!m_surface)
    m_surface = std::make_unique<OdDbPlaneSurface>();
  const OdGeVector3d x = ucsXDir().normal(), y = ucsYDir().normal();
  const OdGePoint3d p0 = m_firstCorner;
  const OdGePoint3d p2 = CTvThrDimenComnFun::getPrjInXYPlane(m_firstCorner, m_currentCorner);
  const OdGeVector3d d = p2 - p0;
  // Splitting the diagonal d along the axes gives the other two corners: (1,1) to (5,4) has d =
  // (4,3), so p1 = (5,1) and p3 = (1,4).
  const OdGePoint3d p1 = p0 + x * d.dotProduct(x);
  const OdGePoint3d p3 = p0 + y * d.dotProduct(y);
  if (p0.distanceTo(p1) < kNoArea && p1.distanceTo(p2) < kNoArea)
    return RTERROR;
  const OdGePoint3d corners[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i)
    m_outline->setVertexAt(i, corners[i]);
  std::vector<OdDbRegion*> regions;
  int result = RTERROR;
  if (OdDbRegion::createFromCurves({m_outline.get()}, regions) == eOk && regions.size() == 1 &&
      m_surface->createFromRegion(regions.front()) == eOk)
    result = RTNORM;
  for (OdDbRegion* region : regions)
    delete region;
  return result;
}
