// The host's right-click menus that modules extend: a module registers a
// context (OdEdUIContext) as its default menu (shown when nothing is
// selected) or as the menu of a class of objects (shown when the
// pick-first set holds such objects, classes derived from it included).
// When the menu opens, each context is asked for its menu; the user's
// choice (the menu driver's, mfc/Menu.h) goes back to the context that
// gave the chosen item.
#pragma once
#include <vector>

#include "host/Export.h"
#include "oda/DbObjectId.h"

class OdRxClass;

class QVHOST_API OdEdUIContext {
public:
  virtual ~OdEdUIContext() = default;
  // The address of the menu handle (HMENU) to show for these objects, or
  // null for no entries.
  virtual void* getMenuContext(const OdRxClass* type, const OdDbObjectIdArray& selected) = 0;
  virtual void onCommand(unsigned int id) = 0;
};

// False for a null context or one registered already for the same use.
QVHOST_API bool qvedAddDefaultContextMenu(OdEdUIContext* context, const void* appId, const wchar_t* title);
QVHOST_API bool qvedRemoveDefaultContextMenu(OdEdUIContext* context);
QVHOST_API bool qvedAddObjectContextMenu(const OdRxClass* type, OdEdUIContext* context, const void* appId);
QVHOST_API bool qvedRemoveObjectContextMenu(const OdRxClass* type, OdEdUIContext* context);

struct QvHostContextMenu {
  OdEdUIContext* context;
  const OdRxClass* type;  // null for a default menu
  const void* appId;
};
// What is registered, in registration order.
QVHOST_API std::vector<QvHostContextMenu> qvhostContextMenus();

// A right click in the drawing: the menus of the registered contexts for
// the pick-first set (or the default ones when it is empty) are offered in
// turn to the menu driver; the first choice goes to its context. True when
// an item was chosen.
QVHOST_API bool qvhostShowContextMenu();
