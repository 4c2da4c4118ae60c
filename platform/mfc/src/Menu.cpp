#include "mfc/Menu.h"

#include <mutex>

namespace {

struct MenuDrivers {
  std::mutex lock;
  qvmfc::MenuDriver driver;
};

MenuDrivers& menuDrivers() {
  static auto* instance = new MenuDrivers;
  return *instance;
}

}  // namespace

bool CMenu::CreatePopupMenu() {
  m_items.clear();
  m_default = 0;
  m_created = true;
  return true;
}

bool CMenu::DestroyMenu() {
  const bool existed = m_created;
  m_items.clear();
  m_created = false;
  return existed;
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text) {
  if (!m_created)
    return false;
  const CMenu* popup = (flags & MF_POPUP) ? reinterpret_cast<const CMenu*>(id) : nullptr;
  m_items.push_back({flags, popup ? 0 : static_cast<UINT>(id), text ? text : L"", popup, false});
  return true;
}

bool CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT) {
  bool found = false;
  for (Item& entry : m_items)
    if (!entry.popup && !(entry.flags & MF_SEPARATOR) && entry.id >= first && entry.id <= last) {
      entry.radioChecked = entry.id == item;
      found = found || entry.radioChecked;
    }
  return found;
}

bool CMenu::SetDefaultItem(UINT item, bool) {
  m_default = item;
  return true;
}

bool CMenu::TrackPopupMenu(UINT, int, int, CWnd* owner) {
  qvmfc::MenuDriver driver;
  {
    std::lock_guard<std::mutex> guard(menuDrivers().lock);
    driver = menuDrivers().driver;
  }
  const UINT chosen = driver ? driver(*this) : 0;
  if (chosen == 0 || !owner)
    return false;
  owner->PostMessage(WM_COMMAND, chosen, 0);
  return true;
}

namespace qvmfc {

void setMenuDriver(MenuDriver driver) {
  std::lock_guard<std::mutex> guard(menuDrivers().lock);
  menuDrivers().driver = std::move(driver);
}

}  // namespace qvmfc
