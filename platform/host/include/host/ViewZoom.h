// Zooming the current view to a box, as commands do to show what they
// found, with the host's guard for locked viewports and its notice that
// the active view changed.
#pragma once
#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"

class OdDbDatabase;

// The current view fitted to the world box at the screen's aspect ratio.
// RTERROR without a drawing.
QVHOST_API int qvhostZoomToBox(const OdGePoint3d& minimum, const OdGePoint3d& maximum);

// While it lives (with unlock set), the current layout viewport's view is
// unlocked so that it can follow a zoom; its lock comes back after.
class QVHOST_API QvEdAutoSwichLockViewport {
public:
  explicit QvEdAutoSwichLockViewport(bool unlock);
  ~QvEdAutoSwichLockViewport();
  QvEdAutoSwichLockViewport(const QvEdAutoSwichLockViewport&) = delete;
  QvEdAutoSwichLockViewport& operator=(const QvEdAutoSwichLockViewport&) = delete;

private:
  OdDbObjectId m_viewport;
};

// Tells the drawing that the active view changed (headless: counted, see
// qvhostPropagatedViewChanges). The surface and the flags are not used.
QVHOST_API void tvPropagateActiveViewChanges(void* surface, OdDbDatabase* database, bool forceRegen, bool a,
                                             bool b, bool c, const OdGePoint3d* point);
QVHOST_API int qvhostPropagatedViewChanges();
// Brings the drawing window up to date (headless: nothing to draw).
QVHOST_API void qvedUpdateDisplay();
