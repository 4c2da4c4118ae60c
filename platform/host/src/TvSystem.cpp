/*
 * Provides one process-wide object that registers the slide and dimension services, gives out
 * product names, numbers option pages and stores named integers. The methods that read or write
 * the page numbers and integers take m_lock for the whole call.
 */
#include "host/TvSystem.h"

#include "host/DimAssoc.h"
#include "host/Host.h"
#include "host/TabDialog.h"
#include "oda/OdString.h"

namespace {

std::wstring folded(const wchar_t* text) {
  return OdString(text ? text : L"").makeUpper().str();
}

}  // namespace

CTvSystem::CTvSystem() {
  m_services.add(L"CTvSlide", std::make_shared<CTvSlide>());
  m_services.add(L"CTvDimAssoc", std::make_shared<CTvDimAssoc>());
  m_hostValues[L"option pages number"] = CQvOptionsDialog::kHostPageCount;
}

CTvSystem* CTvSystem::instance() {
  static CTvSystem system;
  return &system;
}

const wchar_t* CTvSystem::productName() const {
  return L"OrbelCAD";
}

const wchar_t* CTvSystem::productTitle() const {
  return L"OrbelCAD ";
}

const wchar_t* CTvSystem::productKey() const {
  return qvrxProductKey();
}

int CTvSystem::optionsPageIndex(const wchar_t* dialogName, const wchar_t* moduleName) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The separator ends the dialog's name, so the prefix count below does not take OPTIONS for OPT.
  const std::wstring dialog = folded(dialogName) + L"|";
  auto found = m_pageIndexes.find(dialog + folded(moduleName));
  if (found != m_pageIndexes.end())
    return found->second;
  // The next index is the number of modules already listed for this dialog: the first gets 0, the
  // second 1, and asking again for the first returns 0 from the map.
  int next = 0;
  for (const auto& entry : m_pageIndexes)
    if (entry.first.compare(0, dialog.size(), dialog) == 0)
      ++next;
  m_pageIndexes[dialog + folded(moduleName)] = next;
  return next;
}

bool CTvSystem::hostValue(const wchar_t* name, int& value) const {
  std::lock_guard<std::mutex> guard(m_lock);
  // Unlike the page keys, these names are matched with their case; a missing one leaves value
  // untouched.
  auto found = m_hostValues.find(name ? name : L"");
  if (found == m_hostValues.end())
    return false;
  value = found->second;
  return true;
}

void CTvSystem::setHostValue(const wchar_t* name, int value) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_hostValues[name ? name : L""] = value;
}

void CTvSystem::clearHostValue(const wchar_t* name) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_hostValues.erase(name ? name : L"");
}
