/*
 * Stores a source path and a list of reactor ids, and answers questions about the scans behind
 * that path from a snapshot loaded on demand. The first query goes through scans(), which reads
 * the files and keeps the result in m_scans; later queries reuse it until the path is set again or
 * the fields are read in. A source that cannot be read gives a snapshot without usable scans
 * instead of an error, so the queries report it by 0, -1 or eInvalidInput.
 */
#include "pointcloud/DbPointCloudDefEx.h"

#include <algorithm>

#include "ModuleClass.h"
#include "PointCloudScans.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "pointcloud/DbPointCloudEx.h"
#include "win/Text.h"

QV_POINTCLOUD_CLASS(OdDbPointCloudDefEx, OdDbObject, L"AcDbPointCloudDefEx", L"POINTCLOUDDEF_EX")

const wchar_t* OdDbPointCloudDefEx::kDictionaryName = L"ACAD_POINTCLOUD_EX_DICT";

OdDbObjectId OdDbPointCloudDefEx::createPointCloudExDictionary(OdDbDatabase* database) {
  if (!database)
    return OdDbObjectId();
  OdDbDictionary* named = nullptr;
  if (database->getNamedObjectsDictionary(named, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = named->getAt(kDictionaryName);
  // The named dictionary is open for read and is upgraded only when the entry is missing, so a
  // lookup of an existing one needs no write access.
  if (id.isNull() && named->upgradeOpen() == eOk) {
    auto* definitions = new OdDbDictionary;
    id = named->setAt(kDictionaryName, definitions);
    // A null id means the dictionary was not taken over, so it is still ours to delete; once it
    // has an owner it is only closed.
    if (id.isNull())
      delete definitions;
    else
      definitions->close();
  }
  named->close();
  return id;
}

OdDbDictionary* OdDbPointCloudDefEx::getPointCloudExDictionary(const OdDbPointCloudDefEx* definition) {
  OdDbDictionary* dictionary = nullptr;
  // The dictionary is handed back open for read, so the caller has to close it.
  if (!definition || oddbOpenObjectAs(dictionary, definition->ownerId(), OdDb::kForRead) != eOk)
    return nullptr;
  return dictionary;
}

OdDbPointCloudDefEx::OdDbPointCloudDefEx() = default;
OdDbPointCloudDefEx::~OdDbPointCloudDefEx() = default;

void OdDbPointCloudDefEx::setSourceFileName(const OdString& path) {
  assertWriteEnabled();
  m_sourceFileName = path;
  m_scans.reset();
}

const QvPointCloudScans& OdDbPointCloudDefEx::scans() const {
  // A failed load is cached too: a file that appears later is not noticed until the path is set
  // again.
  if (!m_scans)
    m_scans = std::make_shared<QvPointCloudScans>(qvLoadPointCloudScans(qvwin::localPath(m_sourceFileName.str())));
  return *m_scans;
}

int OdDbPointCloudDefEx::totalScansCount() const { return scans().listed; }

void OdDbPointCloudDefEx::getAllRcsFilePaths(std::vector<OdString>& paths) const {
  paths.clear();
  for (const std::string& path : scans().usablePaths)
    paths.emplace_back(qvwin::wide(path));
}

OdResult OdDbPointCloudDefEx::extents(OdGeExtents3d& extents) const {
  if (scans().usable.empty())
    return eInvalidInput;
  extents = scans().extents;
  return eOk;
}

double OdDbPointCloudDefEx::defaultLength() const {
  const OdGeExtents3d& box = scans().extents;
  // The box has no valid extents while no usable scan has added a point, and the size is then 0.
  return box.isValidExtents() ? box.maxPoint().x - box.minPoint().x : 0;
}

double OdDbPointCloudDefEx::defaultWidth() const {
  const OdGeExtents3d& box = scans().extents;
  return box.isValidExtents() ? box.maxPoint().y - box.minPoint().y : 0;
}

double OdDbPointCloudDefEx::defaultHeight() const {
  const OdGeExtents3d& box = scans().extents;
  return box.isValidExtents() ? box.maxPoint().z - box.minPoint().z : 0;
}

uint64_t OdDbPointCloudDefEx::totalPointsCount() const { return scans().points; }

int OdDbPointCloudDefEx::hasProperty(int property) const {
  // Three answers: -1 for a number outside 1 to 5 or when no scan is usable, 1 as soon as one scan
  // carries the property, else 0. Property 3 on usable scans gives 0, since scans never report
  // normals.
  if (property < 1 || property > 5 || scans().usable.empty())
    return -1;
  for (const QvLasScan& scan : scans().usable)
    if (scan.hasProperty(static_cast<QvPointCloudProperty>(property)) == 1)
      return 1;
  return 0;
}

OdResult OdDbPointCloudDefEx::getPointCloudFileTransform(const OdDbPointCloudEx* cloud,
                                                          OdGeMatrix3d& transform) const {
  // The cloud must refer to this definition, but that is compared only once the definition is in a
  // database.
  if (!cloud || (isDBRO() && cloud->pointCloudDefExId() != objectId()))
    return eInvalidInput;
  transform = scans().fileTransform;
  return eOk;
}

void OdDbPointCloudDefEx::addPersistentReactor(const OdDbObjectId& reactorId) {
  // Null and duplicate ids are dropped before write access is asserted, so such a call is harmless
  // on an object open for read.
  if (reactorId.isNull() || std::find(m_reactors.begin(), m_reactors.end(), reactorId) != m_reactors.end())
    return;
  assertWriteEnabled();
  m_reactors.push_back(reactorId);
}

void OdDbPointCloudDefEx::removePersistentReactor(const OdDbObjectId& reactorId) {
  auto it = std::find(m_reactors.begin(), m_reactors.end(), reactorId);
  if (it == m_reactors.end())
    return;
  assertWriteEnabled();
  m_reactors.erase(it);
}

void OdDbPointCloudDefEx::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  // The order here is the stream's layout: path, count, then that many ids. dwgInFields reads them
  // in the same order, so both must change together.
  filer->wrString(m_sourceFileName);
  filer->wrInt32(static_cast<int32_t>(m_reactors.size()));
  for (const OdDbObjectId& id : m_reactors)
    filer->wrSoftPointerId(id);
}

OdResult OdDbPointCloudDefEx::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_sourceFileName = filer->rdString();
  // The old snapshot belongs to the previous path.
  m_scans.reset();
  const int32_t count = filer->rdInt32();
  if (count < 0)
    return eFileError;
  m_reactors.clear();
  for (int32_t i = 0; i < count; ++i)
    m_reactors.push_back(filer->rdSoftPointerId());
  return eOk;
}
