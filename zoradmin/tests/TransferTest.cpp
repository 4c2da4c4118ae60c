// Users and departments to and from workbooks against a live server: the
// two sheets' layouts in xlsx, xls and csv, round trips with overwrite,
// the import's rules on a workbook made for them, and the export's
// failures.
#include <algorithm>
#include <filesystem>
#include <map>

#include "AdminFixture.h"
#include "com/SpreadsheetServer.h"
#include "com/Workbook.h"
#include "mfc/DialogDriver.h"
#include "mfc/FileDialog.h"
#include "mfc/WorkDriver.h"
#include "transfer/UserExportDlg.h"
#include "transfer/UserImportDlg.h"
#include "win/Shell.h"
#include "win/Text.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace fs = std::filesystem;
using namespace zoradmin;
using Rows = std::vector<std::vector<std::wstring>>;

namespace {

// Reads from row 1 and column 1 to the end of the used range, so blank leading rows and columns
// keep their place. A missing cell becomes an empty text and all rows get the same width: a
// department without members reads as {"root>T", ""}.
Rows rowsOf(const qvcom::Workbook& book, const qvcom::Sheet& sheet) {
  Rows rows;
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

// A file that cannot be read is recorded as a failure, but the book is returned all the same, so
// callers check its sheets before indexing them.
qvcom::Workbook load(const fs::path& path) {
  qvcom::Workbook book;
  std::string error;
  EXPECT_TRUE(qvcom::loadWorkbook(path.string(), book, error)) << path << ": " << error;
  return book;
}

// The path names a field in the server's answer, such as "user.mail". An unknown account and a
// missing field both give an empty text.
std::wstring userField(gAdminSession* session, const wchar_t* login, const wchar_t* path) {
  gJson* info = nullptr;
  std::wstring value;
  if (gAdminGetUserInfo(session, login, &info) == 100 && gJsonPathGetString(info, path))
    value = gJsonPathGetString(info, path);
  gJsonFree(info);
  return value;
}

// The department tree as "path: members" lines, depth first.
std::vector<std::wstring> treeOf(gAdminSession* session) {
  std::vector<Department> departments;
  int32_t root = -1;
  EXPECT_EQ(gAdminGetRootGroup(session, &root), 100);
  // The empty text is the path above the root, so the paths begin with the root's own name, as in
  // "root>S".
  CollectGroups(session, root, L"", departments);
  std::vector<std::wstring> lines;
  for (const Department& department : departments) {
    std::wstring line = department.path + L":";
    gJson* members = nullptr;
    gAdminGroupMembers(session, department.id, &members);
    // Departments among the members are passed over, because they have lines of their own. One
    // without users ends at the colon, as "root>T:" does.
    for (size_t i = 0; i < gJsonArraySize(members); ++i)
      if (!gJsonPathGetBool(gJsonArrayAt(members, i), L"isgroup"))
        line += L" " + std::wstring(gJsonPathGetString(gJsonArrayAt(members, i), L"username"));
    gJsonFree(members);
    lines.push_back(line);
  }
  return lines;
}

// What SetUp builds and what a round trip has to restore. It is compared line by line, so the
// order counts.
const std::vector<std::wstring> kStandardTree = {L"root:", L"root>S: u1 u2", L"root>T:"};

}  // namespace

// Brings the server back to the same two accounts and three departments before each test, since
// the tests delete and overwrite them. The import and export dialogs use the same session as the
// checks.
class Transfer : public AdminFixture {
protected:
  void SetUp() override {
    AdminFixture::SetUp();
    // Drops what an earlier test left in the spreadsheet server, such as the switch that makes it
    // appear not installed.
    qvcom::resetSpreadsheetServer();
    ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &session), 100);
    // Two known accounts, the first with a name a spreadsheet would take
    // for a formula, in S; an empty T beside it.
    struct Account {
      const wchar_t *login, *name, *mail, *password;
      bool power;
    };
    for (const Account& a : {Account{L"u1", L"=1+1", L"u1@x.org", L"pw-u1-7", false},
                             Account{L"u2", L"Uma", L"u2@x.org", L"pw-u2-7", true}}) {
      // Creating fails when the account is still there from an earlier test. Its name, mail and
      // password are then put back, as that test may have changed them.
      if (gAdminCreateUser(session, a.login, a.name, a.password, a.mail, a.power, false) != 100) {
        ASSERT_EQ(gAdminModifyUser(session, a.login, nullptr, a.name, a.mail, a.power, false), 100);
        ASSERT_EQ(gAdminResetPassword(session, a.login, a.password), 100);
      }
    }
    // Empties the root department, whose id is 0 here: departments in it are deleted and users are
    // taken out of it, though their accounts stay.
    gJson* members = nullptr;
    ASSERT_EQ(gAdminGroupMembers(session, 0, &members), 100);
    // The list was fetched before the loop, so removing members does not shift the indices.
    for (size_t i = 0; i < gJsonArraySize(members); ++i) {
      const gJson* member = gJsonArrayAt(members, i);
      if (gJsonPathGetBool(member, L"isgroup"))
        ASSERT_EQ(gAdminDeleteGroup(session, static_cast<int32_t>(gJsonPathGetInt(member, L"gid"))), 100);
      else
        ASSERT_EQ(gAdminGroupRemoveUser(session, 0, gJsonPathGetString(member, L"username")), 100);
    }
    gJsonFree(members);
    gAdminRenameGroup(session, 0, L"root");
    int32_t s = -1, t = -1;
    ASSERT_EQ(gAdminCreateGroup(session, L"S", 0, &s), 100);
    ASSERT_EQ(gAdminCreateGroup(session, L"T", 0, &t), 100);
    ASSERT_EQ(gAdminGroupAddUser(session, s, L"u1"), 100);
    ASSERT_EQ(gAdminGroupAddUser(session, s, L"u2"), 100);
    // Stops the test at once if the cleaning above left something behind, as the later comparisons
    // would otherwise mislead.
    ASSERT_EQ(treeOf(session), kStandardTree);
  }

  void TearDown() override {
    // The installed driver holds a pointer to this fixture, so it is removed before the fixture
    // goes.
    qvmfc::setFileDialogDriver(nullptr);
    gAdminLogoutRms(session);
    AdminFixture::TearDown();
  }

  // The driver stays in place, so later file dialogs get the same path until another is set. It
  // keeps its own copy of the path and a pointer to the fixture.
  void answerFileDialog(const fs::path& path) {
    qvmfc::setFileDialogDriver([this, path](const CFileDialog& dialog) {
      // Keeps the pattern of the first filter, such as "*.xlsx", which shows the format the dialog
      // was opened for.
      fileDialogs.push_back(dialog.filters().empty() ? L"" : dialog.filters().front().second);
      return widen(path.string());
    });
  }

  // Exports in the format, choosing the file after the format.
  void exportTo(const fs::path& path, int format, bool saved = true) {
    answerFileDialog(path);
    CUserExportDlg dialog(session);
    runWith(dialog, [&](CDialog& d) {
      // There is no target file yet, so the export cannot start.
      EXPECT_FALSE(enabled(d, IDOK));
      ASSERT_TRUE(qvmfc::selectItem(d, std::to_wstring(CUserExportDlg::kFormat), format));
      click(d, CUserExportDlg::kBrowse);
      EXPECT_EQ(textOf(d, CUserExportDlg::kTarget), widen(path.string()));
      click(d, IDOK);
      // The export runs on after the click, so the dialog's state is read once the work has ended.
      qvmfc::waitForWork(d);
      // The same button starts the export and, with its text changed to "close", ends the dialog.
      // That is why it is clicked twice.
      EXPECT_EQ(textOf(d, IDOK), L"关闭");
      // An export that fails need not reach the end of the progress bar.
      if (saved) {
        EXPECT_EQ(dialog.ProgressPosition(), dialog.ProgressUpper());
      }
      click(d, IDOK);
    });
  }

  // Imports the file; the summary the dialog showed.
  std::wstring importFrom(const fs::path& path, bool overwrite) {
    answerFileDialog(path);
    std::wstring summary;
    // The driver writes to a local of this function, which works because the dialog opens and
    // closes within the ImportUsers call below.
    qvmfc::setDialogDriver(CUserImportDlg::kTemplateId, [&](CDialog& d) {
      summary = textOf(d, CUserImportDlg::kSummary);
      // A refused file leaves OK disabled. The dialog is then left without a click, and the
      // summary, already read, holds the reason.
      if (!enabled(d, IDOK))
        return;
      // Set before OK, which starts the import.
      d.CheckDlgButton(CUserImportDlg::kOverwrite, overwrite ? BST_CHECKED : BST_UNCHECKED);
      click(d, IDOK);
      qvmfc::waitForWork(d);
      click(d, IDOK);
    });
    // True for a refused file as well: it says that a file was chosen and the dialog shown, not
    // that something was imported.
    EXPECT_TRUE(ImportUsers(session));
    return summary;
  }

  // The accounts the last import listed, with their passwords.
  std::map<std::wstring, std::wstring> createdAccounts() const {
    // Reads the last message box, where each account has a line with the login, a tab and the
    // password. The text before the first line break is a heading and is skipped.
    std::map<std::wstring, std::wstring> accounts;
    if (messageBoxes.empty())
      return accounts;
    const std::wstring& shown = messageBoxes.back();
    for (size_t at = shown.find(L'\n'); at != std::wstring::npos && at + 1 < shown.size();) {
      // On the last line no further break is found and the length computed below becomes huge,
      // which substr cuts at the end of the text. For "heading\nu1\tabc" the break is at 7, the
      // line is "u1\tabc", and the entry is u1 with the password abc.
      const size_t end = shown.find(L'\n', at + 1);
      const std::wstring line = shown.substr(at + 1, end - at - 1);
      // Lines without a tab are not accounts and are left out.
      const size_t tab = line.find(L'\t');
      if (tab != std::wstring::npos)
        accounts[line.substr(0, tab)] = line.substr(tab + 1);
      at = end;
    }
    return accounts;
  }

  // Logged in as the administrator in SetUp and logged out in TearDown.
  gAdminSession* session = nullptr;
  std::vector<std::wstring> fileDialogs;
};

