// Data-link records: connection strings, range texts, the search for the
// linked file, and the list read from and written to the drawing.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TableFixture.h"
#include "datalink/DataLinkInfo.h"
#include "host/DocManager.h"
#include "host/Paths.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "oda/DbDataLink.h"
#include "oda/DbDatabase.h"

namespace {

using namespace TableCmdUtil;

// A path as this host's file system spells it.
std::filesystem::path local(const OdString& path) {
  // Paths come back with backslashes, which this host does not take as separators: "..\c\d.xlsx"
  // would be a single file name. With slashes it has its folders back and can be compared.
  std::wstring text = path.str();
  std::replace(text.begin(), text.end(), L'\\', L'/');
  return text;
}

// Rows and columns count from 1, and both ends belong to the range. -1 stands for the rows or
// columns that a text such as "A:C" or "1:5" leaves open.
struct Range {
  int firstRow, lastRow, firstColumn, lastColumn;
};

TEST(DataLinkRanges, RangeTextsCellReferencesAndColumnLetters) {
  // Letters count the same in either case, and corners are sorted for rows and columns separately.
  // In "aaa12:AAB3", AAA is 26 x 26 + 26 + 1 = 703 and AAB is 704, while rows 12 and 3 change
  // places.
  const std::pair<const wchar_t*, Range> good[] = {
      {L"A1:C5", {1, 5, 1, 3}},  {L"a1:c5", {1, 5, 1, 3}},       {L"C5:A1", {1, 5, 1, 3}},
      {L"A:C", {-1, -1, 1, 3}},  {L"1:5", {1, 5, -1, -1}},       {L"aaa12:AAB3", {3, 12, 703, 704}},
  };
  for (const auto& [text, expected] : good) {
    // 0 is neither a row or column nor the mark for an open side, so a value the parser forgot to
    // set would be noticed.
    Range range{0, 0, 0, 0};
    ASSERT_TRUE(parseRangeText(text, range.firstRow, range.lastRow, range.firstColumn, range.lastColumn))
        << OdString(text).c_str();
    EXPECT_EQ(range.firstRow, expected.firstRow) << OdString(text).c_str();
    EXPECT_EQ(range.lastRow, expected.lastRow) << OdString(text).c_str();
    EXPECT_EQ(range.firstColumn, expected.firstColumn) << OdString(text).c_str();
    EXPECT_EQ(range.lastColumn, expected.lastColumn) << OdString(text).c_str();
  }
  // Refused are a letter after the digits, a third corner, a single cell, an empty text, a space,
  // a dollar sign and a row number too large for an int.
  for (const wchar_t* bad : {L"A1B:C5", L"A1:C5:D6", L"A1", L"", L"A1 :C5", L"A$1:C5", L"A1:C99999999999"}) {
    Range range{0, 0, 0, 0};
    EXPECT_FALSE(parseRangeText(bad, range.firstRow, range.lastRow, range.firstColumn, range.lastColumn))
        << OdString(bad).c_str();
  }
  // The letters count in 26s but have no zero: 26 is still Z, 27 is 26 + 1 or AA, 52 is 26 + 26 or
  // AZ, and 702 is 26 x 26 + 26 or ZZ. 0 succeeds with an empty text, while a negative column is
  // refused.
  const std::pair<int, const wchar_t*> letters[] = {{1, L"A"},   {26, L"Z"},  {27, L"AA"}, {52, L"AZ"},
                                                    {53, L"BA"}, {702, L"ZZ"}, {0, L""}};
  for (const auto& [column, text] : letters) {
    OdString out;
    ASSERT_TRUE(columnLetters(column, out));
    EXPECT_EQ(out, OdString(text)) << column;
  }
  OdString out;
  EXPECT_FALSE(columnLetters(-1, out));
}

// A record of a ready link to Sheet1 (50 used rows, 2 used columns).
SDataLinkInfo readyRecord() {
  SDataLinkInfo info;
  info.name = L"Parts";
  info.filePath = L"C:\\a\\b.xlsx";
  info.sheetName = L"sheet1";
  // Each entry gives a sheet's number, name, used rows and used columns. The wanted sheet is
  // second and spelt in other letters, so it must be found by name without regard to case, and not
  // by its place.
  info.sheets = {{2, L"Prices", 9, 9}, {1, L"Sheet1", 50, 2}};
  info.linkType = SDataLinkInfo::kCellRange;
  return info;
}

TEST(DataLinkRanges, RangesKnowTheirSheetAndHowLargeTheyAre) {
  SDataLinkInfo info = readyRecord();
  // The text names no rows, so they come from the sheet's used size: 1 to 50, not the 9 of
  // "Prices". The text given back is still "A:B" and not "A1:B50".
  ASSERT_TRUE(info.parseRange(L"A:B"));
  EXPECT_EQ(info.firstRow, 1);
  EXPECT_EQ(info.lastRow, 50);
  ASSERT_TRUE(info.isReady());
  OdString text;
  ASSERT_TRUE(info.getRangeText(text));
  EXPECT_EQ(text, OdString(L"A:B"));
  ASSERT_TRUE(info.parseRange(L"B2:A40"));
  ASSERT_TRUE(info.getRangeText(text));
  // The sorted corners are written out, not the text that was parsed.
  EXPECT_EQ(text, OdString(L"A2:B40"));

  const std::pair<const wchar_t*, bool> sizes[] = {{L"A1:L10", true}, {L"A1:Q7", false}};
  // Larger than both ranges, so the used size does not cut them: 10 x 12 = 120 cells are large and
  // 7 x 17 = 119 are not.
  info.sheets = {{1, L"Sheet1", 500, 50}};
  for (const auto& [range, large] : sizes) {
    ASSERT_TRUE(info.parseRange(range));
    EXPECT_EQ(info.isLargeRange(), large) << OdString(range).c_str();
  }
  // 200 rows on a sheet that uses 50 rows and 2 columns: 100 cells.
  info.sheets = {{1, L"Sheet1", 50, 2}};
  // Taken as written, the range would have 400 cells and be large. Only the used part counts.
  ASSERT_TRUE(info.parseRange(L"A1:B200"));
  EXPECT_FALSE(info.isLargeRange());
  // The record still asks for "sheet1", which is no longer among the sheets. A parsed range alone
  // does not make it ready.
  info.sheets = {{1, L"Other", 50, 2}};
  EXPECT_FALSE(info.isReady());
  // The argument is a place in the list, from 0, and the result is the sheet's own number. A place
  // past the end gives -1.
  EXPECT_EQ(info.sheetNumberAt(0), 1);
  EXPECT_EQ(info.sheetNumberAt(1), -1);
}

// Each test has a temporary folder, with q as the place of the drawing, and works on the current
// document's database. Tests about relative paths call saveDrawing first, since such paths are
// taken from the drawing's folder.
class DataLinkRecords : public TableFixture {
protected:
  void SetUp() override {
    TableFixture::SetUp();
    // mkdtemp writes the name it made over the six X's, so this has to be an array of its own and
    // not a pointer to a literal.
    char made[] = "/tmp/qv-links-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    m_folder = made;
    std::filesystem::create_directories(m_folder / "q");
  }
  void TearDown() override {
    std::filesystem::remove_all(m_folder);
    TableFixture::TearDown();
  }
  static OdDbDatabase* database() { return qvDocManagerPtr()->curDocument()->database(); }
  // The drawing saved at q/a.dwg of the test's folder.
  void saveDrawing() {
    // No drawing is written: a small file is made, and the database is given its name.
    oddbUpdateDatabaseFileName(database(), touch(m_folder / "q" / "a.dwg"));
    // Tells that the drawing has been named, which the file name in the database does not do by
    // itself here.
    setShortVar(L"DWGTITLED", 1);
  }
  std::wstring touch(const std::filesystem::path& path) {
    // Makes missing folders as well, so tests can place files in folders they have not set up.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.wstring();
  }
  std::vector<OdDbObjectId> linkIds() {
    // Looks the links up in the dictionary itself, so that what a list saved is checked without
    // the list.
    std::vector<OdDbObjectId> ids;
    getDictionaryEntries(kDataLinkDictionary, OdDbDataLink::desc(), ids, database());
    return ids;
  }

