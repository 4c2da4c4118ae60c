/*
 * Pairs one push of a resource module with one pop; each is skipped while there is no document
 * manager.
 */
#include "core/ResourceScope.h"

#include "core/ModuleState.h"
#include "host/DocManager.h"

namespace zorcollab {

CResourceScope::CResourceScope() {
  if (QvApDocManager* manager = qvDocManagerPtr())
    manager->pushResourceHandle(resourcesOrOwn());
}

CResourceScope::~CResourceScope() {
  restoreResourceHandle();
}

}  // namespace zorcollab

void restoreResourceHandle() {
  if (QvApDocManager* manager = qvDocManagerPtr())
    manager->popResourceHandle();
}
