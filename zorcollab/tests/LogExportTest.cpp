// The revision log to a spreadsheet file through the spreadsheet program's
// automation: the sheet's cells in each format, the format change on the
// chosen file, a cancel's marker row, and the failures that open nothing.
#include <algorithm>
#include <filesystem>
#include <regex>

#include "CollabFixture.h"
#include "com/SpreadsheetServer.h"
#include "com/Workbook.h"
#include "core/ResourceScope.h"
#include "log/LogExportDlg.h"
#include "log/LogModel.h"
#include "mfc/DialogDriver.h"
#include "mfc/FileDialog.h"
#include "mfc/WorkDriver.h"
#include "SheetClient.h"
#include "win/Shell.h"
#include "zor/json.h"

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::wstring>>;

namespace {

// Exports a small revision log through the export dialog, loads the written file again and
// compares its cells with the revisions that went in. The fixture fills the model; run() scripts
// the file dialog and the export dialog before it shows the latter, and exportTo() adds the choice
// of format, the start and the close. What a run did is left in the fixture's outcome and
// defaultNames, and in the process-wide logs of the spreadsheet server and the shell. The server
// is therefore reset before the exports whose calls are counted. The cancel test goes round the
// dialog and calls WriteLogSheet itself.
struct Entry {
  const wchar_t* author;
  int64_t seconds;
  const wchar_t* message;
};

// Goes by way of JSON, the form gRevisionFromJson reads. The oid is index + 1 as 40 hexadecimal
// digits: index 0 gives 39 zeros and a 1, so no revision has the all-zero oid and no two of a list
// share one. The buffer holds the 40 digits and the terminator. The JSON object is freed here; the
// revision goes to the caller.
gRevision* revisionOf(const Entry& entry, int index) {
  wchar_t oid[41];
  swprintf(oid, 41, L"%040x", index + 1);
  gJson* json = gJsonNew(gJsonTObject);
  gJsonObjectPut(json, L"oid", gJsonNewString(oid));
  gJsonObjectPut(json, L"author", gJsonNewString(entry.author));
  gJsonObjectPut(json, L"message", gJsonNewString(entry.message));
  gJsonObjectPut(json, L"seconds", gJsonNewInt(entry.seconds));
  gJsonObjectPut(json, L"nanosecs", gJsonNewInt(0));
  gRevision* revision = gRevisionFromJson(nullptr, json);
  gJsonFree(json);
  return revision;
}

// Keeps the order of the entries, and the sheet's rows are expected in that same order, the newer
// revision first.
void fill(CLogModel& model, const std::vector<Entry>& entries) {
  gRevList* list = gRevListNew();
  for (size_t i = 0; i < entries.size(); ++i)
    gRevListPush(list, revisionOf(entries[i], static_cast<int>(i)));
  model.assign(list);
}

// Turns the first sheet into text, from cell (1, 1) to the last used row and column. Sheet indices
// start at 1 and those of the result at 0, so cell (4, 3) is rows[3][2]. A cell the sheet does not
// hold becomes an empty string, which keeps the rows equally wide. A book without sheets throws
// from at(0).
Rows rowsOf(const qvcom::Workbook& book) {
  Rows rows;
  const qvcom::Sheet& sheet = book.sheets.at(0);
  const qvcom::Range used = sheet.usedRange();
  for (int row = 1; row <= used.lastRow; ++row) {
    std::vector<std::wstring> cells;
    for (int column = 1; column <= used.lastColumn; ++column) {
      const qvcom::Cell* cell = sheet.find(row, column);
      cells.push_back(cell ? qvcom::displayText(book, *cell) : std::wstring());
    }
    rows.push_back(cells);
  }
  return rows;
}

// Formats in the zone of the machine that runs the test, so the expected date cells hold wherever
// that is. The text has 19 characters and fits the buffer with its terminator.
std::wstring localTime(int64_t seconds) {
  const time_t at = static_cast<time_t>(seconds);
  struct tm local = {};
  localtime_r(&at, &local);
  wchar_t text[32];
  wcsftime(text, 32, L"%Y-%m-%d %H:%M:%S", &local);
  return text;
}

class LogExport : public CollabFixture {
protected:
  void SetUp() override {
    CollabFixture::SetUp();
    qvcom::resetSpreadsheetServer();
    // The first message looks like a formula. It has to come back from the file letter for letter,
    // which it would not if the sheet had evaluated it.
    fill(model, {{L"bert", 1766052000, L"=HYPERLINK(\"http://x\")"}, {L"anna", 1766048400, L"walls moved"}});
  }
  void TearDown() override {
    // The driver holds a pointer to this fixture, so it is taken away before the fixture goes.
    qvmfc::setFileDialogDriver(nullptr);
    CollabFixture::TearDown();
  }