  std::filesystem::path m_folder;
};

TEST_F(DataLinkRecords, ConnectionStringsFollowThePathType) {
  saveDrawing();
  // c and q lie side by side, so the way from the drawing to this file is one step up and then
  // down into c.
  std::wstring file = touch(m_folder / "c" / "d.xlsx");
  SDataLinkInfo info = readyRecord();
  info.filePath = file;
  info.rangeText = L"A1:C5";
  // The sheet is written as the record spells it, not as the workbook does. 5 is no path type and
  // gives an empty text instead of falling back to one of the others.
  const std::pair<int, std::wstring> written[] = {{SDataLinkInfo::kRelativePath, L"..\\c\\d.xlsx!sheet1!A1:C5"},
                                                  {SDataLinkInfo::kFullPath, file + L"!sheet1!A1:C5"},
                                                  {SDataLinkInfo::kFileNameOnly, L"d.xlsx!sheet1!A1:C5"},
                                                  {5, L""}};
  for (const auto& [pathType, text] : written) {
    info.pathType = pathType;
    EXPECT_EQ(info.getConnectionString().str(), text) << pathType;
  }
  info.pathType = SDataLinkInfo::kFullPath;
  // The range text is still set. The link type decides, so the range is left out.
  info.linkType = SDataLinkInfo::kWholeSheet;
  EXPECT_EQ(info.getConnectionString(), OdString(file + L"!sheet1"));

  SDataLinkInfo read;
  // Two parts make a whole sheet and a third makes a range. The same record is parsed again below,
  // so the second text must replace what the first one set. Its space at the end is dropped.
  ASSERT_TRUE(read.parseConnectionString(L"C:\\a\\b.xlsx!Sheet1"));
  EXPECT_EQ(read.linkType, SDataLinkInfo::kWholeSheet);
  EXPECT_EQ(read.pathType, SDataLinkInfo::kFullPath);
  ASSERT_TRUE(read.parseConnectionString(L"C:\\a\\b.xlsx!Sheet1!A1:C5 "));
  EXPECT_EQ(read.linkType, SDataLinkInfo::kCellRange);
  EXPECT_EQ(read.rangeText, OdString(L"A1:C5"));
  EXPECT_FALSE(read.parseConnectionString(L""));
  // A relative file is found against the drawing and kept whole.
  ASSERT_TRUE(read.parseConnectionString(L"..\\c\\d.xlsx!Sheet1"));
  EXPECT_EQ(read.pathType, SDataLinkInfo::kRelativePath);
  EXPECT_EQ(local(read.filePath), std::filesystem::path(file));
}

TEST_F(DataLinkRecords, AMovedFileIsFoundBesideTheDrawingThenInTheDocuments) {
  saveDrawing();
  SDataLinkInfo info = readyRecord();
  info.pathType = SDataLinkInfo::kRelativePath;
  info.filePath = L".\\gone\\d.xlsx";
  // Nothing of that name exists yet in any of the places searched, so the path comes back just as
  // it was given.
  EXPECT_EQ(getDataLinkFullPath(info).str(), L".\\gone\\d.xlsx");
  wchar_t documents[260];
  ASSERT_EQ(qvutGetUserDocumentDir(documents, 260), RTNORM);
  // Made before the file beside the drawing on purpose. Once both exist, the result changes to the
  // one beside the drawing, which shows which place is searched first.
  std::wstring inDocuments = touch(std::filesystem::path(documents) / "d.xlsx");
  EXPECT_EQ(local(getDataLinkFullPath(info)), std::filesystem::path(inDocuments));
  std::wstring beside = touch(m_folder / "q" / "d.xlsx");
  EXPECT_EQ(local(getDataLinkFullPath(info)), std::filesystem::path(beside));

  info.pathType = SDataLinkInfo::kFileNameOnly;
  info.filePath = L"d.xlsx";
  EXPECT_EQ(local(getDataLinkFullPath(info)), std::filesystem::path(beside));
  info.filePath = L"e.xlsx";
  // A bare name that is found nowhere also comes back unchanged, not as an empty text.
  EXPECT_EQ(getDataLinkFullPath(info), OdString(L"e.xlsx"));
}

TEST_F(DataLinkRecords, SavingCreatesRewritesAndErasesExactlyTheChangedLinks) {
  CDataLinkInfoList list;
  // An empty list has nothing to save: the call reports false and leaves the drawing without
  // links.
  EXPECT_FALSE(list.saveToDrawing());
  EXPECT_TRUE(linkIds().empty());

  SDataLinkInfo kept = readyRecord(), changed = readyRecord(), dropped = readyRecord();
  kept.name = L"Kept";
  changed.name = L"Changed";
  dropped.name = L"Dropped";
  for (const SDataLinkInfo& info : {kept, changed, dropped})
    list.append(info);
  ASSERT_TRUE(list.saveToDrawing());
  // Saving uses the list up. It has to be loaded again before its links can be edited.
  EXPECT_TRUE(list.isEmpty());
  ASSERT_EQ(linkIds().size(), 3u);

  ASSERT_TRUE(list.loadFromDrawing(false));
  ASSERT_EQ(list.records().size(), 3u);
  SDataLinkInfo found;
  ASSERT_TRUE(list.findByName(L"changed", found));
  EXPECT_EQ(found.sheetName, OdString(L"sheet1"));
  // The records had a range type but no range text, so no range was written and none comes back.
  EXPECT_EQ(found.rangeText, OdString());
  EXPECT_EQ(found.adapterId, OdString(kExcelAdapterId));
  OdDbObjectId keptId, changedId, droppedId;
  // The records are changed in place, and the ids are noted to tell later which links survived.
  // They are told apart by name, so their order does not matter.
  for (SDataLinkInfo& info : list.records()) {
    if (info.name == OdString(L"Changed")) {
      changedId = info.linkId;
      info.sheetName = L"Prices";
    } else if (info.name == OdString(L"Dropped")) {
      droppedId = info.linkId;
      info.deleted = true;
    } else {
      keptId = info.linkId;
    }
  }
  // A record marked as deleted is no longer found, though the link stays in the drawing until the
  // list is saved.
  EXPECT_FALSE(list.findById(droppedId, found));
  SDataLinkInfo added = readyRecord();
  added.name = L"Added";
  list.append(added);
  ASSERT_TRUE(list.saveToDrawing());

  std::vector<OdDbObjectId> ids = linkIds();
  // Three links, less the dropped one and with the added one, make three again. The count alone
  // would not show a change, so the ids are checked too.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), droppedId), 0);
  // The kept link has its old id, so it was not erased and made anew, which would cut off tables
  // that refer to it.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), keptId), 1);
  OdDbDataLink* link = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(link, changedId, OdDb::kForRead), eOk);
  EXPECT_EQ(link->connectionString(), OdString(L"C:\\a\\b.xlsx!Prices"));
  // The tip follows the changed sheet as well as the connection string does. With no range it
  // speaks of the entire sheet.
  EXPECT_EQ(link->toolTip().str(), L"Data Link\nChanged\nC:\\a\\b.xlsx\nLink details: Entire sheet: Prices");
  link->close();

