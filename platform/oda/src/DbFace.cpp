#include "Builtin.h"
#include "oda/DbFace.h"

namespace {
OdRxObjectPtr newFace() {
  return OdRxObjectPtr(new OdDbFace);
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbFace, OdDbEntity, newFace, L"AcDbFace", L"3DFACE")

OdResult OdDbFace::getVertexAt(int index, OdGePoint3d& point) const {
  if (index < 0 || index > 3)
    return eInvalidInput;
  point = m_vertices[index];
  return eOk;
}

OdResult OdDbFace::setVertexAt(int index, const OdGePoint3d& point) {
  if (index < 0 || index > 3)
    return eInvalidInput;
  assertWriteEnabled();
  m_vertices[index] = point;
  return eOk;
}

OdResult OdDbFace::getGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  for (const auto& v : m_vertices)
    extents.addPoint(v);
  return eOk;
}

OdResult OdDbFace::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  for (auto& v : m_vertices)
    v.transformBy(transform);
  return eOk;
}

void OdDbFace::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  for (const auto& v : m_vertices)
    filer->wrPoint3d(v);
}

OdResult OdDbFace::dwgInFields(OdDbDwgFiler* filer) {
  OdDbEntity::dwgInFields(filer);
  for (auto& v : m_vertices)
    v = filer->rdPoint3d();
  return eOk;
}
