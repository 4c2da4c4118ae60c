/*
 * Holds what drawing entities have in common: a layer id, a colour and the properties listed in
 * ODDB_ENTITY_FIELDS, along with their filing. Layer names are looked up in the database's layer
 * table and kept as ids. Geometry queries answer with failure codes here, and a kind that has
 * geometry overrides them; list relies on those codes to decide whether to print extents.
 */
#include "Builtin.h"
#include "DbStub.h"
#include "oda/DbDatabase.h"

#include <cwchar>

ODRX_BUILTIN_MEMBERS_NAMED(OdDbEntity, OdDbObject, nullptr, L"AcDbEntity", L"")


OdString OdDbEntity::layer() const {
  // An id that does not lead to a layer record gives an empty name.
  auto* record = odrxCast<OdDbLayerTableRecord>(stubObject(m_layerId));
  return record ? record->getName() : OdString();
}

OdResult OdDbEntity::setLayer(const OdDbObjectId& layer) {
  // The check precedes any change, so an id of the wrong kind leaves the entity on its old layer.
  if (!odrxCast<OdDbLayerTableRecord>(stubObject(layer)))
    return eInvalidInput;
  assertWriteEnabled();
  m_layerId = layer;
  return eOk;
}

OdResult OdDbEntity::setLayer(const OdString& name, bool, bool) {
  // An entity outside any database looks the name up in the working database instead.
  OdDbDatabase* db = database() ? database() : oddbHostApplicationServices()->workingDatabase();
  OdDbLayerTable* table = db ? odrxCast<OdDbLayerTable>(stubObject(db->getLayerTableId())) : nullptr;
  return table ? setLayer(table->getAt(name)) : eNoDatabase;
}

void OdDbEntity::setColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_color = color;
}

void OdDbEntity::setColorIndex(int16_t index) {
  assertWriteEnabled();
  m_color.setColorIndex(index);
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* database) {
  if (!database)
    return;
  setLayer(database->getCLAYER());
  OdDbLinetypeTable* linetypes = nullptr;
  if (oddbOpenObjectAs(linetypes, database->getLinetypeTableId(), OdDb::kForRead) == eOk) {
    setLinetype(linetypes->getAt(L"ByLayer"));
    // The table was opened here for reading, so it is closed here too. If it cannot be opened, the
    // linetype stays as it is.
    linetypes->close();
  }
}

void OdDbEntity::setPropertiesFrom(const OdDbEntity* other) {
  if (!other || other == this)
    return;
  assertWriteEnabled();
  m_layerId = other->m_layerId;
  m_color = other->m_color;
// Each entry of the field list expands to one member assignment, so a property added to the list
// is copied here without another edit.
#define ODDB_COPY_FIELD(Type, Getter, Setter, Initial) m_##Getter = other->m_##Getter;
  ODDB_ENTITY_FIELDS(ODDB_COPY_FIELD)
#undef ODDB_COPY_FIELD
}

OdResult OdDbEntity::getPlane(OdGePlane&, OdDb::Planarity& planarity) const {
  planarity = OdDb::kNonPlanar;
  return eNotApplicable;
}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d&) const {
  return eInvalidExtents;
}

OdResult OdDbEntity::transformBy(const OdGeMatrix3d&) {
  return eNotApplicable;
}

OdResult OdDbEntity::explode(std::vector<OdDbEntity*>&) const {
  return eNotApplicable;
}

void OdDbEntity::list() const {
  OdString text;
  text.format(L"\n%ls  handle %llX  layer \"%ls\"", isA()->name().c_str(),
              static_cast<unsigned long long>(objectId().getHandle()), layer().c_str());
  oddbHostApplicationServices()->print(text);
  OdGeExtents3d extents;
  // Kinds without extents stop after the first line of the listing.
  if (getGeomExtents(extents) != eOk)
    return;
  const OdGePoint3d& lo = extents.minPoint();
  const OdGePoint3d& hi = extents.maxPoint();
  text.format(L"\n  extents (%.6f, %.6f, %.6f) - (%.6f, %.6f, %.6f)", lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  oddbHostApplicationServices()->print(text);
}

OdDbEntity* OdDbEntity::subentPtr(const OdDbFullSubentPath&) const {
  return nullptr;
}

void OdDbEntity::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrSoftPointerId(m_layerId);
  odWriteField(filer, m_color);
  ODDB_ENTITY_FIELDS(ODDB_WRITE_FIELD)
}

OdResult OdDbEntity::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  // The order must match dwgOutFields: the layer id, the colour, then the listed fields.
  m_layerId = filer->rdSoftPointerId();
  odReadField(filer, m_color);
  ODDB_ENTITY_FIELDS(ODDB_READ_FIELD)
  return eOk;
}
