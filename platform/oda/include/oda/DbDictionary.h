// A dictionary of database objects by name; the named-objects dictionary
// of a database is one (with "ACAD_MLINESTYLE" among its entries). Names
// are looked up ignoring case.
#pragma once
#include <utility>
#include <vector>

#include "oda/DbObject.h"
#include "oda/OdString.h"

namespace OdRx {
// kDictCollated walks the entries in the order they were added,
// kDictSorted by name.
enum DictIterType { kDictCollated = 0, kDictSorted = 1 };
}  // namespace OdRx

// Walks a dictionary's entries as they were when it was made, passing over
// erased objects.
class QVODA_API OdDbDictionaryIterator {
public:
  explicit OdDbDictionaryIterator(std::vector<std::pair<OdString, OdDbObjectId>> entries);
  bool done() const { return m_position >= m_entries.size(); }
  bool next();
  OdString name() const { return done() ? OdString() : m_entries[m_position].first; }
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_entries[m_position].second; }
  // REQUIRES: the caller closes what it opens.
  OdResult getObject(OdDbObject*& object, OdDb::OpenMode mode = OdDb::kForRead) const;

private:
  void skipErased();

  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  size_t m_position = 0;
};

class QVODA_API OdDbDictionary : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbDictionary);

public:
  OdDbObjectId getAt(const OdString& name) const;
  // eKeyNotFound when there is no such entry, else the open's result.
  OdResult getAt(const OdString& name, OdDbObject*& object, OdDb::OpenMode mode) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  unsigned numEntries() const { return static_cast<unsigned>(m_entries.size()); }
  // Puts the object under the name, making it resident (and owned by the
  // dictionary) when it is in no database yet; the dictionary must be open
  // for write and resident. A new object is left open for write. Returns
  // the object's id, or the null id for an empty name.
  OdDbObjectId setAt(const OdString& name, OdDbObject* object);
  // Takes the entry out (the object stays, ownerless to the dictionary);
  // eKeyNotFound when there is none. The dictionary must be open for write.
  OdResult remove(const OdString& name, OdDbObjectId& id);
  // Files the entry under a new name; eKeyNotFound for an unknown old name,
  // eDuplicateKey when another entry has the new one (letter case ignored).
  OdResult setName(const OdString& oldName, const OdString& newName);
  // A key made from the text that no entry has yet: a path gives its file
  // name without the extension, characters not allowed in names are left
  // out, and a taken key gets "(n)" with the least free n from 1. Empty
  // when nothing usable is left or the key would be longer than maxLength.
  OdString suggestName(const OdString& text, int maxLength = 2049) const;
  // A new iterator that the caller deletes.
  OdDbDictionaryIterator* newIterator(OdRx::DictIterType type = OdRx::kDictCollated) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
};
