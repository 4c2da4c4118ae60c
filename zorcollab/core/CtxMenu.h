// The reference commands in the host's right-click menu of collaborative
// drawings: registered as the plug-in's default menu and as the menu of
// every entity; its entries run the loader's commands as menu macros.
#pragma once
#include "host/ContextMenu.h"
#include "oda/RxObject.h"
#include "win/Types.h"

class CCmdMenu;

class CCtxMenu : public OdEdUIContext, public OdRxObject {
public:
  // Loads sub-menu 9 of the command menus and registers the object with
  // the host under the application id.
  explicit CCtxMenu(const void* appId);
  // Takes the object out of the host's menus.
  ~CCtxMenu() override;

  void* getMenuContext(const OdRxClass* type, const OdDbObjectIdArray& selected) override;
  void onCommand(unsigned int id) override;
  void addRef() override {}
  void release() override {}

  // The loader command of a menu item, or null.
  static const wchar_t* commandOf(unsigned int id);

private:
  CCmdMenu* menu;
  HMENU menuHandle = nullptr;
};
