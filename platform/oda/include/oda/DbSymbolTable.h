// Symbol tables and their records: blocks, layers, linetypes. Names are
// looked up ignoring case.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

class QVODA_API OdDbSymbolTableRecord : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

public:
  const OdString& getName() const { return m_name; }
  void setName(const OdString& name);
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdString m_name;
};

class QVODA_API OdDbSymbolTable : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

public:
  // The record of that name, or the null id.
  OdDbObjectId getAt(const OdString& name) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  // Adds a record that is in no database yet; the table must be open for
  // write. Returns the null id (and leaves the record with the caller) when
  // the name is empty or taken. The record is left open for write.
  OdDbObjectId add(OdDbSymbolTableRecord* record);
  const std::vector<OdDbObjectId>& recordIds() const { return m_records; }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) override;

private:
  std::vector<OdDbObjectId> m_records;
};

class QVODA_API OdDbBlockTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbBlockTable);
};
class QVODA_API OdDbLayerTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbLayerTable);
};
class QVODA_API OdDbLinetypeTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTable);
};

class QVODA_API OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

public:
  // Appends an entity that is in no database yet; this record must be open
  // for write. The entity is left open for write. Null id on failure.
  OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
  // Entities in the order they were appended, erased ones included.
  const std::vector<OdDbObjectId>& entityIds() const { return m_entities; }
  // The drawing file of an external reference; empty for a block of this
  // drawing.
  const OdString& pathName() const { return m_pathName; }
  void setPathName(const OdString& path);
  bool isFromExternalReference() const { return !m_pathName.isEmpty(); }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) override;

private:
  std::vector<OdDbObjectId> m_entities;
  OdString m_pathName;
};

class QVODA_API OdDbLayerTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);

public:
  int16_t colorIndex() const { return m_colorIndex; }
  void setColorIndex(int16_t index);
  OdDbObjectId linetypeObjectId() const { return m_linetype; }
  void setLinetypeObjectId(const OdDbObjectId& linetype);
  int32_t lineWeight() const { return m_lineWeight; }
  void setLineWeight(int32_t weight);
  bool isLocked() const { return m_locked; }
  void setIsLocked(bool locked);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  int16_t m_colorIndex = 7;
  OdDbObjectId m_linetype;
  int32_t m_lineWeight = -3;
  bool m_locked = false;
};

class QVODA_API OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);
};
