/*
 * Converts link records to and from connection strings, checks and searches them, and parses
 * spreadsheet references. parseConnectionString stores the file, sheet and range text, and
 * resolvePathType then chooses the path type and rewrites the path through getDataLinkFullPath.
 * getRangeText and isLargeRange work only on a record that passes isReady, which needs the sheet
 * list and all four bounds. A bound of -1 means open or unset.
 */
#include "datalink/DataLinkInfo.h"

#include <algorithm>

#include "host/Paths.h"
#include "host/ResBuf.h"
#include "oda/DbDatabase.h"
#include "win/FileAttributes.h"
#include "util/TextTools.h"

const wchar_t kExcelAdapterId[] = L"AcExcel";
const wchar_t kExtractionAdapterId[] = L"Autodesk.AutoCAD.DataExtraction.DxDataLinkAdapter";
const wchar_t kDataLinkDictionary[] = L"ACAD_DATALINK";

namespace {

constexpr int kLargeRangeCells = 120;

// A path that cannot be split is returned whole here, while folderOf gives an empty text for it.
OdString fileNameOf(const OdString& path) {
  OdString folder, name;
  return TableCmdUtil::splitFilePath(path, folder, name) ? name : path;
}

OdString folderOf(const OdString& path) {
  OdString folder, name;
  return TableCmdUtil::splitFilePath(path, folder, name) ? folder : OdString();
}

// Only asks whether the host's search finds the file; the path it reports is dropped and callers
// go on with the candidate.
bool found(const OdString& candidate) {
  wchar_t result[260];
  return !candidate.isEmpty() && qvedFindFile(candidate, result, 260) == RTNORM;
}

OdString userDocuments() {
  wchar_t folder[260];
  return qvutGetUserDocumentDir(folder, 260) == RTNORM ? OdString(folder) : OdString();
}

// The pointer leads into info.sheets, so it holds only until that list changes.
const SExcelSheetInfo* linkedSheet(const SDataLinkInfo& info) {
  int position = findSheetByName(info.sheets, info.sheetName);
  return position < 0 ? nullptr : &info.sheets[static_cast<size_t>(position)];
}

}  // namespace

int findSheetByName(const std::vector<SExcelSheetInfo>& sheets, const OdString& name) {
  if (name.isEmpty())
    return -1;
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].name.iCompare(name) == 0)
      return static_cast<int>(i);
  return -1;
}

// Needs no sheet list and no bounds. A named range must have its range text; a cell range passes
// without one, since getConnectionString can derive it from the bounds.
bool SDataLinkInfo::isComplete() const {
  return !name.isEmpty() && !filePath.isEmpty() && !sheetName.isEmpty() && linkType >= 0 && pathType >= 0 &&
         (linkType != kNamedRange || !rangeText.isEmpty());
}

bool SDataLinkInfo::isReady() const {
  if (name.isEmpty() || filePath.isEmpty() || sheetName.isEmpty() || sheets.empty() || linkType < 0)
    return false;
  const SExcelSheetInfo* sheet = linkedSheet(*this);
  if (!sheet || sheet->number < 1 || sheet->number > static_cast<int>(sheets.size()))
    return false;
  // The tests against 1 also refuse bounds still at -1, so a range with open ends is not ready
  // until parseRange has filled them.
  return firstRow >= 1 && lastRow >= 1 && firstColumn >= 1 && lastColumn >= 1 && lastRow >= firstRow &&
         lastColumn >= firstColumn;
}

int SDataLinkInfo::sheetNumberAt(int position) const {
  if (position < 0 || position >= static_cast<int>(sheets.size()))
    return -1;
  return sheets[static_cast<size_t>(position)].number;
}

bool SDataLinkInfo::isExtraction() const {
  return adapterId.iCompare(kExtractionAdapterId) == 0;
}

OdString SDataLinkInfo::getConnectionString() const {
  OdString file;
  switch (pathType) {
    case kRelativePath:
      file = TableCmdUtil::makeRelativePath(TableCmdUtil::getDrawingFileName(), filePath);
      break;
    case kFullPath:
      file = filePath;
      break;
    case kFileNameOnly:
      file = fileNameOf(filePath);
      break;
    default:
      return OdString();
  }
  OdString text = file + L"!" + sheetName;
  if (linkType == kCellRange) {
    OdString range = rangeText;
    // Without a range text the bounds supply it. If the record is not ready either, the range
    // stays empty and the result is just file and sheet.
    if (range.isEmpty())
      getRangeText(range);
    if (!range.isEmpty())
      text += L"!" + range;
  }
  return text;
}

