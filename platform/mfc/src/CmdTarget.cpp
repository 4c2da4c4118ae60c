/*
 * Finds handlers in message maps. FindEntry starts at the object's most derived map and follows
 * the base links to the root map here, whose table is just the terminator; OnCmdMsg calls what it
 * finds.
 */
#include "mfc/MessageMap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
      if (entry->nMessage != message)
        continue;
      // Ids match inclusively: nID 10 with nLastID 12 takes 12, not 13.
      if ((message == WM_COMMAND || message == WM_NOTIFY) &&
          (entry->nCode != code || id < entry->nID || id > entry->nLastID))
        continue;
      if ((message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) && entry->nCode != code)
        continue;
      // The first match wins, so derived entries hide base ones.
      return entry;
    }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, code, id);
  if (!entry)
    return false;
  entry->pfn(this, 0, 0);
  return true;
}
