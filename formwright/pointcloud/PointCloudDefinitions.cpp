/*
 * Looks up a point-cloud definition by comparing source paths and adds one to the drawing's
 * dictionary when none matches. The manager class notes the existing entries in loadDefinitions(),
 * learns of used ones through addDefinition(), and erases the others when it is destroyed.
 * loadDefinitions() therefore has to run before a definition is made: without its list, the
 * destructor also erases old entries that addDefinition() never recorded.
 */
#include "pointcloud/PointCloudDefinitions.h"

#include <memory>

#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/OdError.h"
#include "pointcloud/DbPointCloudDefEx.h"
#include "pointcloud/DbPointCloudEx.h"

namespace {

constexpr int kDone = 5100;
constexpr int kFailed = -5001;

OdDbDatabase* currentDrawing() { return oddbHostApplicationServices()->workingDatabase(); }

}  // namespace

OdDbObjectId currentPointCloudDictionary() {
  OdDbDatabase* drawing = currentDrawing();
  return drawing ? OdDbPointCloudDefEx::createPointCloudExDictionary(drawing) : OdDbObjectId();
}

int CTvPointCloudAttachBase::resolveDefinition(const OdString& path, OdDbObjectId* id) {
  m_sourcePath = path;
  if (!currentDrawing())
    return kFailed;
  const OdDbObjectId dictionaryId = currentPointCloudDictionary();
  if (dictionaryId.isNull())
    return kFailed;
  return findOrCreateDefinition(dictionaryId, id) ? kDone : kFailed;
}

bool CTvPointCloudAttachBase::findOrCreateDefinition(const OdDbObjectId& dictionaryId, OdDbObjectId* id) {
  OdDbDictionary* dictionary = nullptr;
  if (oddbOpenObjectAs(dictionary, dictionaryId, OdDb::kForRead) != eOk)
    return false;
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  for (; !entries->done(); entries->next()) {
    OdDbPointCloudDefEx* definition = nullptr;
    if (oddbOpenObjectAs(definition, entries->objectId(), OdDb::kForRead) != eOk)
      continue;
    // The paths are compared as text, so scan.rcp and C:\scans\scan.rcp get separate definitions
    // even when they name one file.
    const bool same = definition->sourceFileName() == m_sourcePath;
    definition->close();
    if (same) {
      if (id)
        *id = entries->objectId();
      m_created = false;
      dictionary->close();
      return true;
    }
  }
  // Write access is asked for only now that an entry must be added, so finding an existing
  // definition needs no more than read access. A failed upgrade leaves the dictionary open for
  // read, hence the close.
  if (dictionary->upgradeOpen() != eOk) {
    dictionary->close();
    return false;
  }
  const OdString key = dictionary->suggestName(m_sourcePath, 2049);
  if (!key.isEmpty()) {
    auto* definition = new OdDbPointCloudDefEx;
    // Once in the dictionary the definition belongs to the drawing, so it is closed below and not
    // deleted.
    const OdDbObjectId made = dictionary->setAt(key, definition);
    definition->setSourceFileName(m_sourcePath);
    definition->close();
    if (id)
      *id = made;
    m_created = true;
    m_createdName = key;
  }
  dictionary->close();
  return true;
}

CPointCloudDefExManager::~CPointCloudDefExManager() { purgeUnusedDefinitions(); }

void CPointCloudDefExManager::loadDefinitions() {
  OdDbDictionary* dictionary = nullptr;
  if (oddbOpenObjectAs(dictionary, currentPointCloudDictionary(), OdDb::kForRead) != eOk)
    return;
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  dictionary->close();
  for (; !entries->done(); entries->next()) {
    m_existing.insert(entries->name());
    addDefinition(entries->objectId(), entries->name());
  }
}

void CPointCloudDefExManager::addDefinition(const OdDbObjectId& id, const OdString& name) {
  OdDbPointCloudDefEx* definition = nullptr;
  if (oddbOpenObjectAs(definition, id, OdDb::kForRead) != eOk)
    return;
  const OdString source = definition->sourceFileName();
  definition->close();
  // emplace() keeps the first record of a name; a second call for the same name changes nothing.
  m_definitions.emplace(name, PointCloudDefInfo{id, name, source, true});
}

void CPointCloudDefExManager::purgeUnusedDefinitions() {
  OdDbDictionary* dictionary = nullptr;
  if (oddbOpenObjectAs(dictionary, currentPointCloudDictionary(), OdDb::kForWrite) != eOk)
    return;
  std::unique_ptr<OdDbDictionaryIterator> entries(dictionary->newIterator());
  for (; !entries->done(); entries->next()) {
    const OdString name = entries->name();
    auto record = m_definitions.find(name);
    // With A there at the start, B and C made since and only B passed to addDefinition(), A and B
    // stay and C goes.
    if ((record != m_definitions.end() && record->second.inUse) || m_existing.count(name))
      continue;
    OdDbObjectId removed;
    if (dictionary->remove(name, removed) != eOk)
      continue;
    // remove() only takes the entry out of the dictionary; the object itself stays in the drawing
    // until it is erased here.
    OdDbObject* definition = nullptr;
    if (oddbOpenObject(definition, removed, OdDb::kForWrite) == eOk) {
      definition->erase();
      definition->close();
    }
  }
  dictionary->close();
}

OdResult openPointCloudEx(OdDbPointCloudEx*& cloud, const OdDbObjectId& id) {
  cloud = nullptr;
  if (id.isNull())
    return eNullObjectId;
  try {
    OdDbObject* object = nullptr;
    const OdResult result = oddbOpenObject(object, id, OdDb::kForRead);
    if (result != eOk)
      return result;
    cloud = odrxCast<OdDbPointCloudEx>(object);
    // The object is open at this point and the caller gets no pointer to it, so it has to be
    // closed here.
    if (!cloud) {
      object->close();
      return eNotThatKindOfClass;
    }
    return eOk;
  } catch (const OdError& error) {
    return error.code();
  }
}