// Goes through the dialog once per format and reads the files back. A csv file holds a single
// sheet, so that format is checked in two files and the others in one.
TEST_F(Transfer, ExportWritesBothSheetsInEachFormat) {
  struct Case {
    int format;
    const char* file;
    const wchar_t* filter;
  };
  for (const Case& c : {Case{0, "users.xlsx", L"*.xlsx"}, Case{1, "users.xls", L"*.xls"},
                        Case{2, "users.csv", L"*.csv"}}) {
    SCOPED_TRACE(c.file);
    // Starts the call log afresh, so that the counts below belong to this format alone.
    qvcom::resetSpreadsheetServer();
    fileDialogs.clear();
    const fs::path path = home / c.file;
    exportTo(path, c.format);
    EXPECT_EQ(fileDialogs, std::vector<std::wstring>{c.filter});
    qvcom::Workbook book = load(path);
    ASSERT_FALSE(book.sheets.empty());
    Rows users = rowsOf(book, book.sheets[0]);
    ASSERT_EQ(users.size(), 3u) << "the header, u1 and u2; the administrator is left out";
    EXPECT_EQ(users[0], (std::vector<std::wstring>{L"登录名", L"显示名", L"邮箱", L"高级用户", L"锁定", L"上次登录"}));
    // The order of the accounts is not part of the check. The header stays first because the sort
    // begins after it.
    std::sort(users.begin() + 1, users.end());
    // The first five columns are compared; the sixth, the last login, depends on the run.
    EXPECT_EQ(std::vector<std::wstring>(users[1].begin(), users[1].begin() + 5),
              (std::vector<std::wstring>{L"u1", L"=1+1", L"u1@x.org", L"No", L"No"}));
    EXPECT_EQ(std::vector<std::wstring>(users[2].begin(), users[2].begin() + 5),
              (std::vector<std::wstring>{L"u2", L"Uma", L"u2@x.org", L"Yes", L"No"}));
    if (c.format != 2) {
      EXPECT_EQ(book.sheets[0].name, L"Users");
      EXPECT_EQ(book.sheets[1].name, L"Groups");
    }
    // For csv the departments are in a file of their own, whose name is derived from the chosen
    // one.
    qvcom::Workbook groupsBook = c.format == 2 ? load(GroupsCsvPath(widen(path.string()))) : book;
    ASSERT_GE(groupsBook.sheets.size(), c.format == 2 ? 1u : 2u);
    // One row for each member, so S appears twice. T has no members and still gets a row, without
    // which the import could not make it again.
    EXPECT_EQ(rowsOf(groupsBook, groupsBook.sheets[c.format == 2 ? 0 : 1]),
              (Rows{{L"部门", L"成员"}, {L"root>S", L"u1"}, {L"root>S", L"u2"}, {L"root>T", L""}}));
    const auto& log = qvcom::spreadsheetCallLog();
    // Once for each of the two sheets, in csv too.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Window.FreezePanes=true"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Window.SplitRow=1"), 2);
    ASSERT_FALSE(qvwin::shellOpened().empty());
    EXPECT_EQ(qvwin::shellOpened().back().file, widen(path.string()));
    // The export has let go of each spreadsheet object it took; one still held would show up in
    // this count.
    EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0);
  }
}

