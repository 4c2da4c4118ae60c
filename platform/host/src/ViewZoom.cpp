/*
 * Lifts the lock of the current layout viewport for the lifetime of a guard object, and counts
 * calls that propagate view changes.
 */
#include "host/ViewZoom.h"

#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/DbViewport.h"

namespace {

int& propagated() {
  static int count = 0;
  return count;
}

}  // namespace

QvEdAutoSwichLockViewport::QvEdAutoSwichLockViewport(bool unlock) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!unlock || !database || database->tilemode())
    return;
  OdDbViewport* viewport = nullptr;
  if (oddbOpenObjectAs(viewport, qvedGetCurViewportObjectId(), OdDb::kForWrite) != eOk)
    return;
  // Only a viewport found locked is remembered, so the destructor does not lock one that was open
  // to changes before.
  if (viewport->isLocked()) {
    viewport->setLocked(false);
    m_viewport = viewport->objectId();
  }
  // Closed at once, so that other code can open the viewport while the guard lives.
  viewport->close();
}

QvEdAutoSwichLockViewport::~QvEdAutoSwichLockViewport() {
  OdDbViewport* viewport = nullptr;
  if (m_viewport.isNull() || oddbOpenObjectAs(viewport, m_viewport, OdDb::kForWrite) != eOk)
    return;
  viewport->setLocked(true);
  viewport->close();
}

void tvPropagateActiveViewChanges(void*, OdDbDatabase*, bool, bool, bool, bool, const OdGePoint3d*) {
  ++propagated();
}

int qvhostPropagatedViewChanges() {
  return propagated();
}

void qvedUpdateDisplay() {}