  // Extraction links are left out unless asked for.
  std::wstring file = touch(m_folder / "out.csv");
  OdDbObjectId extraction;
  ASSERT_TRUE(createExtractionDataLink(OdString(file), extraction));
  ASSERT_FALSE(extraction.isNull());
  bool exists = false;
  EXPECT_TRUE(isExtractionDataLink(extraction, exists));
  EXPECT_TRUE(exists);
  // An extraction link needs a file that exists.
  EXPECT_FALSE(createExtractionDataLink(OdString((m_folder / "none.csv").wstring()), extraction));
  ASSERT_TRUE(list.loadFromDrawing(false));
  // The drawing now has four links, and the extraction link is the one not loaded.
  EXPECT_EQ(list.records().size(), 3u);
  ASSERT_TRUE(list.loadFromDrawing(true));
  // The link is named after its file, with a fixed text in front.
  ASSERT_TRUE(list.findByName(L"Data Extraction - out.csv", found));
  EXPECT_TRUE(found.isExtraction());

  // A name is taken if the list has it in any letters, here "Added". Without a list there is
  // nothing to compare with, and the same name passes.
  EXPECT_TRUE(checkDataLinkName(L"New", &list, L"Table"));
  EXPECT_FALSE(checkDataLinkName(L"ADDED", &list, L"Table"));
  EXPECT_TRUE(checkDataLinkName(L"ADDED", nullptr, L"Table"));
}

}  // namespace
