// Symbol tables and their records: blocks, layers, linetypes (the other
// records have headers of their own). Names are looked up ignoring case.
#pragma once
#include <vector>

#include "oda/DbObjectIterator.h"

class QVODA_API OdDbSymbolTableRecord : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

public:
  const OdString& getName() const { return m_name; }
  // A copy of the name that the caller releases with odutDelBuffer.
  OdResult getName(wchar_t*& name) const;
  void setName(const OdString& name);
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdString m_name;
};

class OdDbSymbolTableIterator;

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
  // A new iterator over the records in the order they were added, which
  // the caller deletes.
  OdResult newIterator(OdDbSymbolTableIterator*& iterator, bool atBeginning = true,
                       bool skipDeleted = true) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) override;

private:
  std::vector<OdDbObjectId> m_records;
};

class QVODA_API OdDbSymbolTableIterator : public OdDbObjectIterator {
public:
  using OdDbObjectIterator::OdDbObjectIterator;
  void start(bool atBeginning = true, bool skipDeleted = true) { OdDbObjectIterator::start(atBeginning, skipDeleted); }
  void step(bool forward = true, bool skipDeleted = true) { move(forward, skipDeleted); }
  OdDbObjectId getRecordId() const { return objectId(); }
  OdResult getRecord(OdDbSymbolTableRecord*& record, OdDb::OpenMode mode = OdDb::kForRead,
                     bool openErasedRecord = false) const;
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
class QVODA_API OdDbTextStyleTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTable);
};
class QVODA_API OdDbDimStyleTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTable);
};
class QVODA_API OdDbUCSTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbUCSTable);
};
class QVODA_API OdDbViewTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbViewTable);
};
class QVODA_API OdDbViewportTable : public OdDbSymbolTable {
  ODRX_DECLARE_MEMBERS(OdDbViewportTable);
};

class QVODA_API OdDbBlockTableRecordIterator : public OdDbObjectIterator {
public:
  using OdDbObjectIterator::OdDbObjectIterator;
  void start(bool atBeginning = true, bool skipDeleted = true) { OdDbObjectIterator::start(atBeginning, skipDeleted); }
  void step(bool forward = true, bool skipDeleted = true) { move(forward, skipDeleted); }
  OdDbObjectId getEntityId() const { return objectId(); }
  OdResult getEntity(OdDbEntity*& entity, OdDb::OpenMode mode = OdDb::kForRead, bool openErasedEntity = false) const;
};

namespace OdDb {
enum UnitsValue : int32_t { kUnitsUndefined = 0, kUnitsInches = 1, kUnitsFeet = 2, kUnitsMillimeters = 4, kUnitsMeters = 6 };
enum XrefStatus : int32_t { kXrfNotAnXref = 0, kXrfResolved = 1, kXrfUnloaded = 2, kXrfUnreferenced = 3, kXrfFileNotFound = 4,
                  kXrfUnresolved = 5 };
}  // namespace OdDb

#define ODDB_BLOCK_RECORD_FIELDS(X)                                       \
  X(OdGePoint3d, origin, setOrigin, OdGePoint3d())                        \
  X(OdString, xrefPath, setPathName, OdString())                          \
  X(OdString, commentsText, setComments, OdString())                      \
  X(int32_t, blockScaling, setBlockScaling, 0)                            \
  X(OdDb::UnitsValue, blockInsertUnits, setBlockInsertUnits, OdDb::kUnitsUndefined) \
  X(bool, explodable, setExplodable, true)                                \
  X(bool, isUnloaded, setIsUnloaded, false)                               \
  X(std::vector<uint8_t>, previewIcon, setPreviewIcon, std::vector<uint8_t>())

class QVODA_API OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);
  ODDB_BLOCK_RECORD_FIELDS(ODDB_DECLARE_FIELD)

public:
  enum BlockScaling : int32_t { kAny = 0, kUniform = 1 };

  // Appends an entity that is in no database yet; this record must be open
  // for write. The entity is left open for write. Null id on failure.
  OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
  // Entities in the order they were appended, erased ones included.
  const std::vector<OdDbObjectId>& entityIds() const { return m_entities; }
  // A new iterator over the entities, which the caller deletes.
  OdResult newIterator(OdDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                       bool skipDeleted = true) const;

  // An annotative block scales with the annotation scale; the drawing's
  // protocol extension for it reads and sets this flag.
  bool isAnnotative() const { return m_annotative; }
  void setAnnotative(bool annotative);
  // Model space and paper space are the layout blocks.
  bool isLayout() const;
  bool isAnonymous() const;
  // The drawing file of an external reference; empty for a block of this
  // drawing.
  const OdString& pathName() const { return m_xrefPath; }
  bool isFromExternalReference() const { return !m_xrefPath.isEmpty(); }
  OdDb::XrefStatus xrefStatus() const;
  bool hasAttributeDefinitions() const;
  bool hasPreviewIcon() const { return !m_previewIcon.empty(); }
  // Copies that the caller releases with odutDelBuffer; eOk with an empty
  // text when there is none.
  OdResult pathName(wchar_t*& path) const;
  OdResult comments(wchar_t*& text) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  OdResult applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) override;

private:
  std::vector<OdDbObjectId> m_entities;
  bool m_annotative = false;
};

#define ODDB_LAYER_FIELDS(X)                                        \
  X(OdCmColor, color, setColor, OdCmColor(7))                       \
  X(OdDbObjectId, linetypeObjectId, setLinetypeObjectId, OdDbObjectId()) \
  X(OdDb::LineWeight, lineWeight, setLineWeight, OdDb::kLnWtByLwDefault) \
  X(bool, isLocked, setIsLocked, false)                             \
  X(bool, isFrozen, setIsFrozen, false)                             \
  X(bool, isOff, setIsOff, false)                                   \
  X(bool, isPlottable, setIsPlottable, true)                        \
  X(bool, VPDFLT, setVPDFLT, false)                                 \
  X(OdString, descriptionText, setDescription, OdString())          \
  X(OdString, plotStyleNameText, setPlotStyleName, OdString())      \
  X(OdDbObjectId, materialId, setMaterialId, OdDbObjectId())

class QVODA_API OdDbLayerTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);
  ODDB_LAYER_FIELDS(ODDB_DECLARE_FIELD)

public:
  int16_t colorIndex() const { return m_color.colorIndex(); }
  void setColorIndex(int16_t index);
  OdCmEntityColor entityColor() const { return m_color.entityColor(); }
  // Whether the layer is in use: the stand-in keeps no usage data, so every
  // layer counts as used.
  bool isInUse() const { return true; }
  // The stand-in keeps no viewport overrides.
  bool hasAnyOverrides() const { return false; }
  // The record's own texts; null when the layer has none.
  const wchar_t* description() const { return m_descriptionText.isEmpty() ? nullptr : m_descriptionText.c_str(); }
  const wchar_t* plotStyleName() const {
    return m_plotStyleNameText.isEmpty() ? nullptr : m_plotStyleNameText.c_str();
  }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};

#define ODDB_LINETYPE_FIELDS(X)                                   \
  X(OdString, commentText, setComments, OdString())               \
  X(bool, isScaledToFit, setIsScaledToFit, false)                 \
  X(double, patternLength, setPatternLength, 0.0)                 \
  X(std::vector<double>, dashLengths, setDashLengths, std::vector<double>())

class QVODA_API OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);
  ODDB_LINETYPE_FIELDS(ODDB_DECLARE_FIELD)

public:
  int numDashes() const { return static_cast<int>(m_dashLengths.size()); }
  // A copy that the caller releases with odutDelBuffer.
  OdResult comments(wchar_t*& text) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
