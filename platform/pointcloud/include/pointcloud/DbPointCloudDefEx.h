// The definition of a point cloud: the scan (".rcs") or project (".rcp")
// file its clouds show. Definitions live in a dictionary of their own under
// the named-objects dictionary; clouds refer to them by id. What the file
// holds (scans, counts, extents, properties) is read from it when first
// asked and kept until the source path changes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "oda/DbObject.h"
#include "oda/GeExtents3d.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdString.h"
#include "pointcloud/Export.h"

class OdDbDatabase;
class OdDbDictionary;
class OdDbPointCloudEx;
struct QvPointCloudScans;

class QVPOINTCLOUD_API OdDbPointCloudDefEx : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbPointCloudDefEx);

public:
  // The key of the definitions' dictionary in the named-objects dictionary.
  static const wchar_t* kDictionaryName;

  // The definitions' dictionary of the drawing, made when missing; the null
  // id when it can be neither found nor made.
  static OdDbObjectId createPointCloudExDictionary(OdDbDatabase* database);
  // The dictionary holding the definition, opened for read (the caller
  // closes it); null when the definition is in none.
  static OdDbDictionary* getPointCloudExDictionary(const OdDbPointCloudDefEx* definition);

  OdDbPointCloudDefEx();
  ~OdDbPointCloudDefEx() override;

  // Kept as given; clouds reuse a definition whose path is the same, code
  // unit by code unit.
  void setSourceFileName(const OdString& path);
  OdString sourceFileName() const { return m_sourceFileName; }

  // How many scans the file lists: 1 for a scan file, the project's lines
  // for a project; 0 when the file cannot be read.
  int totalScansCount() const;
  // The usable scan files, in project order; fewer than the count when some
  // are missing or unusable, none when the file is unusable.
  void getAllRcsFilePaths(std::vector<OdString>& paths) const;
  // Of the usable scans, in the file's own coordinates; eInvalidInput when
  // there is none.
  OdResult extents(OdGeExtents3d& extents) const;
  // The size along x, y and z, in metres (scan coordinates are metres).
  double defaultLength() const;
  double defaultWidth() const;
  double defaultHeight() const;
  uint64_t totalPointsCount() const;
  // Properties 1 to 5 (QvPointCloudProperty): 1 when some usable scan
  // carries it, 0 when none does, -1 without a usable scan or for an
  // unknown property.
  int hasProperty(int property) const;
  // The project's transform (identity for a scan file) placing the scans in
  // a cloud of this definition; eInvalidInput for a cloud of another one.
  OdResult getPointCloudFileTransform(const OdDbPointCloudEx* cloud, OdGeMatrix3d& transform) const;

  // The clouds' reactors told of the definition's changes, filed with it.
  // Adding one already there, or removing one not there, changes nothing.
  void addPersistentReactor(const OdDbObjectId& reactorId);
  void removePersistentReactor(const OdDbObjectId& reactorId);
  const std::vector<OdDbObjectId>& getPersistentReactors() const { return m_reactors; }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  const QvPointCloudScans& scans() const;

  OdString m_sourceFileName;
  std::vector<OdDbObjectId> m_reactors;
  mutable std::shared_ptr<const QvPointCloudScans> m_scans;
};