bool SDataLinkInfo::parseConnectionString(const OdString& text) {
  if (text.isEmpty())
    return false;
  std::vector<OdString> parts;
  TableCmdUtil::splitText(text, L"!", parts, true);
  if (!parts.empty()) {
    filePath = parts[0];
    resolvePathType();
  }
  if (parts.size() > 1)
    sheetName = parts[1];
  if (parts.size() > 2)
    rangeText = parts[2];
  // "book.xlsx!Sheet1" has two parts and becomes a whole-sheet link; "book.xlsx!Sheet1!A1:D10" has
  // three and becomes a cell range. The bounds are not set here; parseRange does that from a range
  // text.
  linkType = parts.size() == 2 ? kWholeSheet : kCellRange;
  return true;
}

bool SDataLinkInfo::resolvePathType() {
  OdDbHostAppServices* services = oddbHostApplicationServices();
  OdDbDatabase* database = services ? services->workingDatabase() : nullptr;
  if (!database)
    return false;
  // The backslash form serves only the file test; filePath itself is not changed by it.
  std::wstring path = filePath.str();
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (!TableCmdUtil::getPathRoot(filePath, false).isEmpty() || GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    pathType = kFullPath;
    return true;
  }
  OdString resolved = TableCmdUtil::resolveRelativePath(database->getFilename(), filePath);
  pathType = resolved.isEmpty() ? kFileNameOnly : kRelativePath;
  // The path type must be set before this call, because the search rules depend on it.
  filePath = TableCmdUtil::getDataLinkFullPath(*this);
  return true;
}

bool SDataLinkInfo::fileExists() const {
  // A name-only link has no folder to test, so a non-empty name is enough and the disk is not
  // consulted.
  if (pathType == kFileNameOnly)
    return !filePath.isEmpty();
  std::wstring path = filePath.str();
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SDataLinkInfo::parseRange(const OdString& text) {
  bool parsed = TableCmdUtil::parseRangeText(text, firstRow, lastRow, firstColumn, lastColumn);
  if (!parsed)
    return false;
  // Open ends become the sheet's used area: "A:C" on a sheet with 40 used rows gives rows 1 to 40.
  // When the sheet is not known they stay at -1.
  if (const SExcelSheetInfo* sheet = linkedSheet(*this)) {
    if (firstRow < 0)
      firstRow = 1;
    if (firstColumn < 0)
      firstColumn = 1;
    if (lastRow < 0)
      lastRow = sheet->usedRows;
    if (lastColumn < 0)
      lastColumn = sheet->usedColumns;
  }
  rangeText = text;
  return true;
}

bool SDataLinkInfo::getRangeText(OdString& out) const {
  if (!isReady())
    return false;
  OdString first, last;
  TableCmdUtil::columnLetters(firstColumn, first);
  TableCmdUtil::columnLetters(lastColumn, last);
  const SExcelSheetInfo* sheet = linkedSheet(*this);
  // Rows 1 to 40 of columns 1 to 3 give "A:C" when the sheet uses 40 rows, and parseRange fills
  // the same rows in again; rows 2 to 40 give "A2:C40".
  if (firstRow == 1 && sheet && lastRow == sheet->usedRows)
    out = first + L":" + last;
  else
    out = first + std::to_wstring(firstRow) + L":" + last + std::to_wstring(lastRow);
  return true;
}

bool SDataLinkInfo::isLargeRange() const {
  if (!isReady())
    return false;
  // Widened to 64 bits because the product of two 32-bit counts may not fit an int.
  long long rows = static_cast<long long>(lastRow) - firstRow + 1;
  long long columns = static_cast<long long>(lastColumn) - firstColumn + 1;
  if (rows * columns < kLargeRangeCells)
    return false;
  const SExcelSheetInfo* sheet = linkedSheet(*this);
  if (!sheet)
    return true;
  // Counts no more rows and columns than the sheet uses: 1000 by 26 cells on a sheet using 10 by 5
  // come to 50, which is not large. Only the sizes are compared, not where the range starts.
  return std::min<long long>(sheet->usedRows, rows) * std::min<long long>(sheet->usedColumns, columns) >=
         kLargeRangeCells;
}

bool CDataLinkInfoList::findByName(const OdString& name, SDataLinkInfo& out) const {
  out.reset();
  if (name.isEmpty())
    return false;
  for (const SDataLinkInfo& info : m_records)
    if (!info.deleted && info.name.iCompare(name) == 0) {
      out = info;
      return true;
    }
  return false;
}

// The position counts deleted records too, so it indexes records() directly and lets a caller
// change the record in place, unlike the copy from findByName.
int CDataLinkInfoList::indexOfName(const OdString& name) const {
  if (name.isEmpty())
    return -1;
  for (size_t i = 0; i < m_records.size(); ++i)
    if (!m_records[i].deleted && m_records[i].name.iCompare(name) == 0)
      return static_cast<int>(i);
  return -1;
}

bool CDataLinkInfoList::findById(const OdDbObjectId& id, SDataLinkInfo& out) const {
  out.reset();
  // A record without a link has a null id, so a null id must not be matched against the list.
  if (id.isNull())
    return false;
  for (const SDataLinkInfo& info : m_records)
    if (!info.deleted && !info.linkId.isNull() && info.linkId == id) {
      out = info;
      return true;
    }
  return false;
}

namespace TableCmdUtil {

// Letters and digits are each optional, and a missing part stays -1: "A" is a whole column, "5" a
// whole row, and an empty text succeeds with both at -1. A letter after a digit is refused.
bool parseCellRef(const OdString& text, int& row, int& column) {
  row = column = -1;
  // 64-bit totals checked after each character, so they cannot overflow before the limit is
  // noticed.
  long long letters = -1, digits = -1;
  bool inDigits = false;
  for (wchar_t c : text.str()) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) {
      if (inDigits)
        return false;
      // Base 26 with A as 1; max turns the -1 marker into 0 first. "AB" gives 1, then 1 * 26 + 2 =
      // 28.
      letters = std::max(letters, 0LL) * 26 + (towupper(c) - L'A' + 1);
    } else if (c >= L'0' && c <= L'9') {
      inDigits = true;
      digits = std::max(digits, 0LL) * 10 + (c - L'0');
    } else {
      return false;
    }
    // Beyond what a 32-bit row or column holds.
    if (letters > 0x7fffffff || digits > 0x7fffffff)
      return false;
  }
  // Assigned only once the whole text has passed, so a refused text leaves both at -1.
  row = static_cast<int>(digits);
  column = static_cast<int>(letters);
  return true;
}

