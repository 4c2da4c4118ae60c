// Facts about the current drawing and its entities, the large-table
// question, and picking tables on the command line.
#pragma once
#include <vector>

#include "host/CommandContext.h"
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

class OdRxClass;

class OdDbDatabase;

namespace TableCmdUtil {

// MEASUREMENT of the current drawing (0 imperial, 1 metric); -1 without one.
// The current document's database; null without a document.
OdDbDatabase* currentDatabase();
int getCurMeasurement();
// The entity's layer is locked (off); false when it cannot be told.
bool isOnLockedLayer(const OdDbObjectId& entityId);
bool isOnLayerOff(const OdDbEntity* entity);
// Asks whether a table of 2000 cells or more should be made: true on Yes.
bool confirmLargeTable();
// Selects entities of the classes, or a keyword (compared ignoring case):
// true with the entities in out, or with the keyword's position in
// keywordIndex (-1 for none).
bool selectTables(const OdString& prompt, const std::vector<OdRxClass*>& classes,
                  const std::vector<OdString>& keywords, OdDbObjectIdArray& out, int& keywordIndex);

}  // namespace TableCmdUtil

// The host's active command context: the current nested one, else the
// default one.
CTvCommandContext* getActiveCommandContext();
