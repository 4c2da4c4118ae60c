/*
 * Drives the spreadsheet server through COM dispatch calls as a client program would, and checks
 * the answers, the call log and the files left on disk. A typical test makes a workbook in its own
 * temporary folder, starts the application, opens the file, reads or writes cells by member id,
 * then closes and quits. Files are also loaded directly with loadWorkbook, which checks the stored
 * cells without the server. Sheets, rows and columns count from 1 here, unlike in the fixture
 * makers. Dispatch objects must be gone when a test body ends, because the teardown counts those
 * still alive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "FixtureWorkbooks.h"
#include "com/Dispatch.h"
#include "com/SpreadsheetServer.h"
#include "com/Workbook.h"

namespace {

// Member ids as the spreadsheet program's type library gives them.
enum : DISPID {
  Value = 6, Color = 99, Bold = 96, Italic = 101, Size = 104, Underline = 106, Name = 110, Count = 118,
  Width = 122, Height = 123, Interior = 129, Orientation = 134, HAlign = 136, VAlign = 137, Text = 138,
  Font = 146, Item = 170, Cells = 238, Columns = 241, Rows = 258, Close = 277, SaveAs = 284,
  ProtectContents = 292, Quit = 302, UsedRange = 412, Worksheets = 494, Visible = 558, Workbooks = 572,
  Open = 682, MergeArea = 1385,
};

class SpreadsheetServer : public ::testing::Test {
protected:
  void SetUp() override {
    // Tests change the server's switches, one leaves "running" set, and another reads the call log
    // from entry 0, so each test begins with a reset.
    qvcom::resetSpreadsheetServer();
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/com_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    std::system(("rm -rf '" + m_folder + "'").c_str());
    // The locals of a test body are destroyed before TearDown runs, so a count above zero means a
    // reference was leaked rather than still in use.
    EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0) << "a call result was not released";
  }

  std::string file(const char* name) const { return m_folder + "/" + name; }
  // Widens byte by byte, which is right only for ASCII names.
  std::wstring wfile(const char* name) const {
    std::string path = file(name);
    return std::wstring(path.begin(), path.end());
  }

  // Gives an empty dispatch when the server is not registered or cannot be created; callers test
  // it as a condition.
  static QvDispatch start() {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)))
      return QvDispatch();
    IDispatch* app = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app))))
      return QvDispatch();
    // There is no Release here: the wrapper takes over the reference from CoCreateInstance, and
    // the count in TearDown would show one left behind.
    return QvDispatch(app);
  }

  // Passes the 13 arguments of Open by position: the path first, read-only third as a short 1 or
  // 0, and the others marked as missing.
  static QvDispatch open(const QvDispatch& app, const std::string& path, bool readOnly) {
    std::wstring name(path.begin(), path.end());
    QvVariant missing = QvVariant::missing();
    return QvDispatch(app.getObject(Workbooks).call(
      Open, {name.c_str(), missing, QvVariant::shortInteger(readOnly ? 1 : 0), missing, missing, missing, missing,
             missing, missing, missing, missing, missing, missing}));
  }

  std::string m_folder;
};

TEST_F(SpreadsheetServer, SheetsAreListedInWorkbookOrderWithTheirUsedSizes) {
  ASSERT_TRUE(qvcom::fixtures::makeLinkWorkbook(file("link.xlsx")));
  QvDispatch app = start();
  ASSERT_TRUE(app);
  app.put(Visible, QvVariant::boolean(false));
  {
    // The inner block releases the book and its sheets before the application is told to quit.
    QvDispatch book = open(app, file("link.xlsx"), true);
    QvDispatch sheets = book.getObject(Worksheets);
    ASSERT_EQ(sheets.get(Count).integer(), 2);
    QvDispatch zeta = sheets.getObject(Item, {1});
    EXPECT_EQ(zeta.get(Name).text(), L"Zeta");
    // Zeta's cells reach D3, so its used range is 3 rows by 4 columns, with the hidden column C
    // counted.
    EXPECT_EQ(zeta.getObject(UsedRange).getObject(Rows).get(Count).integer(), 3);
    EXPECT_EQ(zeta.getObject(UsedRange).getObject(Columns).get(Count).integer(), 4);
    EXPECT_EQ(sheets.getObject(Item, {2}).get(Name).text(), L"Alpha");
    EXPECT_THROW(sheets.getObject(Item, {3}), QvComError);
    book.call(Close, {QvVariant::boolean(false), L"", 0});
  }
  app.call(Quit);
  const std::vector<std::wstring>& log = qvcom::spreadsheetCallLog();
  // Fatal on failure, because log[2] is read below.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], L"Application.Visible=false");
  // The 17 is the 16 characters of Workbooks.Open(" and the closing quote, so the comparison stops
  // right after the path.
  EXPECT_EQ(log[2].substr(0, 17 + file("link.xlsx").size()),
            L"Workbooks.Open(\"" + wfile("link.xlsx") + L"\"");
  EXPECT_NE(log[2].find(L",<missing>,1,<missing>"), std::wstring::npos) << "read-only is the third argument";
}

TEST_F(SpreadsheetServer, CellsReportTextSizesFontsFillsAlignmentAndMerges) {
  ASSERT_TRUE(qvcom::fixtures::makeLinkWorkbook(file("link.xlsx")));
  QvDispatch app = start();
  QvDispatch book = open(app, file("link.xlsx"), true);
  QvDispatch cells = book.getObject(Worksheets).getObject(Item, {1}).getObject(Cells);
  QvDispatch title = cells.getObject(Item, {1, 1});
  EXPECT_EQ(title.get(Text).text(), L"Title");
  // 20 characters of 7 pixels and 5 of padding make 145 pixels; at 96 pixels an inch that is 145 x
  // 0.75 = 108.75 points. The cell reports column A alone, although it is merged with B1.
  EXPECT_DOUBLE_EQ(title.get(Width).number(), 108.75) << "20 characters are 145 pixels";
  EXPECT_DOUBLE_EQ(title.get(Height).number(), 30.0);
  EXPECT_EQ(title.get(HAlign).integer(), qvcom::kAlignCenter);
  EXPECT_EQ(title.get(VAlign).integer(), qvcom::kAlignTop);
  QvDispatch font = title.getObject(Font);
  EXPECT_EQ(font.get(Name).text(), L"Arial");
  EXPECT_DOUBLE_EQ(font.get(Size).number(), 14.0);
  EXPECT_TRUE(font.get(Bold).flag());
  EXPECT_FALSE(font.get(Italic).flag());
  // Colours come back with red in the low byte: the fixture's 0xFF0000 reads as 0x0000FF, which is
  // 255, and its yellow 0xFFFF00 as 0x00FFFF.
  EXPECT_EQ(font.get(Color).integer(), 255) << "red";
  EXPECT_EQ(font.get(Underline).integer(), qvcom::kUnderlineNone);
  EXPECT_EQ(title.getObject(Interior).get(Color).integer(), 0x00FFFF) << "yellow";
  QvDispatch merge = title.getObject(MergeArea);
  EXPECT_EQ(merge.getObject(Rows).get(Count).integer(), 1);
  EXPECT_EQ(merge.getObject(Columns).get(Count).integer(), 2);

  // Text is what the cell shows, after its number format. Cell 9,9 lies outside the used range and
  // must read as empty text, not fail.
  struct Case {
    int row, column;
    const wchar_t* text;
  } texts[] = {{2, 1, L"C:\\{x}"}, {2, 2, L"12.50"}, {3, 2, L"1,234.50"}, {3, 1, L"line1\nline2"}, {9, 9, L""}};
  for (const Case& c : texts)
    EXPECT_EQ(cells.getObject(Item, {c.row, c.column}).get(Text).text(), c.text) << c.row << "," << c.column;
  EXPECT_DOUBLE_EQ(cells.getObject(Item, {2, 3}).get(Width).number(), 0.0) << "hidden column";
  QvDispatch right = cells.getObject(Item, {2, 4});
  EXPECT_EQ(right.get(HAlign).integer(), qvcom::kAlignRight);
  EXPECT_EQ(right.get(VAlign).integer(), qvcom::kAlignBottom);
  EXPECT_EQ(right.getObject(Font).get(Underline).integer(), qvcom::kUnderlineSingle);
  EXPECT_EQ(right.getObject(Interior).get(Color).integer(), qvcom::kWhite) << "no fill reads white";
  // Turned text answers its angle, while text that is not turned answers the horizontal constant.
  EXPECT_EQ(cells.getObject(Item, {3, 4}).get(Orientation).integer(), 90);
  EXPECT_EQ(cells.getObject(Item, {2, 1}).get(Orientation).integer(), qvcom::kOrientHorizontal);
  // The wrappers outlive Quit here and are released when the test body ends, still before TearDown
  // counts them.
  book.call(Close, {QvVariant::boolean(false), L"", 0});
  app.call(Quit);
}

TEST_F(SpreadsheetServer, WritingBackRewritesOnlyTheChangedSheetPart) {
  ASSERT_TRUE(qvcom::fixtures::makeLinkWorkbook(file("link.xlsx")));
  // Taken before the book is opened, since SaveAs below writes over the same path.
  std::map<std::string, std::string> before = qvcom::fixtures::packageParts(file("link.xlsx"));
  QvDispatch app = start();
  {
    QvDispatch book = open(app, file("link.xlsx"), false);
    QvDispatch cells = book.getObject(Worksheets).getObject(Item, {2}).getObject(Cells);
    cells.put(Item, L"changed", {1, 1});
    // Alpha ends at row 2, so saving has to add a row 5. The text "42" is expected back as the
    // number 42.
    cells.put(Item, L"42", {5, 3});
    book.call(SaveAs, {wfile("link.xlsx")});
    book.call(Close, {QvVariant::boolean(false), L"", 0});
  }
  std::map<std::string, std::string> after = qvcom::fixtures::packageParts(file("link.xlsx"));
  // Equal counts rule out added parts, which the loop over the old parts would not notice. It has
  // to come first, because after[...] inserts an empty entry for a name that is not there.
  ASSERT_EQ(before.size(), after.size());
  for (const auto& part : before) {
    // Sheet 2 is Alpha. The shared strings part must stay the same too, so the new text "changed"
    // has to be stored in the sheet part itself.
    if (part.first != "xl/worksheets/sheet2.xml") {
      EXPECT_EQ(after[part.first], part.second) << part.first;
    }
  }
  EXPECT_NE(after["xl/worksheets/sheet2.xml"], before["xl/worksheets/sheet2.xml"]);

  // Opens the saved file again to show that the new cells are read back and that the untouched
  // neighbours B1 and A2 kept their values.
  QvDispatch book = open(app, file("link.xlsx"), true);
  QvDispatch cells = book.getObject(Worksheets).getObject(Item, {2}).getObject(Cells);
  EXPECT_EQ(cells.getObject(Item, {1, 1}).get(Text).text(), L"changed");
  EXPECT_EQ(cells.getObject(Item, {1, 2}).get(Text).text(), L"1");
  EXPECT_EQ(cells.getObject(Item, {5, 3}).get(Value).number(), 42.0) << "a new row in its place";
  EXPECT_EQ(cells.getObject(Item, {2, 1}).get(Text).text(), L"b");
  book.call(Close, {QvVariant::boolean(false), L"", 0});
  app.call(Quit);
}

TEST_F(SpreadsheetServer, SavesThatCannotKeepTheFileFailAndLeaveItAsItWas) {
  ASSERT_TRUE(qvcom::fixtures::makeLinkWorkbook(file("link.xlsx")));
  QvDispatch app = start();
  QvDispatch book = open(app, file("link.xlsx"), true);
  QvDispatch cells = book.getObject(Worksheets).getObject(Item, {1}).getObject(Cells);
  // The write itself is refused, without waiting for a save.
  EXPECT_THROW(cells.put(Item, L"x", {1, 1}), QvComError) << "opened read-only";
  book.call(Close, {QvVariant::boolean(false), L"", 0});

  // A binary workbook cannot be rewritten without losing what is not read.
  qvcom::Workbook xls;
  // Built in memory with one empty sheet, so the refusal depends on the format and not on any
  // content.
  xls.format = qvcom::Workbook::kXls;
  xls.sheets.resize(1);
  std::string error;
  EXPECT_FALSE(qvcom::saveWorkbook(xls, file("old.xls"), error));
  EXPECT_NE(access(file("old.xls").c_str(), F_OK), 0);

  // The same file opened at the start of this test, so the failure comes from the switch. It is
  // cleared again so that the next failure is due to the missing file alone.
  qvcom::spreadsheetSwitches().failingMember = L"Open";
  EXPECT_THROW(open(app, file("link.xlsx"), true), QvComError);
  qvcom::spreadsheetSwitches().failingMember.clear();
  EXPECT_THROW(open(app, file("missing.xlsx"), true), QvComError);
  app.call(Quit);
}

// The link workbook saved in the older binary format by another spreadsheet
// program: sheet names in workbook order, values and used sizes.
TEST_F(SpreadsheetServer, XlsGivesSheetsValuesAndUsedSizes) {
  qvcom::Workbook book;
  std::string error;
  // Loads the file without the server; the macro is a string literal that joins with the file name
  // at compile time.
  ASSERT_TRUE(qvcom::loadWorkbook(QVCOM_TEST_DATA "/link.xls", book, error)) << error;
  ASSERT_EQ(book.sheets.size(), 2u);
  const qvcom::Sheet& zeta = book.sheets[0];
  EXPECT_EQ(zeta.name, L"Zeta");
  EXPECT_EQ(book.sheets[1].name, L"Alpha");
  const qvcom::Range used = zeta.usedRange();
  EXPECT_EQ(used.lastRow, 3);
  EXPECT_EQ(used.lastColumn, 4);
  // find gives null for a cell that is not stored, so each cell is asserted before it is read.
  ASSERT_NE(zeta.find(1, 1), nullptr);
  EXPECT_EQ(zeta.find(1, 1)->text, L"Title");
  ASSERT_NE(zeta.find(2, 2), nullptr);
  EXPECT_EQ(zeta.find(2, 2)->kind, qvcom::Cell::kNumber);
  EXPECT_EQ(zeta.find(2, 2)->number, 12.5);
  ASSERT_NE(book.sheets[1].find(2, 2), nullptr);
  EXPECT_EQ(book.sheets[1].find(2, 2)->number, 2.0);
}

TEST_F(SpreadsheetServer, CsvIsOneSheetNamedAfterTheFileAndIsRewrittenWhole) {
  {
    // The block closes the stream, so the text is on disk before the server opens it. Binary mode
    // keeps the mixed line ends, CR LF once and then LF alone.
    std::ofstream out(file("prices.csv"), std::ios::binary);
    out << "name,price\r\n\"a, quoted\",1.50\n\"say \"\"hi\"\"\",2\n";
  }
  QvDispatch app = start();
  {
    QvDispatch book = open(app, file("prices.csv"), false);
    QvDispatch sheet = book.getObject(Worksheets).getObject(Item, {1});
    EXPECT_EQ(sheet.get(Name).text(), L"prices");
    QvDispatch cells = sheet.getObject(Cells);
    EXPECT_EQ(cells.getObject(Item, {2, 1}).get(Text).text(), L"a, quoted");
    // 1.50 is read as a number, so the trailing zero is lost in the shown text and in the file
    // saved below.
    EXPECT_EQ(cells.getObject(Item, {2, 2}).get(Text).text(), L"1.5");
    EXPECT_EQ(cells.getObject(Item, {3, 1}).get(Text).text(), L"say \"hi\"");
    cells.put(Item, L"x,y", {3, 2});
    book.call(SaveAs, {wfile("prices.csv")});
    book.call(Close, {QvVariant::boolean(false), L"", 0});
  }
  app.call(Quit);
  std::ifstream in(file("prices.csv"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole file is written anew: 1.50 becomes 1.5, lines end in CR LF, and x,y is quoted
  // because of its comma.
  EXPECT_EQ(text, "name,price\r\n\"a, quoted\",1.5\r\n\"say \"\"hi\"\"\",\"x,y\"\r\n");
}

TEST_F(SpreadsheetServer, ANotInstalledServerIsNeitherFoundNorRunning) {
  qvcom::spreadsheetSwitches().installed = false;
  CLSID clsid;
  EXPECT_TRUE(FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)));
  EXPECT_FALSE(start());
  qvcom::spreadsheetSwitches().installed = true;
  ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"Excel.Application", &clsid)));
  IUnknown* running = nullptr;
  // Being installed is not enough: with no running instance, GetActiveObject must fail.
  EXPECT_TRUE(FAILED(GetActiveObject(clsid, nullptr, &running)));
  qvcom::spreadsheetSwitches().running = true;
  ASSERT_TRUE(SUCCEEDED(GetActiveObject(clsid, nullptr, &running)));
  // GetActiveObject hands over a reference, which has to be given back or TearDown would count a
  // live object.
  running->Release();
}

// Needs no server, hence TEST and not TEST_F. The cases fix the limits of the general format: 1/3
// stops at ten decimals, twelve digits turn to an exponent with six significant digits, and 0.1 +
// 0.2 shows no binary rounding error.
TEST(WorkbookText, GeneralFormatShowsNumbersAsTheSpreadsheetDoes) {
  struct Case {
    double number;
    const wchar_t* text;
  } cases[] = {{0, L"0"}, {12.5, L"12.5"}, {-3, L"-3"}, {1.0 / 3, L"0.3333333333"}, {123456789012.0, L"1.23457E+11"},
               {0.1 + 0.2, L"0.3"}};
  for (const Case& c : cases)
    EXPECT_EQ(qvcom::formatGeneral(c.number), c.text) << c.number;
}

}  // namespace

// The members a new workbook is written through, by their later numbers.
enum : DISPID {
  // SaveAsEx has a name of its own because SaveAs, 284, is already visible from the enumeration
  // above.
  Add = 181, NumberFormat = 193, AutoFit = 237, EntireColumn = 246, Activate = 304, FreezePanes = 650,
  SplitRow = 660, ActiveWindow = 759, SaveAsEx = 1925,
};

TEST_F(SpreadsheetServer, NewWorkbooksAreWrittenWholeInTheFormatAsked) {
  QvDispatch app = start();
  ASSERT_TRUE(app);
  {
    QvDispatch book(app.getObject(Workbooks).call(Add, {QvVariant::missing()}));
    QvDispatch sheets = book.getObject(Worksheets);
    ASSERT_EQ(sheets.get(Count).integer(), 1);
    // An added sheet goes before the active one and becomes active.
    sheets.call(Add);
    QvDispatch first = sheets.getObject(Item, {1});
    first.put(Name, L"First");
    // "first" differs from the other sheet's "First" only in case, so it is refused and the sheet
    // keeps its old name.
    EXPECT_THROW(sheets.getObject(Item, {2}).put(Name, L"first"), QvComError) << "names differ beyond case";
    EXPECT_EQ(sheets.getObject(Item, {2}).get(Name).text(), L"Sheet1");
    QvDispatch cells = first.getObject(Cells);
    // B1 is made a text cell before its value is put, so that "=2+2" is kept as text.
    cells.getObject(Item, {1, 2}).put(NumberFormat, L"@");
    // "=" makes a formula, unless the cell is formatted as text.
    for (const auto& [column, value] : {std::make_pair(1, L"=1+1"), std::make_pair(2, L"=2+2"),
                                        std::make_pair(3, L"a,b")})
      cells.put(Item, value, {1, column});
    cells.put(Item, L"12", {2, 1});
    QvDispatch window = app.getObject(ActiveWindow);
    window.put(SplitRow, 1);
    window.put(FreezePanes, QvVariant::boolean(true));
    cells.getObject(EntireColumn).call(AutoFit);
    QvVariant missing = QvVariant::missing();
    // The second argument picks the format: 51 writes .xlsx and 6 writes .csv. Arguments at the
    // end may be left out, as the next call does.
    book.call(SaveAsEx, {wfile("new.xlsx"), 51, missing, missing, missing, missing, 1});
    book.call(SaveAsEx, {wfile("new.csv"), 6});
    // Makes the empty Sheet1 active, so second.csv is the save of a sheet without cells; it must
    // still produce a file.
    sheets.getObject(Item, {2}).call(Activate);
    book.call(SaveAsEx, {wfile("second.csv"), 6});
    EXPECT_THROW(book.call(SaveAsEx, {wfile("no/such/folder.xlsx"), 51}), QvComError);
    book.call(Close, {QvVariant::boolean(false)});
  }
  app.call(Quit);

  qvcom::Workbook written;
  std::string error;
  ASSERT_TRUE(qvcom::loadWorkbook(file("new.xlsx"), written, error)) << error;
  ASSERT_EQ(written.sheets.size(), 2u);
  const qvcom::Sheet& first = written.sheets[0];
  EXPECT_EQ(first.name, L"First");
  ASSERT_NE(first.find(1, 2), nullptr);
  EXPECT_EQ(first.find(1, 2)->kind, qvcom::Cell::kString);
  EXPECT_EQ(first.find(1, 2)->text, L"=2+2");
  ASSERT_NE(first.find(1, 1), nullptr);
  // Only the kind is checked: A1 must not come back as a string, in contrast to B1, where the same
  // sort of input stayed text.
  EXPECT_NE(first.find(1, 1)->kind, qvcom::Cell::kString) << "a formula is stored, not its text";
  ASSERT_NE(first.find(2, 1), nullptr);
  EXPECT_EQ(first.find(2, 1)->kind, qvcom::Cell::kNumber);
  EXPECT_GT(first.columnWidth(3), 0.0);

  std::ifstream csv(file("new.csv"));
  std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // Formulas are written as their text, and row 2 is filled up to the sheet's three columns,
  // giving "12,,".
  EXPECT_EQ(text, "=1+1,=2+2,\"a,b\"\r\n12,,\r\n") << "the active sheet only";
  std::ifstream second(file("second.csv"));
  EXPECT_TRUE(second.good());
}

TEST_F(SpreadsheetServer, OldExcelFilesAreWrittenThroughSsconvert) {
  QvDispatch app = start();
  QvDispatch book(app.getObject(Workbooks).call(Add, {QvVariant::missing()}));
  book.getObject(Worksheets).getObject(Item, {1}).getObject(Cells).put(Item, L"kept", {1, 1});
  // Copied into a string, because the pointer from getenv may no longer hold once setenv changes
  // the variable.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The test folder holds no programs, so ssconvert cannot be found there.
  setenv("PATH", m_folder.c_str(), 1);
  // EXPECT and not ASSERT, so the test goes on and restores PATH even when nothing is thrown;
  // TearDown needs it to find rm.
  EXPECT_THROW(book.call(SaveAsEx, {wfile("none.xls"), 56}), QvComError) << "no ssconvert, no file";
  setenv("PATH", path.c_str(), 1);
  // With PATH restored this save must succeed, so the machine running the test needs ssconvert
  // installed.
  book.call(SaveAsEx, {wfile("old.xls"), 56});
  book.call(Close, {QvVariant::boolean(false)});
  // The book is not in an inner block, so it is released by hand before Quit.
  book.release();
  app.call(Quit);
  qvcom::Workbook written;
  std::string error;
  ASSERT_TRUE(qvcom::loadWorkbook(file("old.xls"), written, error)) << error;
  ASSERT_NE(written.sheets.at(0).find(1, 1), nullptr);
  EXPECT_EQ(written.sheets[0].find(1, 1)->text, L"kept");
  // The failed save must not have left a file at its target either.
  std::ifstream none(file("none.xls"));
  EXPECT_FALSE(none.good());
}
