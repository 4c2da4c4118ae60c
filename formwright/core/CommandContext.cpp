/*
 * Finds the nested command's context through the manager's current entry; with no current entry,
 * or none nested, the default entry's is returned.
 */
#include "core/CommandContext.h"

#include "host/TvSystem.h"

CTvCommandContext* getActiveCommandContext() {
  CTvCommandContextManager* manager = CTvSystem::instance()->commandContextManager();
  CTvCommandContextManager::Entry* current = manager->currentEntry();
  if (current && current->nested)
    return &CTvSystem::instance()->commandContextManager()->currentEntry()->nested->context;
  return &manager->defaultEntry().context;
}