TEST_F(Transfer, NamesStartingWithAnEqualSignStayTexts) {
  const fs::path path = home / "users.xlsx";
  exportTo(path, 0);
  qvcom::Workbook book = load(path);
  ASSERT_FALSE(book.sheets.empty());
  const qvcom::Sheet& users = book.sheets[0];
  // Row 1 is the header, and the two accounts may come in either order.
  for (int row = 2; row <= 3; ++row)
    if (users.find(row, 1) && users.find(row, 1)->text == L"u1") {
      ASSERT_NE(users.find(row, 2), nullptr);
      // The kind is checked besides the text, because a formula could carry the same characters.
      EXPECT_EQ(users.find(row, 2)->kind, qvcom::Cell::kString);
      EXPECT_EQ(users.find(row, 2)->text, L"=1+1");
      return;
    }
  ADD_FAILURE() << "no row for u1";
}

// Each format exports, changes the server and imports again with overwrite. SetUp does not run
// between the formats, so each pass has to leave the server as it found it.
TEST_F(Transfer, RoundTripInEachFormatKeepsExistingAccounts) {
  for (const char* file : {"round.xlsx", "round.xls", "round.csv"}) {
    SCOPED_TRACE(file);
    const fs::path path = home / file;
    // The position in the format box: 0 for xlsx, 1 for xls and 2 for csv.
    const int format = fs::path(file).extension() == ".xlsx" ? 0 : fs::path(file).extension() == ".xls" ? 1 : 2;
    exportTo(path, format);
    // The server drifts from the file: u1 gone, u2's mail changed and a
    // member of a new department, T gone.
    ASSERT_EQ(gAdminDeleteUser(session, L"u1"), 100);
    ASSERT_EQ(gAdminModifyUser(session, L"u2", nullptr, L"Uma", L"other@x.org", true, false), 100);
    int32_t t = -1;
    // The department is looked up by name, since each import may make it anew under another id.
    ASSERT_EQ(gAdminGetGroupId(session, 0, L"T", &t), 100);
    ASSERT_EQ(gAdminDeleteGroup(session, t), 100);
    // createdAccounts() reads the last message box, so older ones are cleared away first.
    messageBoxes.clear();
    // The counts include the header rows: 3 is the header, u1 and u2; 4 is the header, two rows
    // for S and one for T.
    EXPECT_EQ(importFrom(path, true), L"包含 3 条用户信息。包含 4 条部门设置。");
    const auto created = createdAccounts();
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(created.count(L"u1"), 1u);
    EXPECT_EQ(gAdminCheckUser(server->url().c_str(), L"u1", created.at(L"u1").c_str(), false, false), 100)
        << "u1 gets the random password listed";
    EXPECT_NE(created.at(L"u1"), L"u1");
    // With overwrite, the file's mail replaces the one changed on the server.
    EXPECT_EQ(userField(session, L"u2", L"user.mail"), L"u2@x.org");
    EXPECT_EQ(gAdminCheckUser(server->url().c_str(), L"u2", L"pw-u2-7", false, false), 100)
        << "an existing account is changed, not made again";
    EXPECT_EQ(userField(session, L"u1", L"user.name"), L"=1+1");
    EXPECT_EQ(treeOf(session), kStandardTree);
    // Replaces the random password with the one from SetUp, so that the next format starts from
    // the same accounts.
    ASSERT_EQ(gAdminResetPassword(session, L"u1", L"pw-u1-7"), 100);
  }
}

