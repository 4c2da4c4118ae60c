/*
 * Ties an object id to a resolver that holds the record's key, so that queryX can later fill a
 * filer from the table and have the read-writer build the object.
 */
#include "ObjLoadResolver.h"

#include "DwxFiler.h"
#include "oda/RxClass.h"

OdRxObjectPtr QvObjLoadResolver::create(const OdDbObjectId& id, const gDwxKey& key, gTable* table,
                                        QvDwxReadWriter* readWriter) {
  auto resolver = OdRxObjectImpl<QvObjLoadResolver>::createObject();
  auto* self = static_cast<QvObjLoadResolver*>(resolver.get());
  self->m_id = id;
  self->m_key = key;
  self->m_table = table;
  self->m_readWriter = readWriter;
  return resolver;
}

OdRxObject* QvObjLoadResolver::queryX(const OdRxClass* protocolClass) const {
  // Queries for classes outside the database object family go to the base class and so do not
  // start a load.
  if (!protocolClass || !protocolClass->isDerivedFrom(OdDbObject::desc()))
    return OdRxObject::queryX(protocolClass);
  QvDwxFiler filer(m_readWriter->database());
  if (!filer.fillFilerFromTable(m_table, &m_key))
    throw OdError(eMissingObjectRecord);
  if (!filer.readPrefix())
    return nullptr;
  // loadObject hands the object back through this pointer, which is passed on only when the call
  // succeeds.
  OdDbObject* object = nullptr;
  return m_readWriter->loadObject(m_id, object, &filer) ? object : nullptr;
}

OdDbObjectId attachObjectLoader(QvDwxReadWriter* readWriter, gTable* table, const gDwxKey& key) {
  OdDbObjectId id = readWriter->objectIdForHandle(static_cast<uint64_t>(gDrawingKeyObject(&key)));
  OdRxObjectPtr resolver = QvObjLoadResolver::create(id, key, table, readWriter);
  readWriter->attachLoadResolver(id, resolver.get());
  return id;
}
