// What an object id refers to: the database's record of one object.
#pragma once
#include <memory>

#include "oda/DbObject.h"

struct OdDbStub {
  OdDbDatabase* database;
  OdDbHandle handle;
  std::unique_ptr<OdDbObject> object;
};

inline OdDbObject* stubObject(const OdDbObjectId& id) {
  return id.stub() ? id.stub()->object.get() : nullptr;
}
