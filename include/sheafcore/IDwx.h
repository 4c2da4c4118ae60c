// The DWX drawing object: moves a drawing database between the drawing
// platform and a repository's DWX form, and carries the drawing's reference
// data. Made by IDwx::create and released by IDwx::destroy of this library.
#pragma once
#include <set>
#include <vector>

#include "oda/DbDatabase.h"
#include "oda/OdArray.h"
#include "sheafcore/Ref.h"
#include "win/Gdi.h"

// Results of load and save, with texts from errorText.
enum QvDwxResult {
  kDwxDone = 500,
  kDwxOutOfMemory = 501,
  kDwxInputError = 502,  // for callers; never returned here
  kDwxFileNotFound = 503,
  kDwxFileDamaged = 504,
  kDwxReadError = 505,
  kDwxReadOnly = 506,
  kDwxWriteError = 507,
  kDwxFileReplaced = 508,
  kDwxIncomplete = 509,
  kDwxDataError = 510,
  kDwxOtherError = 512,  // for callers; never returned here
};

typedef std::set<OdDbObjectId> DwxObjectIdSet;

class SHEAFCORE_API IDwx {
public:
  // Null when memory runs out.
  static IDwx* create();
  // Closes the object (destroying an owned database); null is ignored.
  static void destroy(IDwx* dwx);

  // Reads folder/fileName into a new database that the object owns.
  virtual int load(const wchar_t* folder, const wchar_t* fileName) = 0;
  virtual bool loadReferenceData(const wchar_t* folder, const wchar_t* fileName) = 0;
  virtual bool saveReferenceData(const wchar_t* folder, const wchar_t* fileName) = 0;
  // Writes the database into a new table of the repository that holds
  // folder and a DWX file at folder + fileName (plain concatenation).
  virtual int save(const wchar_t* folder, const wchar_t* fileName, OdDbDatabase* database,
                   bool takeOwnership) = 0;
  // release hands the database's ownership to the caller.
  virtual OdDbDatabase* database(bool release) = 0;
  // Applies the newer revision of the DWX file to the held database, object
  // by object, and tells which objects it added, erased and changed
  // (collectAppended: the added ones are loaded before it returns).
  // Throws OdError(eMissingObjectRecord) when a changed record is missing.
  virtual int update(bool collectAppended, DwxObjectIdSet& added, DwxObjectIdSet& erased,
                     DwxObjectIdSet& changed) = 0;
  // Writes only what changed since the last save or load into the table and
  // the DWX file; newTag puts the records under a tag no earlier one has.
  // Silent shows no warning and stores no thumbnail.
  virtual int saveIncrement(HWND owner, bool silent, bool newTag) = 0;
  // Appends the object numbers of the objects that the held drawing adds
  // to, lacks from and changed against the DWX file at folder + fileName
  // (plain concatenation); the numbers of the drawing's own parts, which
  // are negative, count too. False when that file cannot be read or the
  // folder is no connected working copy.
  virtual bool compare(const wchar_t* fileName, std::vector<uint64_t>& added, std::vector<uint64_t>& deleted,
                       std::vector<uint64_t>& changed) = 0;
  // A bitmap the caller deletes (DeleteObject), or null.
  virtual HBITMAP thumbnail() = 0;
  // False, text untouched, for a code that is no result of this object.
  virtual bool errorText(int code, OdString& text) = 0;
  // Brackets the caller's own edits of the held database.
  virtual bool beginReadWrite() = 0;
  virtual void endReadWrite(const OdDbObjectIdArray& ids) = 0;
  virtual const OdString& folder() const = 0;
  virtual const OdString& fileName() const = 0;
  // 1 freezes the reference data as it is now, 0 thaws it.
  virtual void setRefMode(int mode) = 0;
  virtual IRefMgr* refMgr() = 0;
  virtual ILayerMgr* layerMgr() = 0;

protected:
  IDwx() = default;
  ~IDwx() = default;
};

// Converts a DWX file into a drawing file of the platform.
SHEAFCORE_API bool qvDwxExport(const wchar_t* source, const wchar_t* target, OdDb::DwgVersion version);
// The thumbnail of a DWX file, or null; the caller deletes it.
SHEAFCORE_API HBITMAP qvDwxThumbnail(const wchar_t* path);
