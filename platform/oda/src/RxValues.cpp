/*
 * Implements the lookups and changes of a dictionary keyed by string; a missing key gives a null
 * pointer, and a replaced or removed object is handed back.
 */
#include "Builtin.h"
#include "oda/RxDictionary.h"
#include "oda/RxVariant.h"

ODRX_BUILTIN_MEMBERS(OdRxVariant, OdRxObject, nullptr)
ODRX_BUILTIN_MEMBERS(OdRxDictionary, OdRxObject, nullptr)

OdRxObjectPtr OdRxDictionary::getAt(const OdString& key) const {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? OdRxObjectPtr() : it->second;
}

OdRxObjectPtr OdRxDictionary::putAt(const OdString& key, OdRxObject* object) {
  // emplace leaves an existing key alone, so the old entry must go first.
  OdRxObjectPtr previous = remove(key);
  m_entries.emplace(key, OdRxObjectPtr(object));
  return previous;
}

OdRxObjectPtr OdRxDictionary::remove(const OdString& key) {
  auto it = m_entries.find(key);
  if (it == m_entries.end())
    return OdRxObjectPtr();
  OdRxObjectPtr removed = it->second;
  m_entries.erase(it);
  return removed;
}

OdRxDictionaryPtr odrxCreateRxDictionary() {
  return OdRxObjectImpl<OdRxDictionary>::createObject();
}
