/*
 * Offers the reference commands on right-click and turns a chosen item into a menu macro. The
 * constructor loads the menu before registering the object, and the host then asks getMenuContext
 * for the menu and passes the chosen id to onCommand.
 */
#include "core/CtxMenu.h"

#include <string>

#include "core/Collab.h"
#include "core/ResText.h"
#include "dwx/WorkArea.h"
#include "explorer/CmdMenu.h"
#include "host/Applications.h"
#include "oda/DbEntity.h"

namespace {

const struct {
  unsigned int id;
  const wchar_t* command;
} kItems[] = {
    {5436, L"GLAYER"}, {5437, L"GMOVE"}, {5438, L"GCOPY"},   {5439, L"GMIRROR"},
    {5440, L"GCLIP"},  {5441, L"GSCALE"}, {5464, L"GCOPYTC"}, {5465, L"GERASE"},
};

const int kReferenceSubMenu = 9;

}  // namespace

CCtxMenu::CCtxMenu(const void* appId) : menu(new CCmdMenu) {
  menu->load(kReferenceSubMenu);
  const std::wstring title = zorcollab::resText(3030, L"引用图编辑");
  qvedAddDefaultContextMenu(this, appId, title.c_str());
  qvedAddObjectContextMenu(OdDbEntity::desc(), this, appId);
}

// Unregisters first, so the host no longer refers to the object when its menu is deleted.
CCtxMenu::~CCtxMenu() {
  qvedRemoveObjectContextMenu(OdDbEntity::desc(), this);
  qvedRemoveDefaultContextMenu(this);
  delete menu;
}

void* CCtxMenu::getMenuContext(const OdRxClass*, const OdDbObjectIdArray&) {
  CWorkArea* workArea = theCollab().workArea;
  if (!workArea || !workArea->currentDomainMgr())
    return nullptr;
  menuHandle = menu ? menu->GetSafeHmenu() : nullptr;
  // The host expects the address of a menu handle, so the handle lives in a member that outlasts
  // this call.
  return &menuHandle;
}

const wchar_t* CCtxMenu::commandOf(unsigned int id) {
  for (const auto& item : kItems)
    if (item.id == id)
      return item.command;
  return nullptr;
}

void CCtxMenu::onCommand(unsigned int id) {
  // Item 5437 runs "^C^C^P_GMOVE", which cancels a running command first; an unknown id runs
  // nothing.
  if (const wchar_t* command = commandOf(id))
    qvedMenuMacro((std::wstring(L"^C^C^P_") + command).c_str(), 0);
}
