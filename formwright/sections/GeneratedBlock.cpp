/*
 * Moves freshly made entities out of a caller's list and into a block definition, and lets the
 * user place a reference to it. The list owns its entities until appendEntities hands them to the
 * database; where the block or its table cannot be opened, deleteEntities frees them instead, so
 * the caller finds an empty list either way. Creation picks a name first, registers the empty
 * definition and only then fills it.
 */
#include "sections/GeneratedBlock.h"

#include <cwchar>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbBlockReference.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/tvutads.h"
#include "win/Com.h"

namespace {

const int kNormal = 5100;
const int kError = -5001;

}  // namespace

void appendEntities(OdDbBlockTableRecord* block, OdArray<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities) {
    if (!entity)
      continue;
    if (block->appendOdDbEntity(entity).isNull())
      delete entity;
    else
      entity->close();
  }
  // The pointers now belong to the database or are gone, so a later deleteEntities on the same
  // list finds nothing to delete twice.
  entities.clear();
}

uint32_t freshGuidNumber() {
  GUID guid{};
  // When no GUID can be made the number is 0, which gives the name Q$C00000000.
  return CoCreateGuid(&guid) == S_OK ? guid.Data1 : 0;
}

void deleteEntities(OdArray<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    delete entity;
  entities.clear();
}

OdString makeGeneratedBlockName(OdDbDatabase* database, const GeneratedNumberSource& numbers) {
  OdDbBlockTable* table = nullptr;
  const bool canLook = database && database->getSymbolTable(table, OdDb::kForRead) == eOk;
  wchar_t name[16];
  // A handful of draws: a 32-bit number that is taken again and again
  // means the source repeats itself, and the last name is given as it is.
  for (int draw = 0; draw < 64; ++draw) {
    // The precision of 8 pads with zeros: 0x1A2B gives Q$C00001A2B, 11 characters and a
    // terminator, which fit the buffer of 16. Without a readable table the first name drawn is
    // kept.
    std::swprintf(name, 16, L"Q$C%0.8X", static_cast<unsigned>(numbers()));
    if (!canLook || !table->has(name))
      break;
  }
  if (canLook)
    table->close();
  return OdString(name);
}

OdDbObjectId createGeneratedBlock(OdDbDatabase* database, OdArray<OdDbEntity*>& entities,
                                  const GeneratedNumberSource& numbers) {
  // The name search opens the block table for read and closes it again, so it has to finish before
  // the table is opened for write below.
  const OdString name = makeGeneratedBlockName(database, numbers);
  OdDbBlockTable* table = nullptr;
  if (!database || database->getSymbolTable(table, OdDb::kForWrite) != eOk) {
    deleteEntities(entities);
    return OdDbObjectId();
  }
  auto* block = new OdDbBlockTableRecord;
  block->setName(name);
  const OdDbObjectId id = table->add(block);
  table->close();
  // A record the table did not take still belongs to this function and is deleted; after a
  // successful add it is only closed.
  if (id.isNull()) {
    delete block;
    deleteEntities(entities);
    return OdDbObjectId();
  }
  appendEntities(block, entities);
  block->close();
  return id;
}

int replaceBlockContents(const OdDbObjectId& blockId, OdArray<OdDbEntity*>& entities) {
  OdDbBlockTableRecord* block = nullptr;
  if (openObjectAs(block, blockId, OdDb::kForWrite) != eOk) {
    deleteEntities(entities);
    return kError;
  }
  OdDbBlockTableRecordIterator* iterator = nullptr;
  if (block->newIterator(iterator, true, true) == eOk) {
    for (; !iterator->done(); iterator->step()) {
      OdDbEntity* old = nullptr;
      if (openObjectAs(old, iterator->objectId(), OdDb::kForWrite) == eOk) {
        old->erase();
        old->close();
      }
    }
    delete iterator;
  }
  appendEntities(block, entities);
  block->close();
  OdDbObjectIdArray ids;
  ids.append(blockId);
  acedPostRegen(4, ids, 1);
  return kNormal;
}

int placeGeneratedBlock(OdDbDatabase* database, const OdDbObjectId& block) {
  qv_point point = {0, 0, 0};
  if (qvedGetPoint(nullptr, loadResString(2841, L"\n指定插入点: ").text(), point) != RTNORM)
    return -5002;
  qv_point world = {0, 0, 0};
  qvdbUcs2Wcs(point, world, false);
  OdDbBlockTableRecord* space = nullptr;
  if (openObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk)
    return RTERROR;
  auto* reference = new OdDbBlockReference;
  reference->setDatabaseDefaults(database);
  reference->setBlockTableRecord(block);
  reference->setPosition(OdGePoint3d(world[0], world[1], world[2]));
  // The normal is the Z axis of the user's coordinate system: X (1,0,0) and Y (0,1,0) give
  // (0,0,1).
  reference->setNormal(ucsXDir().crossProduct(ucsYDir()));
  const bool placed = !space->appendOdDbEntity(reference).isNull();
  if (placed)
    reference->close();
  else
    delete reference;
  space->close();
  return placed ? RTNORM : RTERROR;
}
