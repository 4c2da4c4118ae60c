/*
 * Keeps services in a map by name, and gives two of them bodies that append each call to a list,
 * drawn or calls, instead of drawing or changing anything else.
 */
#include "host/Services.h"

#include "host/DimAssoc.h"

void CTvSlide::drawLibrarySlide(const wchar_t* library, const wchar_t* slide, HDC, const int* rect) {
  drawn.push_back({library ? library : L"", slide ? slide : L"", {rect[0], rect[1], rect[2], rect[3]}});
}

void CTvSlide::drawSlideFile(const wchar_t* path, HDC, const int* rect) {
  drawn.push_back({L"", path ? path : L"", {rect[0], rect[1], rect[2], rect[3]}});
}

// The registry keeps its share of the service, so the bare pointer holds good until add replaces
// or removes that name.
CTvService* CTvServiceRegistry::lookup(const wchar_t* name) const {
  auto found = m_services.find(name ? name : L"");
  return found == m_services.end() ? nullptr : found->second.get();
}

void CTvServiceRegistry::add(const std::wstring& name, std::shared_ptr<CTvService> service) {
  // A null service removes the name, so lookup then returns null for it.
  if (service)
    m_services[name] = std::move(service);
  else
    m_services.erase(name);
}

void CTvDimAssoc::recordPoints(SDimAssocPointRefArray& records, int lineIndex, int bit, int kind) {
  calls.push_back({1, OdDbObjectId(), lineIndex, bit, kind, records.size(), false});
}

void CTvDimAssoc::attachPoints(const OdDbObjectId& entity, int kind, SDimAssocPointRefArray& records, bool erase) {
  calls.push_back({2, entity, -1, 0, kind, records.size(), erase});
}
