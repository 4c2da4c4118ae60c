/*
 * Maps names to object ids in a list that keeps the order of entry and compares names without
 * regard to case. An entry whose object is erased stays in the list and is filed, but look-ups and
 * iterators pass over it. setAt() brings a new object into the database with the dictionary as its
 * owner, and odDictionaryEntryName() goes the opposite way, from an object through its owner to
 * its name.
 */
#include "oda/DbDictionary.h"

#include <algorithm>
#include <memory>

#include "Builtin.h"
#include "DictionaryNames.h"
#include "oda/DbDatabase.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbRasterImageDef.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbDictionary, OdDbObject, odNewBuiltin<OdDbDictionary>, L"AcDbDictionary",
                           L"DICTIONARY")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbMlineStyle, OdDbObject, odNewBuiltin<OdDbMlineStyle>, L"AcDbMlineStyle", L"MLINESTYLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbRasterImageDef, OdDbObject, odNewBuiltin<OdDbRasterImageDef>, L"AcDbRasterImageDef",
                           L"IMAGEDEF")

OdDbDictionaryIterator::OdDbDictionaryIterator(std::vector<std::pair<OdString, OdDbObjectId>> entries)
    : m_entries(std::move(entries)) {
  // The iterator must not rest on an erased entry, not even at the start; with nothing else in the
  // list it is done at once.
  skipErased();
}

bool OdDbDictionaryIterator::next() {
  if (done())
    return false;
  ++m_position;
  skipErased();
  return !done();
}

void OdDbDictionaryIterator::skipErased() {
  while (!done() && m_entries[m_position].second.isErased())
    ++m_position;
}

OdResult OdDbDictionaryIterator::getObject(OdDbObject*& object, OdDb::OpenMode mode) const {
  return oddbOpenObject(object, objectId(), mode);
}

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const {
  for (const auto& entry : m_entries)
    if (entry.first.iCompare(name) == 0 && !entry.second.isErased())
      return entry.second;
  return OdDbObjectId();
}

OdResult OdDbDictionary::getAt(const OdString& name, OdDbObject*& object, OdDb::OpenMode mode) const {
  // Cleared first, so the caller holds null when the name is not found.
  object = nullptr;
  OdDbObjectId id = getAt(name);
  return id.isNull() ? eKeyNotFound : oddbOpenObject(object, id, mode);
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* object) {
  if (name.isEmpty() || !object || !database())
    return OdDbObjectId();
  assertWriteEnabled();
  // Only a new object gets this dictionary as its owner; one already in a database keeps the owner
  // it has.
  OdDbObjectId id = object->isDBRO() ? object->objectId() : database()->addOdDbObject(object, objectId());
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const auto& entry) { return entry.first.iCompare(name) == 0; });
  // The search also finds entries of erased objects, so a name that is used again keeps its place
  // and does not appear twice.
  if (it != m_entries.end())
    it->second = id;
  else
    m_entries.emplace_back(name, id);
  return id;
}

OdResult OdDbDictionary::remove(const OdString& name, OdDbObjectId& id) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const auto& entry) { return entry.first.iCompare(name) == 0; });
  if (it == m_entries.end())
    return eKeyNotFound;
  assertWriteEnabled();
  // Only the entry goes. The object is not erased, and its id is handed to the caller.
  id = it->second;
  m_entries.erase(it);
  return eOk;
}

OdResult OdDbDictionary::setName(const OdString& oldName, const OdString& newName) {
  if (newName.isEmpty())
    return eInvalidInput;
  auto named = [&](const OdString& name) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const auto& entry) { return entry.first.iCompare(name) == 0; });
  };
  auto it = named(oldName);
  if (it == m_entries.end())
    return eKeyNotFound;
  auto taken = named(newName);
  // Both searches meet at the same entry when just the case changes, as from "abc" to "ABC", and
  // that is allowed.
  if (taken != m_entries.end() && taken != it && !taken->second.isErased())
    return eDuplicateKey;
  assertWriteEnabled();
  // The name is set before the erase below, which would make this iterator invalid if its entry
  // came after the erased one.
  it->first = newName;
  // An erased object's entry under the new name gives way.
  if (taken != m_entries.end() && taken != it)
    m_entries.erase(taken);
  return eOk;
}

