// Turning newly made entities into a block of the drawing: a new definition
// under a generated name, or the new contents of an existing one. What the
// flat projection and the section blocks share.
#pragma once
#include <cstdint>
#include <functional>

#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "oda/OdArray.h"

// Where the number of a generated name comes from: the first field of a
// fresh GUID unless a test supplies its own.
using GeneratedNumberSource = std::function<uint32_t()>;
uint32_t freshGuidNumber();

// "Q$C" and eight upper-case hex digits. A name the block table holds
// already is passed over for a fresh number, so a new definition never
// fails for a taken name.
OdString makeGeneratedBlockName(OdDbDatabase* database, const GeneratedNumberSource& numbers = freshGuidNumber);

// A new definition under a generated name holding the entities in list
// order; the null id (the entities deleted) when the block table cannot be
// written. An entity that cannot be appended is deleted, the others go on.
// The list is empty afterwards either way.
OdDbObjectId createGeneratedBlock(OdDbDatabase* database, OdArray<OdDbEntity*>& entities,
                                  const GeneratedNumberSource& numbers = freshGuidNumber);

// Erases the definition's entities, appends the list's and asks the host to
// regenerate the block's references: 5100. -5001 (the entities deleted,
// nothing changed) when the definition cannot be opened for write.
int replaceBlockContents(const OdDbObjectId& blockId, OdArray<OdDbEntity*>& entities);

// One reference of the block at a point the user gives, unscaled and
// unturned, in the current space: RTNORM once placed, -5002 when the user
// gave no point, RTERROR when the space cannot take it.
int placeGeneratedBlock(OdDbDatabase* database, const OdDbObjectId& block);

// Appends the entities to the block (open for write) in list order, each
// closed at once; one that cannot be appended is deleted. The list is
// empty afterwards.
void appendEntities(OdDbBlockTableRecord* block, OdArray<OdDbEntity*>& entities);

// Deletes what the list still holds and empties it.
void deleteEntities(OdArray<OdDbEntity*>& entities);
