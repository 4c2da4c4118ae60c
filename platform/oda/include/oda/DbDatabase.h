// A drawing database in memory: objects by id and handle, the symbol
// tables, the current space and layer, and undo records.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbEntity.h"
#include "oda/DbSymbolTable.h"
#include "oda/OdArray.h"
#include "oda/Value.h"

// The document properties of a drawing.
struct OdDbSummaryInfo {
  OdString title, subject, author, keywords, comments, lastSavedBy;
};

class OdDbDictionary;
class OdDbSectionManager;

class QVODA_API OdDbDatabase {
public:
  // buildDefaultDrawing makes the symbol tables, model and paper space and
  // layer "0"; without it the database is empty, ready to be read into.
  explicit OdDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~OdDbDatabase();
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  OdDbObjectId getBlockTableId() const { return m_blockTable; }
  OdDbObjectId getLayerTableId() const { return m_layerTable; }
  OdDbObjectId getLinetypeTableId() const { return m_linetypeTable; }
  OdDbObjectId getTextStyleTableId() const { return m_textStyleTable; }
  OdDbObjectId getDimStyleTableId() const { return m_dimStyleTable; }
  OdDbObjectId getUCSTableId() const { return m_ucsTable; }
  OdDbObjectId getViewTableId() const { return m_viewTable; }
  OdDbObjectId getViewportTableId() const { return m_viewportTable; }
  OdDbObjectId getNamedObjectsDictionaryId() const { return m_namedObjects; }
  // The "ACAD_MLINESTYLE" entry of the named-objects dictionary.
  OdDbObjectId getMLStyleDictionaryId() const;
  // The "ACAD_VISUALSTYLE" entry: the visual styles by name.
  OdDbObjectId getVisualStyleDictionaryId() const;

  // Opens a symbol table. REQUIRES: the caller closes it.
  OdResult getSymbolTable(OdDbBlockTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbLayerTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbLinetypeTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbTextStyleTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbDimStyleTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbUCSTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbViewTable*& table, OdDb::OpenMode mode) const;
  OdResult getSymbolTable(OdDbViewportTable*& table, OdDb::OpenMode mode) const;
  OdResult getNamedObjectsDictionary(OdDbDictionary*& dictionary, OdDb::OpenMode mode) const;
  // The section manager ("ACAD_SECTION_MANAGER" of the named-objects
  // dictionary), made on first ask. REQUIRES: the caller closes it.
  OdResult getSectionManager(OdDbSectionManager*& manager, OdDb::OpenMode mode) const;

  // Whether the address is the record of one of this database's objects.
  // The address is compared, never followed.
  bool ownsStub(const OdDbStub* stub) const;

  // How many objects the database holds, erased ones included.
  int approxNumObjects() const { return static_cast<int>(m_stubs.size()); }
  OdDbObjectId getModelSpaceId() const { return m_modelSpace; }
  // The block of the first layout, "*Paper_Space".
  OdDbObjectId getPaperSpaceId() const;
  // Model space while TILEMODE is 1, else the block of the current layout.
  OdDbObjectId currentSpaceId() const;
  // The layout whose sheet is current while TILEMODE is 0 (a paper space
  // block; null means the first layout). Kept for the session.
  void setCurrentLayoutBlockId(const OdDbObjectId& block) { m_currentLayoutBlock = block; }
  OdDbObjectId getCLAYER() const { return m_currentLayer; }
  void setCLAYER(const OdDbObjectId& layer) { m_currentLayer = layer; }
  // The colour new entities take (by layer at first); kept for the
  // session, not in the file.
  OdCmColor cecolor() const { return m_currentColor; }
  void setCecolor(const OdCmColor& color) { m_currentColor = color; }
  // The linetype record "Continuous".
  OdDbObjectId getLinetypeContinuousId() const;
  // The "ACAD_TABLESTYLE" entry of the named-objects dictionary, with the
  // table style "Standard"; a drawing read from a file without it gets it
  // on first use when createIfNotFound is set.
  OdDbObjectId getTableStyleDictionaryId(bool createIfNotFound = true) const;
  // CTABLESTYLE: the current table style, "Standard" until another is set
  // (the null id when the drawing has no table styles).
  OdDbObjectId tablestyle() const;
  void setTablestyle(const OdDbObjectId& style) { m_tableStyle = style; }
  // The "ACAD_MLEADERSTYLE" entry of the named-objects dictionary, with the
  // multileader style "Standard" (made on first use with createIfNotFound).
  OdDbObjectId getMLeaderStyleDictionaryId(bool createIfNotFound = true) const;
  // CMLEADERSTYLE: the current multileader style; the null id until one is
  // set, or once it is erased.
  OdDbObjectId mleaderstyle() const;
  void setMLeaderstyle(const OdDbObjectId& style) { m_mleaderStyle = style; }
  void setCMLEADERSTYLE(const OdDbObjectId& style) { m_mleaderStyle = style; }
  // TEXTSTYLE: the current text style, "Standard" until another is set.
  OdDbObjectId textstyle() const;
  void setTextstyle(const OdDbObjectId& style) { m_textStyle = style; }
  // CELWEIGHT and MEASUREMENT (0 imperial, 1 metric).
  OdDb::LineWeight getCELWEIGHT() const { return m_celweight; }
  void setCELWEIGHT(OdDb::LineWeight weight) { m_celweight = weight; }
  int16_t getMEASUREMENT() const { return m_measurement; }
  void setMEASUREMENT(int16_t measurement) { m_measurement = measurement; }

