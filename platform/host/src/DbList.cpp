/*
 * Lists the entities of model space in turn, then prints how many were listed.
 */
#include "HostCommands.h"
#include "oda/DbDatabase.h"

namespace qvhost {

void listDatabase() {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForRead) != eOk)
    return;
  int listed = 0;
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    // An entity that can't be opened is skipped and not counted, so the total may be lower than
    // the number of ids.
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    entity->list();
    entity->close();
    ++listed;
  }
  space->close();
  oddbHostApplicationServices()->print(OdString(L"\n" + std::to_wstring(listed) + L" entities in model space."));
}

}  // namespace qvhost
