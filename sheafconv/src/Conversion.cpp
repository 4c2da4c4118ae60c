/*
 * Reads the drawing named in the shared block into a new database, looks for external references
 * and saves it as DWX, leaving the outcome in the block's status. Exceptions from reading or
 * saving become a status too, so the starter still gets an answer.
 */
#include <memory>

#include "ConvertApp.h"
#include "oda/DbDatabase.h"
#include "sheafcore/IDwx.h"

namespace {

// Whether a block of the drawing comes from an external reference.
bool hasExternalReference(OdDbDatabase& database) {
  OdDbBlockTable* blocks = nullptr;
  if (oddbOpenObjectAs(blocks, database.getBlockTableId(), OdDb::kForRead) != eOk)
    return false;
  bool found = false;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecord* block = nullptr;
    if (oddbOpenObjectAs(block, id, OdDb::kForRead) != eOk)
      continue;  // erased
    found = block->isFromExternalReference();
    block->close();
    if (found)
      break;
  }
  blocks->close();
  return found;
}

}  // namespace

void convertDrawing(ConvertMapping& block) {
  auto database = std::make_unique<OdDbDatabase>(false, true);
  database->disableUndoRecording(true);
  OdResult read;
  try {
    read = database->readDwgFile(OdString(convertTextGet(block.source)));
  } catch (...) {
    read = eFileError;
  }
  if (read != eOk) {
    block.status = kConvertReadFailed;
    return;
  }
  // Set before the save, so the flag is reported even when saving fails.
  if (hasExternalReference(*database))
    block.referenceFlag = 1;

  IDwx* dwx = IDwx::create();
  if (!dwx) {
    block.status = kDwxOutOfMemory;
    return;
  }
  // With false the database stays with the unique_ptr; dwx, which keeps a pointer to it, is
  // destroyed first.
  try {
    int result = dwx->save(convertTextGet(block.targetFolder).c_str(), convertTextGet(block.targetName).c_str(),
                           database.get(), false);
    // Other results pass through unchanged as the status.
    block.status = result == kDwxDone ? kConvertDone : result;
  } catch (...) {
    block.status = kConvertSaveFailed;
  }
  IDwx::destroy(dwx);
}
