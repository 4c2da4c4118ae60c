/*
 * Turns one source entity at a time into a 3D solid and answers with the new object's id, or a
 * null id when nothing was made. convertObject picks the route by runtime class: a mesh converts
 * itself, a polyline branches on its width, and surfaces, 2D solids, traces and other closed
 * curves go to solidFrom. The routes that succeed end in postResult, while explain prints a reason
 * and sets m_explained, which failureExplained reports.
 */
#include "convert/ConvtoSolidCmd.h"

#include <cmath>

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/DbPolyline.h"
#include "oda/DbSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbTrace.h"
#include "verbhub3d/ThrDimenComnFun.h"

RXCOMMAND_DEFINE_DESC(CQvConvtosolidCmd)

namespace {

const wchar_t kOpenCurve[] = L"\nCannot convert an open curve.";

}  // namespace

void CQvConvtosolidCmd::explain(unsigned id, const wchar_t* text) {
  qvutPrintf(L"%s", loadResString(id, text).text());
  m_explained = true;
}

OdDbObjectId CQvConvtosolidCmd::convertObject(OdDbEntity* source) {
  if (source->isKindOf(OdDbSurface::desc()) || source->isKindOf(OdDbSolid::desc()) ||
      source->isKindOf(OdDbTrace::desc()))
    return solidFrom(source);
  if (auto* mesh = odrxCast<OdDbSubDMesh>(source)) {
    const wchar_t* notClosed = L"\nMesh not converted because it is not closed or it self-intersects.";
    bool watertight = false;
    if (mesh->isWatertight(watertight) != eOk || !watertight) {
      qvutPrintf(L"%s", loadResString(7909, notClosed).text());
      return OdDbObjectId();
    }
    OdDb3dSolid* solid = nullptr;
    if (mesh->convertToSolid(m_smooth, m_optimise, solid) != eOk) {
      if (m_smoothMeshConvert == 0)
        qvutPrintf(L"%s", loadResString(7909, notClosed).text());
      return OdDbObjectId();
    }
    return postResult(solid, source);
  }
  // A polyline is also a curve, so this test has to come before the curve test; after it, the
  // width would be ignored.
  if (auto* polyline = odrxCast<OdDbPolyline>(source))
    return convertPolyline(polyline);
  if (auto* curve = odrxCast<OdDbCurve>(source)) {
    if (!curve->isClosed()) {
      explain(7907, kOpenCurve);
      return OdDbObjectId();
    }
    return solidFrom(source);
  }
  return OdDbObjectId();
}

OdDbObjectId CQvConvtosolidCmd::convertPolyline(OdDbPolyline* polyline) {
  double width = 0;
  if (polyline->getConstantWidth(width) != eOk) {
    explain(7908, L"\nCannot convert a polyline with variable width.");
    return OdDbObjectId();
  }
  OdDbObjectId made;
  // Width 2 with thickness 3 sweeps a 2 by 3 rectangle, while width 0 needs a closed polyline.
  // With a width but no thickness sweptBand gives a null id, and solidFrom is not tried instead.
  if (width > 0)
    made = sweptBand(polyline, width, polyline->thickness());
  else if (polyline->isClosed())
    made = solidFrom(polyline);
  if (made.isNull() && !polyline->isClosed())
    explain(7907, kOpenCurve);
  return made;
}

OdDbObjectId CQvConvtosolidCmd::solidFrom(OdDbEntity* source) {
  auto* solid = new OdDb3dSolid;
  solid->setRecordHistory(true);
  if (solid->createFrom(source) != eOk) {
    // The solid has not reached postResult yet, so it still belongs to this method.
    delete solid;
    return OdDbObjectId();
  }
  OdDbEntity* made = solid;
  CTvThrDimenComnFun::setSoildHistory(made);
  return postResult(made, source);
}

OdDbObjectId CQvConvtosolidCmd::sweptBand(OdDbPolyline* polyline, double width, double thickness) {
  if (width == 0 || thickness == 0)
    return OdDbObjectId();
  OdDbSweepOptions options;
  options.setAlign(OdDbSweepOptions::kTranslateSweepEntityToPath);
  options.setDraftAngle(0);
  if (options.checkPathCurve(polyline, true) != eOk)
    return OdDbObjectId();
  OdGePoint3d start;
  OdGeVector3d tangent;
  if (polyline->getStartPoint(start) != eOk || polyline->getFirstDeriv(start, tangent) != eOk ||
      tangent.isZeroLength())
    return OdDbObjectId();
  const OdGeVector3d along = tangent.normal(), normal = polyline->normal().normal();
  const OdGeVector3d across = normal.crossProduct(along).normal();
  // The rectangle is centred on the path in width and stands on it in thickness. With the start at
  // the origin, along +X, normal +Z, width 4 and thickness 3, across is +Y and the corners are
  // (0,-2,0), (0,-2,3), (0,2,3) and (0,2,0).
  const OdGePoint3d p0 = start - across * (width / 2);
  const OdGePoint3d p1 = p0 + normal * thickness;
  const OdGePoint3d p2 = p1 + across * width;
  const OdGePoint3d p3 = p0 + across * width;
  auto* profile = new OdDbPolyline;
  profile->setNormal(along);
  const qv_point axis = {along.x, along.y, along.z};
  unsigned index = 0;
  for (const OdGePoint3d& corner : {p0, p1, p2, p3}) {
    const qv_point world = {corner.x, corner.y, corner.z};
    qv_point ecs = {0, 0, 0};
    qvdbWcs2Ecs(world, ecs, axis, false);
    // All four corners lie in one plane square to the tangent, so they share one ECS z and the
    // first can give the elevation.
    if (index == 0)
      profile->setElevation(ecs[2]);
    profile->addVertexAt(index++, OdGePoint2d(ecs[0], ecs[1]));
  }
  profile->setClosed(true);
  auto* solid = new OdDb3dSolid;
  solid->setRecordHistory(true);
  const OdResult swept = solid->createSweptSolid(profile, polyline, options);
  // Deleted before the result is tested, so that both ways out free the profile.
  delete profile;
  if (swept != eOk) {
    delete solid;
    return OdDbObjectId();
  }
  OdDbEntity* made = solid;
  CTvThrDimenComnFun::setSoildHistory(made);
  return postResult(made, polyline);
}
