/*
 * Makes a surface from one source entity and answers with its id, or a null id on failure.
 * convertObject sends plain kinds straight to surfaceFrom, lets a mesh convert itself, and for a
 * polyline of constant width first has bandRegion build the area it covers. That region is
 * temporary: surfaceFrom covers it or, given a thickness, extrudes it, and it is freed on return.
 */
#include "convert/ConvtoSurfaceCmd.h"

#include <memory>

#include "oda/Db3dSolid.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbTrace.h"

RXCOMMAND_DEFINE_DESC(CQvConvtosurfaceCmd)

namespace {

void deleteAll(std::vector<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    delete entity;
  entities.clear();
}

}  // namespace

OdDbObjectId CQvConvtosurfaceCmd::convertObject(OdDbEntity* source) {
  for (OdRxClass* kind : {OdDbRegion::desc(), OdDb3dSolid::desc(), OdDbSolid::desc(), OdDbFace::desc(),
                          OdDbTrace::desc()})
    if (source->isKindOf(kind))
      return surfaceFrom(source, 0);
  if (auto* mesh = odrxCast<OdDbSubDMesh>(source)) {
    m_smooth = false;
    OdDbSurface* surface = nullptr;
    return mesh->convertToSurface(false, m_optimise, surface) == eOk ? postResult(surface, source) : OdDbObjectId();
  }
  auto* polyline = odrxCast<OdDbPolyline>(source);
  if (!polyline)
    return odrxCast<OdDbCurve>(source) ? surfaceFrom(source, 0) : OdDbObjectId();
  double width = 0;
  // Varying width counts as no width here, so the surface then comes from the polyline itself.
  if (polyline->getConstantWidth(width) != eOk)
    width = 0;
  std::unique_ptr<OdDbRegion> band(width > 0 ? bandRegion(polyline, width / 2) : nullptr);
  if (!band)
    return surfaceFrom(source, 0);
  // surfaceFrom passes the band, not the polyline, to postResult as the source, so the band must
  // carry the polyline's properties by then.
  band->setPropertiesFrom(polyline);
  return surfaceFrom(band.get(), polyline->thickness());
}

OdDbObjectId CQvConvtosurfaceCmd::surfaceFrom(OdDbEntity* source, double thickness) {
  // Zero selects the plain route; it does not say that the source has no thickness of its own.
  if (thickness == 0) {
    OdDbSurface* surface = nullptr;
    return OdDbSurface::createFrom(source, surface) == eOk ? postResult(surface, source) : OdDbObjectId();
  }
  OdDbSweepOptions options;
  OdDb::Planarity planarity;
  OdGePoint3d point;
  OdGeVector3d normal;
  bool closed = false;
  double length = 0;
  if (options.checkSweepCurve(source, planarity, point, normal, closed, length, true) != eOk ||
      normal.isZeroLength())
    return OdDbObjectId();
  const OdGeVector3d x = normal.perpVector(), y = normal.crossProduct(x);
  OdGeMatrix3d frame;
  frame.setCoordSystem(point, x, y, normal);
  options.setDraftAngle(0);
  options.setSweepEntityTransform(frame);
  auto* surface = new OdDbExtrudedSurface;
  // The normal is made unit length first, so the thickness alone sets the height: normal (0,0,2)
  // and thickness 5 give (0,0,5).
  if (surface->createExtrudedSurface(source, normal.normal() * thickness, options) != eOk) {
    delete surface;
    return OdDbObjectId();
  }
  return postResult(surface, source);
}

OdDbRegion* CQvConvtosurfaceCmd::bandRegion(const OdDbPolyline* polyline, double halfWidth) {
  std::vector<OdDbEntity*> curves;
  polyline->getOffsetCurves(halfWidth, curves);
  polyline->getOffsetCurves(-halfWidth, curves);
  OdGePoint3d start, end;
  if (curves.size() == 2 && !polyline->isClosed() && polyline->getStartPoint(start) == eOk &&
      polyline->getEndPoint(end) == eOk && !start.isEqualTo(end)) {
    OdGePoint3d ends[2][2];
    for (int i = 0; i < 2; ++i) {
      auto* curve = static_cast<OdDbCurve*>(curves[static_cast<size_t>(i)]);
      curve->getStartPoint(ends[i][0]);
      if (curve->isClosed() || curve->getEndPoint(ends[i][1]) != eOk)
        ends[i][1] = ends[i][0];
    }
    // Two caps close the outline of an open polyline. From (0,0) to (10,0) with half width 1, the
    // offsets run at y = 1 and y = -1, and the caps stand at x = 0 and x = 10.
    curves.push_back(new OdDbLine(ends[0][0], ends[1][0]));
    curves.push_back(new OdDbLine(ends[0][1], ends[1][1]));
  }
  std::vector<OdDbRegion*> regions;
  const OdResult made = OdDbRegion::createFromCurves(curves, regions);
  deleteAll(curves);
  if (made != eOk)
    return nullptr;
  OdDbRegion* result = nullptr;
  if (regions.size() == 1) {
    result = regions.front();
    regions.clear();
  } else if (regions.size() == 2) {
    double areas[2] = {0, 0};
    regions[0]->getArea(areas[0]);
    regions[1]->getArea(areas[1]);
    // Two regions come from two separate loops, and the smaller is cut out of the larger. Areas 64
    // and 144 pick index 1 and leave 80 when one lies inside the other.
    const size_t larger = areas[0] > areas[1] ? 0 : 1;
    if (regions[larger]->booleanOper(OdDb::kBoolSubtract, regions[1 - larger]) == eOk) {
      result = regions[larger];
      regions.erase(regions.begin() + static_cast<long>(larger));
    }
  }
  // What is still listed here is not the result; with three or more regions that is all of them,
  // and null is returned.
  for (OdDbRegion* region : regions)
    delete region;
  return result;
}