TEST_F(Transfer, ImportFollowsTheSheetRules) {
  // A workbook made for the rules: a users sheet of four columns (no
  // account is made from it) and departments under two top names, one
  // with a name the server refuses.
  const fs::path path = home / "rules.xlsx";
  {
    // The workbook is built through the same automation calls the program uses. The block lets go
    // of the objects before the import opens the file.
    QvDispatch application = StartSpreadsheet();
    ASSERT_TRUE(application);
    QvDispatch book(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
    QvDispatch sheets = book.getObject(kXlWorksheets);
    // Adds a sheet, so that the items 1 and 2 taken below both exist.
    sheets.call(kXlAdd);
    QvDispatch users = sheets.getObject(kXlItem, {1});
    users.put(kXlName, L"Users");
    QvDispatch groups = sheets.getObject(kXlItem, {2});
    groups.put(kXlName, L"Groups");
    // Four columns, where an exported users sheet has six.
    const Rows userRows = {{L"login", L"name", L"mail", L"power"}, {L"x1", L"X", L"x1@x.org", L"No"}};
    // The last path has empty parts at both ends and in the middle. They are dropped, so
    // ">root>>P>" becomes root>P.
    const Rows groupRows = {{L"部门", L"成员"},           {L"root>S", L"u1"},     {L"Other>Z", L"u1"},
                            {L"root>bad<name", L"u2"}, {L">root>>P>", L"newbie"}};
    for (const auto& [sheet, rows] : {std::make_pair(users, userRows), std::make_pair(groups, groupRows)}) {
      QvDispatch cells = sheet.getObject(kXlCells);
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          cells.put(kXlItem, rows[r][c], {static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)});
    }
    book.call(kXlSaveAs, {widen(path.string()), kFormatXlsx});
    CloseAndQuit(application, book);
  }
  // Without overwrite, a server that has departments keeps them.
  EXPECT_EQ(importFrom(path, false), L"包含 2 条用户信息。包含 5 条部门设置。");
  // The departments are untouched, although the file was read and its rows were counted.
  EXPECT_EQ(treeOf(session), kStandardTree);
  gJson* info = nullptr;
  EXPECT_NE(gAdminGetUserInfo(session, L"x1", &info), 100) << "four columns make no account";
  gJsonFree(info);

  messageBoxes.clear();
  importFrom(path, true);
  // S loses u2, whose one row names the refused department, and T goes because the file does not
  // have it.
  EXPECT_EQ(treeOf(session), (std::vector<std::wstring>{L"root:", L"root>S: u1", L"root>P: newbie"}))
      << "only the first top name is taken; a department that cannot be made leaves its row out";
  // The login appears just as a member in the departments sheet, and an account is made for it all
  // the same.
  EXPECT_EQ(createdAccounts().count(L"newbie"), 1u);
  ASSERT_FALSE(messageBoxes.empty());
  // Searched for within the text, because the message also lists the new accounts with their
  // passwords.
  EXPECT_NE(messageBoxes.back().find(L"未导入：4"), std::wstring::npos) << messageBoxes.back();
}

