/*
 * Keeps the registered context menus and shows those that fit the current pick-first selection. A
 * null type marks a default menu, for when nothing is selected; any other type marks a menu for
 * objects of that class. Menus are offered in order of registration until the user chooses a
 * command, which goes back to the context that supplied the menu.
 */
#include "host/ContextMenu.h"

#include <algorithm>

#include "host/EntityName.h"
#include "host/Selection.h"
#include "mfc/Menu.h"
#include "oda/OdArray.h"
#include "oda/RxClass.h"

namespace {

std::vector<QvHostContextMenu>& registered() {
  static std::vector<QvHostContextMenu> menus;
  return menus;
}

bool add(const OdRxClass* type, OdEdUIContext* context, const void* appId) {
  auto& menus = registered();
  // Context and type together identify a menu, so one context may serve several types. appId is
  // stored but not compared.
  if (!context || std::any_of(menus.begin(), menus.end(), [&](const QvHostContextMenu& menu) {
        return menu.context == context && menu.type == type;
      }))
    return false;
  menus.push_back({context, type, appId});
  return true;
}

bool remove(const OdRxClass* type, OdEdUIContext* context) {
  auto& menus = registered();
  auto it = std::find_if(menus.begin(), menus.end(), [&](const QvHostContextMenu& menu) {
    return menu.context == context && menu.type == type;
  });
  if (it == menus.end())
    return false;
  menus.erase(it);
  return true;
}

OdDbObjectIdArray pickFirstSet() {
  OdDbObjectIdArray ids;
  ads_name set{0, 0};
  int32_t length = 0;
  // The "I" mode asks for the objects selected before the command; with none, the array stays
  // empty.
  if (qvedSSGet(L"I", nullptr, nullptr, nullptr, set) != RTNORM || qvedSSLength(set, &length) != RTNORM)
    return ids;
  for (int32_t i = 0; i < length; ++i) {
    ads_name entity;
    OdDbObjectId id;
    // An entity whose name or id can't be had is left out and the rest are kept.
    if (qvedSSName(set, i, entity) == RTNORM && oddbGetObjectId(id, entity) == eOk)
      ids.push_back(id);
  }
  qvedSSFree(set);
  return ids;
}

}  // namespace

bool qvedAddDefaultContextMenu(OdEdUIContext* context, const void* appId, const wchar_t*) {
  return add(nullptr, context, appId);
}

bool qvedRemoveDefaultContextMenu(OdEdUIContext* context) {
  return remove(nullptr, context);
}

bool qvedAddObjectContextMenu(const OdRxClass* type, OdEdUIContext* context, const void* appId) {
  // A null type must stop here, or add would register a default menu.
  return type && add(type, context, appId);
}

bool qvedRemoveObjectContextMenu(const OdRxClass* type, OdEdUIContext* context) {
  return remove(type, context);
}

std::vector<QvHostContextMenu> qvhostContextMenus() {
  return registered();
}

bool qvhostShowContextMenu() {
  OdDbObjectIdArray selected = pickFirstSet();
  const OdRxClass* picked = nullptr;
  // The first object alone decides which menus fit, though the context is given the whole
  // selection.
  if (!selected.empty())
    picked = selected[0].objectClass();
  // A copy, so a context may add or remove menus from its callbacks without upsetting the loop.
  std::vector<QvHostContextMenu> menus = registered();
  for (const QvHostContextMenu& menu : menus) {
    bool fits = menu.type ? picked && picked->isDerivedFrom(menu.type) : selected.empty();
    if (!fits)
      continue;
    // The context returns a pointer to an HMENU, not the handle itself, hence the dereference
    // below.
    auto* handle = static_cast<HMENU*>(menu.context->getMenuContext(picked, selected));
    CMenu* shown = handle ? CMenu::FromHandle(*handle) : nullptr;
    if (!shown)
      continue;
    // With TPM_RETURNCMD the call returns the chosen command's id, or 0 if the menu was dismissed,
    // and then the next fitting menu is tried.
    UINT chosen = shown->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 0, 0, nullptr);
    if (chosen) {
      menu.context->onCommand(chosen);
      return true;
    }
  }
  return false;
}
