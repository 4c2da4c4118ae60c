// Finding, making and tidying the point-cloud definitions of the current
// drawing for an attach: a file's definition is found by its exact source
// path or made; definitions made for an attach that attaches nothing are
// erased again.
#pragma once
#include <map>
#include <set>

#include "oda/DbObjectId.h"
#include "oda/OdResult.h"
#include "oda/OdString.h"

class OdDbPointCloudEx;

// The source path of one attach and the definition it made, if any.
class CTvPointCloudAttachBase {
public:
  virtual ~CTvPointCloudAttachBase() = default;
  // 5100 with the id of the path's definition in the current drawing (found
  // or made), else -5001.
  virtual int resolveDefinition(const OdString& path, OdDbObjectId* id);
  // Looks for the definition of sourcePath() in the dictionary and makes one
  // when there is none; false when the dictionary cannot be read or
  // changed.
  bool findOrCreateDefinition(const OdDbObjectId& dictionaryId, OdDbObjectId* id);

  void setSourcePath(const OdString& path) { m_sourcePath = path; }
  const OdString& sourcePath() const { return m_sourcePath; }
  const OdString& createdName() const { return m_createdName; }
  bool created() const { return m_created; }

private:
  OdString m_sourcePath;
  OdString m_createdName;
  bool m_created = false;
};

struct PointCloudDefInfo {
  OdDbObjectId definitionId;
  OdString name;
  OdString sourceFileName;
  bool inUse = true;
};

// The definitions the drawing had when an attach began, and those it used;
// on destruction the definitions made since and not used are erased. Every
// entry there at the start stays, also one that could not be opened then.
class CPointCloudDefExManager : public CTvPointCloudAttachBase {
public:
  ~CPointCloudDefExManager() override;
  void loadDefinitions();
  void addDefinition(const OdDbObjectId& id, const OdString& name);
  void purgeUnusedDefinitions();
  const std::map<OdString, PointCloudDefInfo>& definitions() const { return m_definitions; }

private:
  std::map<OdString, PointCloudDefInfo> m_definitions;
  std::set<OdString> m_existing;
};

// 0 with the object opened for read as a point cloud (the caller closes
// it); 16 for a null id, 46 for an object of another kind, else the open's
// error.
OdResult openPointCloudEx(OdDbPointCloudEx*& cloud, const OdDbObjectId& id);

// The current drawing's definitions' dictionary id; null without a drawing.
OdDbObjectId currentPointCloudDictionary();
