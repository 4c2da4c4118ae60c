#include "oda/DbBlockReference.h"

#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbMInsertBlock.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockReference, OdDbEntity, odNewBuiltin<OdDbBlockReference>,
                           L"AcDbBlockReference", L"INSERT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbMInsertBlock, OdDbBlockReference, odNewBuiltin<OdDbMInsertBlock>,
                           L"AcDbMInsertBlock", L"INSERT")

OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* attribute) {
  OdDbObjectId id;
  return m_attributes.appendOwned(this, attribute, id) == eOk ? id : OdDbObjectId();
}

OdResult OdDbBlockReference::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_position, m_normal, plane, planarity);
}

void OdDbBlockReference::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  ODDB_BLOCK_REFERENCE_FIELDS(ODDB_WRITE_FIELD)
  odWriteField(filer, m_attributes.vertexIds());
}

OdResult OdDbBlockReference::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  ODDB_BLOCK_REFERENCE_FIELDS(ODDB_READ_FIELD)
  odReadField(filer, m_attributes.ids());
  return result;
}

ODDB_DEFINE_FILING(OdDbMInsertBlock, OdDbBlockReference, ODDB_MINSERT_FIELDS)
