// Dictionary of run-time objects by text key.
#pragma once
#include <map>

#include "oda/OdString.h"
#include "oda/RxObject.h"

class QVODA_API OdRxDictionary : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdRxDictionary);

public:
  OdRxObjectPtr getAt(const OdString& key) const;
  // Returns the object that the key held before, or null.
  OdRxObjectPtr putAt(const OdString& key, OdRxObject* object);
  // Returns the removed object, or null when the key was absent.
  OdRxObjectPtr remove(const OdString& key);
  bool has(const OdString& key) const { return m_entries.count(key) != 0; }
  unsigned numEntries() const { return static_cast<unsigned>(m_entries.size()); }

private:
  std::map<OdString, OdRxObjectPtr> m_entries;
};
typedef OdSmartPtr<OdRxDictionary> OdRxDictionaryPtr;

QVODA_API OdRxDictionaryPtr odrxCreateRxDictionary();
