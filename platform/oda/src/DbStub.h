// What an object id refers to: the database's record of one object.
#pragma once
#include <memory>

#include "oda/DbObject.h"

struct OdDbStub {
  OdDbStub(OdDbDatabase* owner, OdDbHandle h, std::unique_ptr<OdDbObject> made)
      : database(owner), handle(h), object(std::move(made)) {}

  OdDbDatabase* database;
  OdDbHandle handle;
  std::unique_ptr<OdDbObject> object;
  // Makes the object on first use when it is not there yet.
  OdRxObjectPtr resolver;
  // Changed since the database was last read or written as records.
  bool modified = false;
};

// The object of the id, made by its load resolver when first asked for.
// Throws what the resolver throws.
OdDbObject* stubObject(const OdDbObjectId& id);
