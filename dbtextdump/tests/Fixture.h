// A drawing with one object of every kind the dump knows, with values
// chosen by hand so that each shows in its line.
#pragma once
#include <map>
#include <string>

#include "oda/DbDatabase.h"

// Adds to the database's tables, its named-objects dictionary and its
// model space; returns the ids by a short name of what they are. Without
// shapes, the 3D solid and the region (the modeller's objects) are left
// out.
std::map<std::string, OdDbObjectId> buildFixture(OdDbDatabase& db, bool withShapes = true);

// Makes the entity resident in the block (model space when null) and
// closes it.
OdDbObjectId appendEntity(OdDbDatabase& db, OdDbEntity* entity, OdDbObjectId block = OdDbObjectId());