// The outputs count only when this returns true; a refused second half leaves the first half's
// values written.
bool parseRangeText(const OdString& text, int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) {
  const std::wstring& s = text.str();
  if (s.empty() || s.find_first_not_of(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:") !=
                       std::wstring::npos)
    return false;
  // Exactly one colon is required, so a single cell such as "A1" is refused.
  size_t colon = s.find(L':');
  if (colon == std::wstring::npos || s.find(L':', colon + 1) != std::wstring::npos)
    return false;
  if (!parseCellRef(s.substr(0, colon), firstRow, firstColumn) ||
      !parseCellRef(s.substr(colon + 1), lastRow, lastColumn))
    return false;
  // Rows and columns are ordered separately, so "C1:A5" becomes A1:C5. An open end is left where
  // it is, since swapping would move the -1 to the other side.
  if (firstRow > lastRow && firstRow != -1 && lastRow != -1)
    std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn && firstColumn != -1 && lastColumn != -1)
    std::swap(firstColumn, lastColumn);
  return true;
}

bool columnLetters(int column, OdString& out) {
  if (column < 0)
    return false;
  std::wstring letters;
  // There is no zero digit, hence n - 1: 28 gives B from 27 % 26 = 1, then n = 1 gives A, making
  // "AB". Column 0 succeeds with an empty text.
  for (long long n = column; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
  out = letters;
  return true;
}

OdString getDataLinkFullPath(const SDataLinkInfo& info) {
  const OdString drawing = getDrawingFileName();
  const OdString& file = info.filePath;
  const OdString documents = userDocuments();
  auto inDrawingFolder = [&](const OdString& path) { return folderOf(drawing) + L"\\" + fileNameOf(path); };
  auto inDocuments = [&](const OdString& path) { return documents + L"\\" + fileNameOf(path); };
  // A path without a root is resolved against the drawing; one with a root is taken as it is.
  auto rooted = [&]() { return getPathRoot(file, false).isEmpty() ? resolveRelativePath(drawing, file) : file; };
  switch (info.pathType) {
    case SDataLinkInfo::kRelativePath: {
      OdString candidate = rooted();
      if (found(candidate))
        return candidate;
      if (found(inDrawingFolder(file)))
        return inDrawingFolder(file);
      if (!documents.isEmpty() && found(inDocuments(file)))
        return inDocuments(file);
      // Nothing was found, so the resolved path is turned back into its relative form.
      return makeRelativePath(drawing, candidate);
    }
    case SDataLinkInfo::kFullPath: {
      OdString candidate = rooted();
      if (found(candidate))
        return candidate;
      // The drawing's folder is tried only for a saved drawing.
      if (isDrawingSaved() && found(inDrawingFolder(candidate)))
        return inDrawingFolder(candidate);
      if (!documents.isEmpty() && found(inDocuments(candidate)))
        return inDocuments(candidate);
      return candidate;
    }
    case SDataLinkInfo::kFileNameOnly:
      if (isDrawingSaved() && found(inDrawingFolder(file)))
        return inDrawingFolder(file);
      if (!documents.isEmpty() && found(inDocuments(file)))
        return inDocuments(file);
      // When neither folder has the file, the bare name is returned; a hit above returns the path
      // with its folder.
      return fileNameOf(file);
    default:
      return file;
  }
}

}  // namespace TableCmdUtil
