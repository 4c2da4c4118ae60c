/*
 * Holds a line as two end points, which setters and transforms change only after
 * assertWriteEnabled, and files them after the base entity's fields.
 */
#include "Builtin.h"
#include "oda/DbLine.h"

namespace {
OdRxObjectPtr newLine() {
  return OdRxObjectPtr(new OdDbLine);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbLine, OdDbCurve, newLine, L"AcDbLine", L"LINE")

void OdDbLine::setStartPoint(const OdGePoint3d& p) {
  assertWriteEnabled();
  m_start = p;
}

void OdDbLine::setEndPoint(const OdGePoint3d& p) {
  assertWriteEnabled();
  m_end = p;
}

OdResult OdDbLine::getGeomExtents(OdGeExtents3d& extents) const {
  // Starting from fresh extents keeps old contents of the argument from widening the box.
  extents = OdGeExtents3d();
  extents.addPoint(m_start).addPoint(m_end);
  return eOk;
}

OdResult OdDbLine::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  m_start.transformBy(transform);
  m_end.transformBy(transform);
  return eOk;
}

void OdDbLine::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrPoint3d(m_start);
  filer->wrPoint3d(m_end);
}

OdResult OdDbLine::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  // The order must stay that of dwgOutFields: base fields, start, end.
  m_start = filer->rdPoint3d();
  m_end = filer->rdPoint3d();
  return eOk;
}
