#include "Builtin.h"
#include "DbStub.h"
#include "oda/DbDatabase.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbEntity, OdDbObject, nullptr, L"AcDbEntity")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbCurve, OdDbEntity, nullptr, L"AcDbCurve")

OdString OdDbEntity::layer() const {
  auto* record = odrxCast<OdDbLayerTableRecord>(stubObject(m_layerId));
  return record ? record->getName() : OdString();
}

OdResult OdDbEntity::setLayer(const OdDbObjectId& layer) {
  if (!odrxCast<OdDbLayerTableRecord>(stubObject(layer)))
    return eInvalidInput;
  assertWriteEnabled();
  m_layerId = layer;
  return eOk;
}

void OdDbEntity::setColorIndex(int16_t index) {
  assertWriteEnabled();
  m_colorIndex = index;
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* database) {
  if (database)
    setLayer(database->getCLAYER());
}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d&) const {
  return eInvalidExtents;
}

OdResult OdDbEntity::transformBy(const OdGeMatrix3d&) {
  return eNotApplicable;
}

void OdDbEntity::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrSoftPointerId(m_layerId);
  filer->wrInt16(m_colorIndex);
}

OdResult OdDbEntity::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  m_layerId = filer->rdSoftPointerId();
  m_colorIndex = filer->rdInt16();
  return eOk;
}
