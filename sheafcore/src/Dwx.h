// The DWX drawing object.
#pragma once
#include "RefData.h"
#include "oda/DwxReadWriter.h"
#include "sheafcore/IDwx.h"
#include "zor/drawing.h"

class DwxTable;
class QvDwxFiler;

class CDwx final : public IDwx {
public:
  CDwx();
  ~CDwx();

  int load(const wchar_t* folder, const wchar_t* fileName) override;
  bool loadReferenceData(const wchar_t* folder, const wchar_t* fileName) override;
  bool saveReferenceData(const wchar_t* folder, const wchar_t* fileName) override;
  int save(const wchar_t* folder, const wchar_t* fileName, OdDbDatabase* database, bool takeOwnership) override;
  OdDbDatabase* database(bool release) override;
  int update(bool collectAppended, DwxObjectIdSet& added, DwxObjectIdSet& erased, DwxObjectIdSet& changed) override;
  int saveIncrement(HWND owner, bool silent, bool newTag) override;
  bool compare(const wchar_t* fileName, std::vector<uint64_t>& added, std::vector<uint64_t>& deleted,
               std::vector<uint64_t>& changed) override;
  HBITMAP thumbnail() override;
  bool errorText(int code, OdString& text) override;
  bool beginReadWrite() override;
  void endReadWrite(const OdDbObjectIdArray& ids) override;
  const OdString& folder() const override { return m_folder; }
  const OdString& fileName() const override { return m_fileName; }
  void setRefMode(int mode) override { m_references.setRefMode(mode); }
  IRefMgr* refMgr() override { return &m_references.refMgr(); }
  ILayerMgr* layerMgr() override { return &m_references.layerMgr(); }

private:
  void close();
  void destroyDatabase();
  int readRecords(QvDwxReadWriter* readWriter, gTable* table);
  int writeRecords(QvDwxReadWriter* readWriter, gTable* table);
  bool readPart(QvDwxFiler& filer, gTable* table, const gDwxKey* key);
  bool putPart(QvDwxFiler& filer, gTable* table, const gDwxKey* key);
  // Everything of the newer revision but its reference data; throws what
  // the platform throws.
  void applyRevision(QvDwxReadWriter* readWriter, gTable* table, gDrawing* fresh, bool collectAppended,
                     DwxObjectIdSet& added, DwxObjectIdSet& erased, DwxObjectIdSet& changed);
  void readInPlace(QvDwxReadWriter* readWriter, gTable* table, const gDwxKey* key, const OdDbObjectId& id);
  // False when a record could not be put into the table.
  bool writeIncrement(QvDwxReadWriter* readWriter, gTable* table);
  // The object's record, prefix first, in the reset filer; false when the
  // read-writer writes none.
  static bool writeObjectRecord(QvDwxFiler& filer, QvDwxReadWriter* readWriter, const OdDbObjectId& id);
  // Both false when a record could not be put into the table.
  bool writeClassesAndHeader(QvDwxFiler& filer, QvDwxReadWriter* readWriter, gTable* table, int firstClass);
  bool writeSummaryAndDS(QvDwxFiler& filer, QvDwxReadWriter* readWriter, gTable* table);
  // Thumbnail, reference data and the DWX file at the path.
  int writeContainer(bool silent);
  static void endWriteOnSuccess(QvDwxReadWriter* readWriter, int result);
  // Frees the held container and holds this one.
  void holdContainer(gDrawing* drawing);

  OdDbDatabase* m_database = nullptr;
  bool m_ownsDatabase = false;
  OdString m_folder;
  OdString m_fileName;
  OdString m_path;
  gDrawing* m_drawing = nullptr;
  QvDwxReadWriter* m_readWriter = nullptr;
  CRefData m_references;
};
