/*
 * Implements menus as in-memory item lists, where an HMENU is simply the address of the CMenu that
 * created it. A shared set of live menus decides whether a handle is valid. An object either owns
 * its items (m_created) or is attached to the handle of another, and item access goes through
 * holder(), so an attached object reads and edits the creator's items. TrackPopupMenu draws
 * nothing itself: it asks a replaceable driver for the chosen command and then returns or posts
 * it.
 */
#include "mfc/Menu.h"

#include <mutex>
#include <set>

#include "mfc/App.h"
#include "mfc/ExtensionModule.h"
#include "res/MenuTemplate.h"

namespace {

struct MenuDrivers {
  std::mutex lock;
  qvmfc::MenuDriver driver;
  std::set<const CMenu*> live;
};

MenuDrivers& menus() {
  // Never deleted, so a CMenu with static lifetime can still take this lock in its destructor at
  // exit.
  static auto* instance = new MenuDrivers;
  return *instance;
}

HMENU handleOf(const CMenu* menu) {
  return reinterpret_cast<HMENU>(const_cast<CMenu*>(menu));
}

const QvResMenu* findMenu(UINT id) {
  if (const QvResMenu* found = qvresFindMenu(AfxGetResourceHandle(), id))
    return found;
  for (HINSTANCE module : AfxResourceChain())
    if (const QvResMenu* found = qvresFindMenu(module, id))
      return found;
  return nullptr;
}

}  // namespace

CMenu::~CMenu() {
  DestroyMenu();
}

CMenu* CMenu::holder() const {
  return FromHandle(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  std::lock_guard<std::mutex> guard(menus().lock);
  auto* object = reinterpret_cast<CMenu*>(menu);
  // The address is only looked up, not dereferenced, so a handle that is no longer live gives null
  // instead of a bad access.
  return menus().live.count(object) ? object : nullptr;
}

bool CMenu::CreatePopupMenu() {
  // Drops earlier items or an attachment first, since the handle is about to become this object's
  // own address.
  DestroyMenu();
  m_created = true;
  m_hMenu = handleOf(this);
  std::lock_guard<std::mutex> guard(menus().lock);
  menus().live.insert(this);
  return true;
}

bool CMenu::LoadMenu(UINT id) {
  // Looked up before anything is cleared, so an unknown id leaves the existing menu as it was.
  const QvResMenu* resource = findMenu(id);
  if (!resource)
    return false;
  // Builds the items of a menu (and its sub-menus) from the resource.
  std::function<void(CMenu&, const QvResMenuItem*, size_t)> fill = [&](CMenu& menu, const QvResMenuItem* items,
                                                                         size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const QvResMenuItem& item = items[i];
      if (item.flags & MF_POPUP) {
        auto popup = std::make_unique<CMenu>();
        // The popup has to be live before it is filled, because AppendMenu returns false for a
        // handle outside the live set. The same goes for the top menu below.
        popup->CreatePopupMenu();
        fill(*popup, item.items, item.count);
        menu.AppendMenu(item.flags, reinterpret_cast<UINT_PTR>(popup.get()), item.text);
        // Popups of every depth are owned by the menu being loaded, whose DestroyMenu frees them;
        // the items hold plain pointers. Each popup is a separate heap object, so growth of this
        // vector does not change its handle.
        m_ownedPopups.push_back(std::move(popup));
      } else {
        menu.AppendMenu(item.flags, item.id, item.text);
      }
    }
  };
  CreatePopupMenu();
  fill(*this, resource->items, resource->count);
  return true;
}

bool CMenu::DestroyMenu() {
  // An attached menu belongs to another object, so only the handle is dropped here and the items
  // stay.
  if (!m_created) {
    Detach();
    return false;
  }
  {
    // The lock must end before m_ownedPopups is cleared: each popup's destructor runs DestroyMenu
    // and takes the same mutex.
    std::lock_guard<std::mutex> guard(menus().lock);
    menus().live.erase(this);
  }
  m_items.clear();
  m_ownedPopups.clear();
  m_created = false;
  m_hMenu = nullptr;
  return true;
}

bool CMenu::Attach(HMENU menu) {
  if (m_hMenu || !FromHandle(menu))
    return false;
  m_hMenu = menu;
  return true;
}

HMENU CMenu::Detach() {
  if (m_created)
    return nullptr;
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text) {
  CMenu* target = holder();
  if (!target)
    return false;
  // With MF_POPUP the id argument carries a menu handle, which is a CMenu address here. Such an
  // item is stored with id 0, and the caller keeps ownership of the popup.
  const CMenu* popup = (flags & MF_POPUP) ? reinterpret_cast<const CMenu*>(id) : nullptr;
  target->m_items.push_back({flags, popup ? 0 : static_cast<UINT>(id), text ? text : L"", popup, false, nullptr});
  return true;
}