// A new workbook saved as it is has neither of the two named sheets.
TEST_F(Transfer, FilesWithoutTheSheetsAreRefused) {
  const fs::path path = home / "other.xlsx";
  QvDispatch application = StartSpreadsheet();
  QvDispatch book(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
  book.call(kXlSaveAs, {widen(path.string()), kFormatXlsx});
  CloseAndQuit(application, book);
  EXPECT_EQ(importFrom(path, false), L"文件无效，类型错误或者格式不符合要求!");
  // Without a driver no path is chosen, and the import ends before its dialog with false.
  qvmfc::setFileDialogDriver(nullptr);
  EXPECT_FALSE(ImportUsers(session)) << "no file chosen";
  EXPECT_FALSE(ImportUsers(nullptr));
  EXPECT_FALSE(ExportUsers(nullptr));
}

// One case has a target directory that does not exist, so saving fails; in the other the
// spreadsheet program cannot be started.
TEST_F(Transfer, FailedExportsAreShownAndOpenNothing) {
  struct Case {
    fs::path target;
    bool installed;
    const wchar_t* shown;
  };
  for (const Case& c : {Case{home / "missing" / "users.xlsx", true, L"保存文件失败，指定文件可能已被其他程序打开!"},
                        Case{home / "users.xlsx", false, L"无法打开Excel程序，请检查系统配置!"}}) {
    qvcom::resetSpreadsheetServer();
    // Set after the reset and in each case, so that neither case depends on the one before.
    qvcom::spreadsheetSwitches().installed = c.installed;
    messageBoxes.clear();
    // The list of opened files grows over the run, so its length before and after is compared.
    const size_t opened = qvwin::shellOpened().size();
    exportTo(c.target, 0, false);
    EXPECT_EQ(messageBoxes, std::vector<std::wstring>{c.shown});
    EXPECT_EQ(qvwin::shellOpened().size(), opened);
    EXPECT_FALSE(fs::exists(c.target));
  }
}

TEST_F(Transfer, AFormatChangeRewritesTheExtension) {
  answerFileDialog(home / "users.xlsx");
  CUserExportDlg dialog(session);
  runWith(dialog, [&](CDialog& d) {
    click(d, CUserExportDlg::kBrowse);
    EXPECT_TRUE(enabled(d, IDOK));
    const std::wstring stem = widen((home / "users").string());
    // The target goes from .xlsx to .csv and then to .xls, which shows that the extension is
    // replaced and not added to the last one.
    for (const auto& [format, extension] : {std::make_pair(2, L".csv"), std::make_pair(1, L".xls")}) {
      ASSERT_TRUE(qvmfc::selectItem(d, std::to_wstring(CUserExportDlg::kFormat), format));
      EXPECT_EQ(textOf(d, CUserExportDlg::kTarget), stem + extension);
    }
  });
  // The root, S and T. The dialog has them without an export having been started.
  EXPECT_EQ(dialog.Departments().size(), 3u);
}
