// A drawing database in memory: objects by id and handle, the symbol
// tables, the current space and layer, and undo records.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "oda/DbSymbolTable.h"

class QVODA_API OdDbDatabase {
public:
  OdDbDatabase();
  ~OdDbDatabase();
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  OdDbObjectId getBlockTableId() const { return m_blockTable; }
  OdDbObjectId getLayerTableId() const { return m_layerTable; }
  OdDbObjectId getLinetypeTableId() const { return m_linetypeTable; }
  OdDbObjectId getModelSpaceId() const { return m_modelSpace; }
  OdDbObjectId currentSpaceId() const { return m_modelSpace; }
  OdDbObjectId getCLAYER() const { return m_currentLayer; }
  void setCLAYER(const OdDbObjectId& layer) { m_currentLayer = layer; }

  // Makes a new object resident, owned by owner. The object is left open
  // for write. Throws OdError(eAlreadyInDb) for a resident object.
  OdDbObjectId addOdDbObject(OdDbObject* object, const OdDbObjectId& owner);
  OdDbObjectId getOdDbObjectId(OdDbHandle handle) const;

  // The drawing file of the stand-in: a binary format of its own that
  // stores every object's class name, handle and fields (written through
  // the filer). saveAs replaces the file whole or leaves it as it was.
  OdResult saveAs(const OdString& path) const;
  // Replaces the database's content with the file's; on any error
  // (eFileError for a damaged file or an unknown class) the database stays
  // as it was. Undo records are dropped.
  OdResult readDwgFile(const OdString& path);

  // Undo: a record groups the changes made after it starts; undo() takes
  // back the newest record. Changes made while no record is open are not
  // recorded.
  void startUndoRecord(const wchar_t* name = nullptr);
  void blockUndoRecording(bool begin);
  bool isUndoBlockStarted() const { return m_undoBlockOpen; }
  bool hasUndo() const { return !m_undoRecords.empty(); }
  void undo();
  // Name of the newest undo record (empty for an unnamed one or none).
  OdString undoRecordName() const;

private:
  friend class OdDbObject;
  struct UndoRecord;
  void fileUndoState(OdDbObject* object);
  OdDbDwgFiler* partialUndoFiler(OdDbObject* object);
  void createTables();
  void writeContent(OdDbDwgFiler& filer) const;
  void readContent(OdDbDwgFiler& filer);

  std::map<OdDbHandle, std::unique_ptr<OdDbStub>> m_stubs;
  OdDbHandle m_nextHandle = 1;
  OdDbObjectId m_blockTable, m_layerTable, m_linetypeTable, m_modelSpace, m_currentLayer;
  std::vector<std::unique_ptr<UndoRecord>> m_undoRecords;
  bool m_undoBlockOpen = false;
};

// What the host tells the drawing library about itself.
class QVODA_API OdDbHostAppServices {
public:
  OdDbDatabase* workingDatabase() const { return m_workingDatabase; }
  void setWorkingDatabase(OdDbDatabase* database) { m_workingDatabase = database; }
  // Where the library's listings go: the host's command line.
  void setPrinter(std::function<void(const OdString&)> printer) { m_printer = std::move(printer); }
  void print(const OdString& text) const {
    if (m_printer)
      m_printer(text);
  }

private:
  OdDbDatabase* m_workingDatabase = nullptr;
  std::function<void(const OdString&)> m_printer;
};

QVODA_API OdDbHostAppServices* oddbHostApplicationServices();
