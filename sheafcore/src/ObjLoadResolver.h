// Reads an object's record only when the platform first needs the object.
// The table and the read-writer belong to the operation that attached the
// resolver, which keeps both open until every resolver has run.
#pragma once
#include "oda/DwxReadWriter.h"
#include "zor/drawing.h"

class QvObjLoadResolver : public OdRxObject {
public:
  static OdRxObjectPtr create(const OdDbObjectId& id, const gDwxKey& key, gTable* table,
                              QvDwxReadWriter* readWriter);

  // For the object class (or one derived from it): the loaded object, or
  // null when its record is not acceptable. Throws
  // OdError(eMissingObjectRecord) when the record is gone.
  OdRxObject* queryX(const OdRxClass* protocolClass) const override;

protected:
  QvObjLoadResolver() = default;

private:
  OdDbObjectId m_id;
  gDwxKey m_key{};
  gTable* m_table = nullptr;
  QvDwxReadWriter* m_readWriter = nullptr;
};

// Makes the id of the key's object in the read-writer's database and
// attaches a resolver that reads the key's record on first use.
OdDbObjectId attachObjectLoader(QvDwxReadWriter* readWriter, gTable* table, const gDwxKey& key);