  // Makes a new object resident, owned by owner. The object is left open
  // for write. Throws OdError(eAlreadyInDb) for a resident object.
  OdDbObjectId addOdDbObject(OdDbObject* object, const OdDbObjectId& owner);
  // With createIfNotFound, a handle the database does not know gets an id
  // whose object is made later (by a load resolver, or never).
  OdDbObjectId getOdDbObjectId(OdDbHandle handle, bool createIfNotFound = false);
  OdDbObjectId getOdDbObjectId(OdDbHandle handle) const;

  // The drawing file of the stand-in: a binary format of its own that
  // stores every object's class name, handle and fields (written through
  // the filer). saveAs replaces the file whole or leaves it as it was.
  OdResult saveAs(const OdString& path, OdDb::DwgVersion version = OdDb::kDHL_CURRENT,
                  bool saveThumbnailImage = false) const;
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
  // A point in the drawing's history to go back to when a command fails.
  struct UndoMark {
    size_t records = 0;
    size_t changes = 0;
    uint64_t opens = 0;
  };
  // Marks the present. Changes made after the mark are filed afresh, also
  // for objects the newest record holds already, so that rollBack finds
  // their state at the mark.
  UndoMark markUndo();
  // Takes back every change filed after the mark, newest first, drops the
  // undo records started after it, and closes the objects opened after it.
  // Changes made while undo was disabled or no record was open stay.
  void rollBack(const UndoMark& mark);
  // While disabled, changes file no undo state.
  void disableUndoRecording(bool disable) { m_undoDisabled = disable; }

  const OdString& getFilename() const { return m_fileName; }
  OdDbSummaryInfo& summaryInfo() { return m_summaryInfo; }
  // TILEMODE: 1 while model space is the current space (not filed).
  bool tilemode() const { return m_tilemode; }
  void setTilemode(bool model) { m_tilemode = model; }
  // An educational drawing.
  bool isEMR() const { return m_emr; }
  // The preview image: a packed device-independent bitmap, or empty.
  const std::vector<uint8_t>& thumbnailBitmap() const { return m_thumbnail; }
  void setThumbnailBitmap(std::vector<uint8_t> bitmap) { m_thumbnail = std::move(bitmap); }

private:
  friend class OdDbObject;
  friend class QvDwxReadWriter;
  friend void oddbUpdateDatabaseFileName(OdDbDatabase*, const OdString&);
  struct UndoRecord;
  // Applies the record's changes from index `from` on, newest first, and
  // drops them from the record.
  void takeBack(UndoRecord& record, size_t from);
  void fileUndoState(OdDbObject* object);
  OdDbDwgFiler* partialUndoFiler(OdDbObject* object);
  void createTables();
  void writeContent(OdDbDwgFiler& filer) const;
  void readContent(OdDbDwgFiler& filer);

  // The ids that the file keeps beside the objects, in file order.
  std::vector<OdDbObjectId*> headerIds();
  void noteClass(const OdDbObject* object);

  std::map<OdDbHandle, std::unique_ptr<OdDbStub>> m_stubs;
  OdDbHandle m_nextHandle = 1;
  OdDbObjectId m_blockTable, m_layerTable, m_linetypeTable, m_modelSpace, m_currentLayer;
  OdDbObjectId m_textStyleTable, m_dimStyleTable, m_ucsTable, m_viewTable, m_viewportTable, m_namedObjects;
  // Header values filed after the header ids (files without them keep the
  // defaults).
  OdDbObjectId m_tableStyle, m_textStyle, m_mleaderStyle;
  OdDb::LineWeight m_celweight = OdDb::kLnWtByLayer;
  int16_t m_measurement = 1;
  OdCmColor m_currentColor;
  OdDbObjectId m_currentLayoutBlock;
  std::vector<std::unique_ptr<UndoRecord>> m_undoRecords;
  // Opens of objects so far: each object keeps the count of its latest.
  uint64_t m_opens = 0;
  bool m_undoBlockOpen = false;
  bool m_undoDisabled = false;
  // Names of the run-time classes of the database's objects, in the order
  // they first appeared.
  std::vector<OdString> m_classes;
  OdString m_fileName;
  OdDbSummaryInfo m_summaryInfo;
  bool m_emr = false;
  bool m_tilemode = true;
  std::vector<uint8_t> m_thumbnail;
};

// Tells the database the name of the file it now stands for.
QVODA_API void oddbUpdateDatabaseFileName(OdDbDatabase* database, const OdString& fileName);
// Whether plots of educational drawings are stamped.
QVODA_API void oddbSetEduPlotStampFlag(bool stamp);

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
  // Whether the user asked to break off a long operation; the host answers
  // through the query it sets (none: never).
  bool userBreak(bool = true) const { return m_userBreak && m_userBreak(); }
  void setUserBreakQuery(std::function<bool()> query) { m_userBreak = std::move(query); }
  // The host's numeric system variables, for options that start from them
  // (loft options): false when the host has no such variable or set no
  // query.
  bool getSysVar(const OdString& name, double& value) const { return m_sysVar && m_sysVar(name, value); }
  void setSysVarQuery(std::function<bool(const OdString&, double&)> query) { m_sysVar = std::move(query); }
  // A system variable of any kind as a value (texts, points, numbers, an
  // angle as a double with the angle unit), for fields that show one.
  bool getSysVarValue(const OdString& name, OdValue& value) const { return m_sysVarValue && m_sysVarValue(name, value); }
  void setSysVarValueQuery(std::function<bool(const OdString&, OdValue&)> query) { m_sysVarValue = std::move(query); }

private:
  std::function<bool()> m_userBreak;
  std::function<bool(const OdString&, double&)> m_sysVar;
  std::function<bool(const OdString&, OdValue&)> m_sysVarValue;
  OdDbDatabase* m_workingDatabase = nullptr;
  std::function<void(const OdString&)> m_printer;
};

QVODA_API OdDbHostAppServices* oddbHostApplicationServices();