  // Runs the dialog: the driver sees it after the file was chosen.
  void run(const fs::path& target, std::function<void(CDialog&)> driver, const std::wstring& pathText = L"") {
    // This driver stays set after run() returns, when its parameters are gone, so the target is
    // captured by value.
    qvmfc::setFileDialogDriver([this, target](const CFileDialog& dialog) {
      defaultNames.push_back(dialog.initialName() + L"|" + dialog.title());
      return widen(target.string());
    });
    // The click on Browse opens the file dialog, which the driver above answers with the target.
    // The test's own driver then starts with the path filled in.
    qvmfc::setDialogDriver(L"ZOR Explorer: LogExport", [&](CDialog& shown) {
      qvmfc::clickControl(shown, std::to_wstring(CLogExportDlg::kBrowse));
      driver(shown);
    });
    zorcollab::CResourceScope scope;
    CLogExportDlg dialog(pathText, L"main", model);
    dialog.DoModal();
    outcome = dialog.LastOutcome();
  }

  // Exports in the format with the open box ticked, to the end.
  void exportTo(const fs::path& target, int format, const std::wstring& pathText = L"") {
    run(target, [&](CDialog& shown) {
      // Choosing a format also rewrites the target's extension. The callers pass a file name that
      // already fits the format, such as log.csv with 2, so the path they check afterwards stays
      // right.
      qvmfc::selectItem(shown, std::to_wstring(CLogExportDlg::kFormat), format);
      shown.CheckDlgButton(CLogExportDlg::kOpenAfter, BST_CHECKED);
      qvmfc::clickControl(shown, std::to_wstring(CLogExportDlg::kStart));
      // The export runs as work beside the dialog. The label is checked once that work has ended:
      // the start button then reads "close", after a failure too, and a second click on it ends
      // DoModal.
      qvmfc::waitForWork(shown);
      EXPECT_EQ(shown.GetDlgItemText(CLogExportDlg::kStart), L"关闭");
      qvmfc::clickControl(shown, std::to_wstring(CLogExportDlg::kStart));
    }, pathText);
  }

  CLogModel model;
  // Grows by one entry for each file dialog shown, so a test that runs several exports looks at
  // the last one.
  std::vector<std::wstring> defaultNames;
  CLogExportDlg::Outcome outcome = CLogExportDlg::kSaved;
};

TEST_F(LogExport, TheSheetHoldsTheHeadingAndARowPerRevisionInEachFormat) {
  struct Case {
    int format;
    const char* file;
    std::wstring pathText, shownPath;
  };
  for (const Case& c : {Case{0, "log.xlsx", L"", L"项目根目录"}, Case{1, "log.xls", L"model/a.dwx", L"model/a.dwx"},
                        Case{2, "log.csv", L"", L"项目根目录"}}) {
    SCOPED_TRACE(c.file);
    // Without a reset for each case the counts of window calls below would add up over the three
    // formats.
    qvcom::resetSpreadsheetServer();
    const fs::path target = home / c.file;
    exportTo(target, c.format, c.pathText);
    EXPECT_EQ(outcome, CLogExportDlg::kSaved);
    qvcom::Workbook book;
    std::string error;
    ASSERT_TRUE(qvcom::loadWorkbook(target.string(), book, error)) << error;
    const Rows rows = rowsOf(book);
    // Three heading rows and two revisions: the path with the time of the export, a row this test
    // leaves unchecked, the column titles, then the data from row 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], c.shownPath);
    // The moment of the export is not known beforehand, so its form alone is checked.
    EXPECT_TRUE(std::regex_match(rows[0][1], std::wregex(L"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")));
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{L"作者", L"日期", L"信息"}));
    EXPECT_EQ(rows[3], (std::vector<std::wstring>{L"bert", localTime(1766052000), L"=HYPERLINK(\"http://x\")"}));
    EXPECT_EQ(rows[4], (std::vector<std::wstring>{L"anna", localTime(1766048400), L"walls moved"}));
    if (c.format == 0) {
      EXPECT_EQ(book.sheets[0].find(4, 3)->kind, qvcom::Cell::kString) << "a message starting with = stays text";
    }
    const auto& log = qvcom::spreadsheetCallLog();
    // The split at 3 keeps the three heading rows in view while the revisions scroll.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Window.SplitRow=3"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Window.FreezePanes=true"), 1);
    EXPECT_EQ(defaultNames.back(), L"zorlog-main|日志导出");
    // Guards the call of back() below, which needs at least one opened file.
    ASSERT_FALSE(qvwin::shellOpened().empty());
    EXPECT_EQ(qvwin::shellOpened().back().file, widen(target.string()));
    // A count above zero would mean that the export kept a reference to one of the server's
    // objects.
    EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0);
  }
  // The format and the open box are kept for the next export.
  run(home / "again.csv", [](CDialog& shown) {
    // The last case of the loop chose format 2 in a dialog that is gone by now. This new dialog
    // has to come up with it already selected.
    EXPECT_EQ(shown.GetDlgItemText(CLogExportDlg::kFormat), L"逗号分隔文件 (*.csv)");
    EXPECT_EQ(shown.IsDlgButtonChecked(CLogExportDlg::kOpenAfter), BST_CHECKED);
    qvmfc::pressKey(shown, VK_ESCAPE);
  });
}

