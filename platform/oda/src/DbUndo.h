// One undo record of a database: the changes made since it started.
#pragma once
#include <set>
#include <vector>

#include "oda/DbDatabase.h"

struct OdDbDatabase::UndoRecord {
  struct Change {
    OdDbObjectId id;
    bool added;
    bool erased;
    std::vector<uint8_t> state;
  };
  OdString name;
  std::vector<Change> changes;
  std::set<OdDbStub*> filed;  // objects whose state this record holds
};
