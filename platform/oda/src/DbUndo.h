// One undo record of a database: the changes made since it started.
#pragma once
#include <memory>
#include <set>
#include <vector>

#include "oda/DbDatabase.h"

struct OdDbDatabase::UndoRecord {
  // An object added, the whole state of a changed object, or one change
  // that the object filed itself (partial).
  struct Change {
    OdDbObjectId id;
    bool added;
    bool erased;
    std::vector<uint8_t> state;
    std::unique_ptr<OdDbMemoryFiler> partial;
    OdRxClass* partialClass;
  };
  OdString name;
  std::vector<Change> changes;
  std::set<OdDbStub*> filed;  // objects whose state this record holds
};
