// Points, 2D solids and traces.
#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbPoint.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbPoint, OdDbEntity, odNewBuiltin<OdDbPoint>, L"AcDbPoint", L"POINT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSolid, OdDbEntity, odNewBuiltin<OdDbSolid>, L"AcDbSolid", L"SOLID")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbTrace, OdDbEntity, odNewBuiltin<OdDbTrace>, L"AcDbTrace", L"TRACE")

OdResult OdDbPoint::getGeomExtents(OdGeExtents3d& extents) const {
  // Reset first, so that nothing the caller had in the extents widens the result, which is the
  // single point itself.
  extents = OdGeExtents3d();
  extents.addPoint(m_position);
  return eOk;
}

ODDB_DEFINE_FILING(OdDbPoint, OdDbEntity, ODDB_POINT_FIELDS)

namespace {
// Corner lists read from a file may be short: a missing corner is the
// origin.
OdResult cornerAt(const std::vector<OdGePoint3d>& corners, int index, OdGePoint3d& point) {
  // Four corners, 0 to 3, are the whole range, whatever the length of the stored list.
  if (index < 0 || index > 3)
    return eInvalidInput;
  point = static_cast<size_t>(index) < corners.size() ? corners[static_cast<size_t>(index)] : OdGePoint3d();
  return eOk;
}

OdResult setCornerAt(std::vector<OdGePoint3d>& corners, int index, const OdGePoint3d& point) {
  if (index < 0 || index > 3)
    return eInvalidInput;
  // Brings a short list to full length before the write. Setting corner 2 of an empty list leaves
  // corners 0, 1 and 3 at the origin.
  corners.resize(4);
  corners[static_cast<size_t>(index)] = point;
  return eOk;
}
}  // namespace

OdResult OdDbSolid::getPointAt(int index, OdGePoint3d& point) const {
  return cornerAt(m_corners, index, point);
}

OdResult OdDbSolid::setPointAt(int index, const OdGePoint3d& point) {
  // The index is tested here as well as in setCornerAt, so that a bad one returns before
  // assertWriteEnabled can throw or mark the object as modified.
  if (index < 0 || index > 3)
    return eInvalidInput;
  assertWriteEnabled();
  return setCornerAt(m_corners, index, point);
}

ODDB_DEFINE_FILING(OdDbSolid, OdDbEntity, ODDB_CORNERS_FIELDS)

OdResult OdDbTrace::getPointAt(int index, OdGePoint3d& point) const {
  return cornerAt(m_corners, index, point);
}

OdResult OdDbTrace::setPointAt(int index, const OdGePoint3d& point) {
  // As in the solid, a bad index must be turned away before the object is marked as modified.
  if (index < 0 || index > 3)
    return eInvalidInput;
  assertWriteEnabled();
  return setCornerAt(m_corners, index, point);
}

// The plane runs through corner 0, or through the origin if no corner is stored. A normal of zero
// length gives eDegenerateGeometry and kNonPlanar, and the plane is left as it was.
OdResult OdDbTrace::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGePoint3d first;
  cornerAt(m_corners, 0, first);
  return odPlaneThrough(first, m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbTrace, OdDbEntity, ODDB_CORNERS_FIELDS)