bool CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT) {
  CMenu* target = holder();
  bool found = false;
  if (target)
    for (Item& entry : target->m_items)
      if (!entry.popup && !(entry.flags & MF_SEPARATOR) && entry.id >= first && entry.id <= last) {
        entry.radioChecked = entry.id == item;
        found = found || entry.radioChecked;
      }
  return found;
}

bool CMenu::SetDefaultItem(UINT item, bool) {
  CMenu* target = holder();
  if (!target)
    return false;
  target->m_default = item;
  return true;
}

CMenu* CMenu::GetSubMenu(int position) const {
  const std::vector<Item>& list = items();
  if (position < 0 || static_cast<size_t>(position) >= list.size())
    return nullptr;
  return const_cast<CMenu*>(list[position].popup);
}

// Tells an empty menu (0) from a handle that is not live (-1), a difference items() hides by
// returning an empty list for both.
int CMenu::GetMenuItemCount() const {
  return holder() ? static_cast<int>(items().size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  const std::vector<Item>& list = items();
  if (position < 0 || static_cast<size_t>(position) >= list.size())
    return static_cast<UINT>(-1);
  const Item& item = list[position];
  return item.popup ? static_cast<UINT>(-1) : (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::indexOf(UINT item, UINT flags) const {
  const std::vector<Item>& list = items();
  for (size_t i = 0; i < list.size(); ++i) {
    const Item& entry = list[i];
    // By position every kind of item can match. By command, popups and separators are skipped, so
    // a search for id 0 does not hit them, and sub-menus are not searched.
    if ((flags & MF_BYPOSITION) ? i == item : !entry.popup && !(entry.flags & MF_SEPARATOR) && entry.id == item)
      return static_cast<int>(i);
  }
  return -1;
}

bool CMenu::SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap*, const CBitmap* checked) {
  const int at = indexOf(item, flags);
  if (at < 0)
    return false;
  holder()->m_items[static_cast<size_t>(at)].checkBitmap =
      checked ? static_cast<HBITMAP>(checked->GetSafeHandle()) : nullptr;
  return true;
}

bool CMenu::RemoveMenu(UINT item, UINT flags) {
  const int at = indexOf(item, flags);
  if (at < 0)
    return false;
  std::vector<Item>& list = holder()->m_items;
  list.erase(list.begin() + at);
  return true;
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
  const int at = indexOf(item, flags);
  if (at < 0)
    return static_cast<UINT>(-1);
  Item& entry = holder()->m_items[static_cast<size_t>(at)];
  const UINT previous = entry.flags & (MF_GRAYED | MF_DISABLED);
  // Both state bits are cleared and then copied from flags, so passing neither of them enables the
  // item. Its other flags stay.
  entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

bool CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR newId, const wchar_t* text) {
  const int at = indexOf(item, flags);
  if (at < 0)
    return false;
  Item& entry = holder()->m_items[static_cast<size_t>(at)];
  // MF_BYPOSITION only says how to find the item, so it is not stored. The other flags are
  // replaced as a whole, while the radio mark and check bitmap are kept.
  entry.flags = flags & ~MF_BYPOSITION;
  entry.popup = (flags & MF_POPUP) ? reinterpret_cast<const CMenu*>(newId) : nullptr;
  entry.id = entry.popup ? 0 : static_cast<UINT>(newId);
  entry.text = text ? text : L"";
  return true;
}

const std::vector<CMenu::Item>& CMenu::items() const {
  static const std::vector<Item> none;
  CMenu* target = holder();
  return target ? target->m_items : none;
}

UINT CMenu::defaultItem() const {
  CMenu* target = holder();
  return target ? target->m_default : 0;
}

UINT CMenu::TrackPopupMenu(UINT flags, int, int, CWnd* owner) {
  qvmfc::MenuDriver driver;
  {
    std::lock_guard<std::mutex> guard(menus().lock);
    // Copied out so that the driver runs without the lock. FromHandle takes the same mutex, so a
    // driver that looked into the menu would otherwise deadlock.
    driver = menus().driver;
  }
  CMenu* target = holder();
  UINT chosen = driver && target ? driver(*target) : 0;
  // A grayed or disabled choice counts as none. A nonzero choice implies that target exists, so it
  // needs no second check.
  const int at = chosen ? target->indexOf(chosen, MF_BYCOMMAND) : -1;
  if (at >= 0 && (target->m_items[static_cast<size_t>(at)].flags & (MF_GRAYED | MF_DISABLED)))
    chosen = 0;
  if (flags & TPM_RETURNCMD)
    return chosen;
  if (chosen == 0 || !owner)
    return 0;
  // Posted rather than sent, so this call returns before the owner handles the command. The 1
  // below reports a choice, not the command id.
  owner->PostMessage(WM_COMMAND, chosen, 0);
  return 1;
}

namespace qvmfc {

void setMenuDriver(MenuDriver driver) {
  std::lock_guard<std::mutex> guard(menus().lock);
  menus().driver = std::move(driver);
}

}  // namespace qvmfc
