/*
 * Stores hatch loops as two parallel lists, derives the hatch plane from elevation and normal, and
 * leaves filing to a field-list macro.
 */
#include "oda/DbHatch.h"

#include "Builtin.h"
#include "DbPlane.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbHatch, OdDbEntity, odNewBuiltin<OdDbHatch>, L"AcDbHatch", L"HATCH")

void OdDbHatch::appendLoop(int32_t loopType, const std::vector<OdGePoint2d>& points) {
  assertWriteEnabled();
  // Both lists must grow together: entry i of one describes the same loop as entry i of the other.
  m_loopTypes.push_back(loopType);
  m_loopPoints.push_back(points);
}

OdResult OdDbHatch::getHatchLineDataAt(int, OdGePoint2d&, OdGePoint2d&) const {
  return eNotImplementedYet;
}

OdResult OdDbHatch::getArea(double&) const {
  return eNotImplementedYet;
}

OdResult OdDbHatch::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(odEcsToWorld(OdGePoint2d(), m_elevation, m_normal), m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbHatch, OdDbEntity, ODDB_HATCH_FIELDS)
