// The table module's copy of a data link: the record of one link (file,
// sheet, range, how the file is written) and the list of the drawing's
// links that the data-link commands edit and write back.
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/OdString.h"

class OdDbDatabase;
class OdDbDataLink;
class OdDbEntity;
class OdDbTable;
struct OdCellRange;
class OdDbObject;
class OdRxClass;

// Adapter ids, compared ignoring case.
extern const wchar_t kExcelAdapterId[];
extern const wchar_t kExtractionAdapterId[];
extern const wchar_t kDataLinkDictionary[];

// One sheet of a workbook as last read.
struct SExcelSheetInfo {
  int number = 0;  // 1-based position in the workbook
  OdString name;
  int usedRows = 0;
  int usedColumns = 0;
};

// Position of the first sheet named so, ignoring case; -1 for an empty
// name or none.
int findSheetByName(const std::vector<SExcelSheetInfo>& sheets, const OdString& name);

struct SDataLinkInfo {
  enum LinkType { kWholeSheet = 0, kNamedRange = 1, kCellRange = 2 };
  enum PathType { kRelativePath = 0, kFullPath = 1, kFileNameOnly = 2 };

  OdString name;
  OdString filePath;
  std::vector<SExcelSheetInfo> sheets;
  OdString sheetName;
  int linkType = kWholeSheet;
  // 1-based spreadsheet rows and columns; -1 while unset.
  int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
  OdString adapterId;
  int pathType = kFullPath;
  OdDbObjectId linkId;
  bool deleted = false;
  OdString displayText;  // the details shown for the link, in full
  OdString rangeText;

  void reset() { *this = SDataLinkInfo(); }
  bool isComplete() const;
  bool isReady() const;
  // The sheet number at a position of the sheet list; -1 outside it.
  int sheetNumberAt(int position) const;
  bool isExtraction() const;

  // "file!sheet", with "!range" for a cell range; the file written as the
  // path type says (empty for an unknown path type).
  OdString getConnectionString() const;
  // Splits "file!sheet[!range]"; the path type is then worked out from the
  // file. False for an empty text.
  bool parseConnectionString(const OdString& text);
  // Full path when the file has a root or exists; otherwise relative when
  // it resolves against the drawing, else the file name only (the file
  // then found where the link search finds it). False without a drawing.
  bool resolvePathType();
  bool fileExists() const;

  // The range from a range text, its open ends taken from the linked
  // sheet when it is known.
  bool parseRange(const OdString& text);
  // "A1:D10", or "A:D" for whole used columns; false unless ready.
  bool getRangeText(OdString& out) const;
  // 120 cells or more within what the sheet uses.
  bool isLargeRange() const;

  // Re-reads the workbook's sheets; when the linked sheet is gone, takes
  // the one at its place (or the first) and tells the user, as it does
  // when the file itself is gone.
  void reportSheetNotFound();

  // Writes name, tool tip, adapter and connection string into the link;
  // with stampUpdate also the update time (now) and status (0 when
  // succeeded, else 653).
  bool writeToDataLink(OdDbDataLink* link, bool stampUpdate, bool succeeded) const;
  bool writeToDataLinkId(const OdDbObjectId& id, bool stampUpdate, bool succeeded) const;

  // Reads the workbook's sheets when the linked file is there, then the
  // range of a whole-sheet link (the sheet's used size) or of a range link
  // (its range text). False only for an incomplete record.
  bool loadSheetInfo();
  // A new table from the linked range (null when the record is not ready,
  // there is no drawing or the file is missing); at the UCS origin, or
  // else coloured white when it is open for write.
  void createTable(OdDbEntity*& table, bool placeAtOrigin) const;
  // Refreshes a linked range of a table open for write from the file,
  // keeping the table's formatting, and stamps the link's update time and
  // status. False when the file is missing or the refresh failed.
  bool updateTable(OdDbTable* table, const OdCellRange& range);
  // Writes the table's cells of a linked range into the linked sheet where
  // they differ, saving the workbook when a cell changed or force is set.
  // False for a data-extraction link, a protected sheet or a failed save.
  bool writeRangeToExcel(OdDbTable* table, const OdCellRange& range, bool force);
};

class CDataLinkInfoList {
public:
  std::vector<SDataLinkInfo>& records() { return m_records; }
  const std::vector<SDataLinkInfo>& records() const { return m_records; }
  bool isEmpty() const { return m_records.empty(); }
  void append(const SDataLinkInfo& info) { m_records.push_back(info); }

  // The first record of the name (ignoring case) or link id that is not
  // marked deleted, copied into out (reset first).
  bool findByName(const OdString& name, SDataLinkInfo& out) const;
  bool findById(const OdDbObjectId& id, SDataLinkInfo& out) const;
  // Position of that record by name; -1 when none.
  int indexOfName(const OdString& name) const;

  // The spreadsheet links of the current drawing ("ACAD_DATALINK"), and
  // with includeExtraction the data-extraction links too.
  bool loadFromDrawing(bool includeExtraction);
  // Creates the new records' links, rewrites the changed ones and erases
  // the deleted ones; the list is empty afterwards. False when empty.
  bool saveToDrawing();

private:
  std::vector<SDataLinkInfo> m_records;
};

namespace TableCmdUtil {

// Range texts: "A1:C5", "a1:c5", "C5:A1" (ordered), "A:C" (whole
// columns), "1:5" (whole rows). Exactly two parts of letters then digits.
bool parseRangeText(const OdString& text, int& firstRow, int& lastRow, int& firstColumn, int& lastColumn);
bool parseCellRef(const OdString& text, int& row, int& column);
// 1 "A", 26 "Z", 27 "AA"; false for a negative column.
bool columnLetters(int column, OdString& out);

// The sheets of an existing workbook; false (and none) otherwise.
bool readSheetList(const OdString& file, std::vector<SExcelSheetInfo>& sheets);

// Where the linked file is: as written, in the drawing's folder, in the
// user's documents folder, by the path type's rules.
OdString getDataLinkFullPath(const SDataLinkInfo& info);

// Accepts a spreadsheet link, and with includeExtraction an extraction
// link, into info (reset first).
bool dataLinkToInfo(OdDbObject* link, SDataLinkInfo& info, bool includeExtraction);
// Adds the object under info.name to the named dictionary of the current
// drawing's named objects, making the dictionary when it is missing.
bool addToNamedDictionary(const OdString& dictionaryName, const SDataLinkInfo& info, OdDbObject* object,
                          OdDbObjectId& newId);
// The ids of the entries of a named dictionary whose objects are of the
// class or derived from it; true when there is one.
bool getDictionaryEntries(const OdString& dictionaryName, OdRxClass* cls, std::vector<OdDbObjectId>& out,
                          OdDbDatabase* database);

// A link for a data-extraction file, named "Data Extraction - <file name>";
// id gets the link when it was filled. False for a missing file.
bool createExtractionDataLink(const OdString& file, OdDbObjectId& id);
bool setExtractionDataLink(const OdString& name, const OdString& file, const OdDbObjectId& id);
// Whether the link is a data-extraction link, and whether its file exists.
bool isExtractionDataLink(const OdDbObjectId& id, bool& fileExists);

// A link name the user may take: allowed characters (refused ones are
// told), and without a list or among the list's live records unused.
bool checkDataLinkName(const OdString& name, const CDataLinkInfoList* list, const wchar_t* caption);

// A workbook chosen in the host's file dialog; empty when cancelled.
OdString browseExcelFile();

}  // namespace TableCmdUtil