TEST_F(LogExport, AnEmptyLogWritesTheHeadingOnly) {
  // Replaces the two revisions of SetUp; three rows are then left of the five.
  model.assign(gRevListNew());
  const fs::path target = home / "empty.xlsx";
  exportTo(target, 0);
  qvcom::Workbook book;
  std::string error;
  ASSERT_TRUE(qvcom::loadWorkbook(target.string(), book, error)) << error;
  EXPECT_EQ(rowsOf(book).size(), 3u);
  EXPECT_EQ(qvwin::shellOpened().back().file, widen(target.string()));
}

TEST_F(LogExport, AFormatChangeRewritesTheFileNamesExtension) {
  struct Case {
    std::string chosen;
    int format;
    std::string shown;
  };
  // In the first case the folder's name has a dot too, and just the part after the file name's
  // last dot may change. The second goes from xls to xlsx, where the old extension is the
  // beginning of the new one.
  for (const Case& c : {Case{"a.b/log.xlsx", 2, "a.b/log.csv"}, Case{"log.xls", 0, "log.xlsx"},
                        Case{"log.csv", 1, "log.xls"}}) {
    std::wstring shown;
    run(home / c.chosen, [&](CDialog& dialog) {
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CLogExportDlg::kStart)));
      qvmfc::selectItem(dialog, std::to_wstring(CLogExportDlg::kFormat), c.format);
      shown = dialog.GetDlgItemText(CLogExportDlg::kTarget);
      // Escape leaves before anything is written, so the folder a.b need not exist.
      qvmfc::pressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(shown, widen((home / c.shown).string()));
  }
}

TEST_F(LogExport, ACancelLeavesTheMarkerAfterTheRowsWritten) {
  const fs::path target = home / "cancelled.xlsx";
  QvDispatch application = sheetclient::StartSpreadsheet();
  QvDispatch book(application.getObject(sheetclient::kXlWorkbooks).call(sheetclient::kXlAdd, {QvVariant::missing()}));
  zorcollab::LogExportState state;
  // Set before the call, so the writer stops ahead of the first revision: the three heading rows
  // are there and the marker stands in row 4, column 1.
  state.cancel = true;
  EXPECT_FALSE(zorcollab::WriteLogSheet(application, book, L"model", model, state));
  // WriteLogSheet returned false but leaves the book open; it is saved and closed here so that it
  // can be read back.
  sheetclient::SaveWorkbookAs(book, widen(target.string()), sheetclient::kFormatXlsx);
  sheetclient::CloseAndQuit(application, book);
  qvcom::Workbook written;
  std::string error;
  ASSERT_TRUE(qvcom::loadWorkbook(target.string(), written, error)) << error;
  const Rows rows = rowsOf(written);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3][0], L"*Cancel*");
}

TEST_F(LogExport, FailuresAreShownAndOpenNothing) {
  struct Case {
    fs::path target;
    bool installed;
    const wchar_t* shown;
  };
  // The first target lies in a folder that does not exist, so the export fails when it saves. In
  // the second case the server is not installed and the export fails before there is a book.
  for (const Case& c : {Case{home / "missing" / "log.xlsx", true, L"保存文件失败，指定文件可能已被其他程序打开!"},
                        Case{home / "log.xlsx", false, L"无法打开Excel程序，请检查系统配置!"}}) {
    qvcom::resetSpreadsheetServer();
    qvcom::spreadsheetSwitches().installed = c.installed;
    messageBoxes.clear();
    // The list of opened files is compared by its length before and after, as the fixture may not
    // start with an empty one.
    const size_t opened = qvwin::shellOpened().size();
    exportTo(c.target, 0);
    EXPECT_EQ(messageBoxes, std::vector<std::wstring>{c.shown});
    EXPECT_EQ(qvwin::shellOpened().size(), opened);
    EXPECT_FALSE(fs::exists(c.target));
    EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0);
  }
}

}  // namespace