OdString OdDbDictionary::suggestName(const OdString& text, int maxLength) const {
  // Turns a path into a free key: "C:\plans\site.v2.dwg" becomes "site.v2", and "site.v2(1)" if
  // that is taken.
  std::wstring base = text.str();
  size_t folderEnd = base.find_last_of(L"/\\");
  if (folderEnd != std::wstring::npos)
    base.erase(0, folderEnd + 1);
  size_t dot = base.rfind(L'.');
  // A dot in first place is not an extension, so ".hidden" does not end up empty.
  if (dot != std::wstring::npos && dot > 0)
    base.erase(dot);
  static const std::wstring kNotInNames = L"<>/\\\":;?*|,=`";
  base.erase(std::remove_if(base.begin(), base.end(),
                            [](wchar_t c) { return c < 0x20 || c == 0x7f || kNotInNames.find(c) != std::wstring::npos; }),
             base.end());
  if (base.empty())
    return OdString();
  std::wstring key = base;
  for (int n = 1; has(OdString(key)); ++n)
    key = base + L"(" + std::to_wstring(n) + L")";
  // A key that is too long is refused and not cut, since the shorter one might be taken. A
  // negative limit means none.
  if (maxLength >= 0 && key.size() > static_cast<size_t>(maxLength))
    return OdString();
  return OdString(key);
}

OdDbDictionaryIterator* OdDbDictionary::newIterator(OdRx::DictIterType type) const {
  // The iterator gets its own copy, so later changes to the dictionary do not disturb it. The
  // caller must delete the iterator.
  auto entries = m_entries;
  if (type == OdRx::kDictSorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.iCompare(b.first) < 0; });
  return new OdDbDictionaryIterator(std::move(entries));
}

void OdDbDictionary::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrInt32(static_cast<int32_t>(m_entries.size()));
  for (const auto& entry : m_entries) {
    filer->wrString(entry.first);
    filer->wrSoftPointerId(entry.second);
  }
}

OdResult OdDbDictionary::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  int32_t count = filer->rdInt32();
  // Thrown before the list is cleared, so the entries held so far survive a bad count.
  if (count < 0)
    throw OdError(eFileError);
  m_entries.clear();
  for (int32_t i = 0; i < count; ++i) {
    // Read in a statement of its own, because the order in which arguments are evaluated is not
    // fixed and the id could be read first.
    OdString name = filer->rdString();
    m_entries.emplace_back(name, filer->rdSoftPointerId());
  }
  return eOk;
}

int OdDbMlineStyle::addElement(double offset, const OdCmColor& color, const OdDbObjectId& linetype) {
  assertWriteEnabled();
  // The three lists grow together, so the index returned fits each of them: the third element gets
  // 2.
  m_elementOffsets.push_back(offset);
  m_elementColors.push_back(color);
  m_elementLinetypes.push_back(linetype);
  return numElements() - 1;
}

ODDB_DEFINE_FILING(OdDbMlineStyle, OdDbObject, ODDB_MLINE_STYLE_FIELDS)
ODDB_DEFINE_FILING(OdDbRasterImageDef, OdDbObject, ODDB_RASTER_IMAGE_DEF_FIELDS)

OdString odDictionaryEntryName(const OdDbObject* object) {
  OdDbDictionary* dictionary = nullptr;
  if (!object || object->ownerId().isNull() ||
      oddbOpenObjectAs(dictionary, object->ownerId(), OdDb::kForRead) != eOk)
    return OdString();
  OdString found;
  // Erased entries are not visited, so an erased object has no name here.
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  for (; !entries->done(); entries->next())
    if (entries->objectId() == object->objectId()) {
      found = entries->name();
      // Leaves only the loop, so that the dictionary is still closed below.
      break;
    }
  dictionary->close();
  return found;
}
