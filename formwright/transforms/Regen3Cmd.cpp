/*
 * Gathers the ids of the solids and surfaces that lie directly in the current space and posts one
 * regeneration request for them.
 */
#include "transforms/Regen3Cmd.h"

#include <memory>

#include "host/DocManager.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvRegen3Cmd)

namespace {

// The solids and surfaces among the entities of the space itself (not of
// the blocks it inserts).
OdDbObjectIdArray solidsAndSurfacesOf(const OdDbObjectId& spaceId) {
  OdDbObjectIdArray found;
  OdDbBlockTableRecord* space = nullptr;
  if (oddbOpenObjectAs(space, spaceId, OdDb::kForRead) != eOk)
    return found;
  OdDbBlockTableRecordIterator* raw = nullptr;
  if (space->newIterator(raw, true, true) == eOk) {
    // The iterator comes back as a raw pointer that the caller must delete; the inner block ends
    // its life before the space it walks is closed.
    std::unique_ptr<OdDbBlockTableRecordIterator> entities(raw);
    for (; !entities->done(); entities->step(true, true)) {
      OdDbEntity* entity = nullptr;
      if (entities->getEntity(entity, OdDb::kForRead) != eOk)
        continue;
      if (entity->isKindOf(OdDb3dSolid::desc()) || entity->isKindOf(OdDbSurface::desc()))
        found.append(entity->objectId());
      entity->close();
    }
  }
  space->close();
  return found;
}

}  // namespace

int CQvRegen3Cmd::execute() {
  QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
  if (!document || !document->database())
    return RTERROR;
  const OdDbObjectIdArray ids = solidsAndSurfacesOf(document->database()->currentSpaceId());
  // With nothing to regenerate no request is posted, and the caller sees the same RTERROR as for a
  // missing document.
  if (ids.isEmpty())
    return RTERROR;
  return acedPostRegen(13, ids, 0) ? RTNORM : RTERROR;
}
