// The administration program's spreadsheet work, each against what it
// stands on:
// - importing 1,000 users and 100 departments (one member each) from an
//   xlsx workbook through zoradmin's import (the sheets read through the
//   spreadsheet stand-in, then the server calls) against the same gAdmin
//   calls made directly, on a live zorserver on loopback;
// - writing a 10,000-row log sheet (author, date, message, as the revision
//   log's export writes it) through the spreadsheet stand-in's automation
//   against libxlsxwriter used directly.
// The server is emptied between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "../zorcollab/tests/LiveServer.h"
#include "load_average.h"
#include "transfer/UserWorkbook.h"
#include "win/Text.h"
#include "zor/admin.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace fs = std::filesystem;
using namespace zoradmin;

namespace {

// The quotient of the first two, 10, is the step between department members, so department 7 gets
// user70. Keep kUsers at or above kDepartments: below that the integer division gives 0 and user0
// would be the member of every department.
const int kUsers = 1000;
const int kDepartments = 100;
const int kLogRows = 10000;

// What the benchmarks share and main takes down. server and session are plain pointers with no
// destructor behind them, so their release depends on main's order of calls.
struct Bench {
  fs::path scratch;
  LiveServer* server = nullptr;
  gAdminSession* session = nullptr;
  fs::path workbook;
};

std::wstring userName(int i) {
  return L"user" + std::to_wstring(i);
}

// The Groups sheet names a department by its path from the root, "root>D7". The direct calls pass
// the root's id as the parent and so use the bare "D7".
std::wstring departmentPath(int i) {
  return L"root>D" + std::to_wstring(i);
}

// Rows and columns are 1-based here: values[0] lands in column 1. Each cell is a put of its own,
// so a log of 10,000 rows of three values costs 30,000 puts.
void putRow(const QvDispatch& cells, int32_t row, const std::vector<std::wstring>& values) {
  for (size_t column = 0; column < values.size(); ++column)
    cells.put(kXlItem, values[column], {row, static_cast<int32_t>(column + 1)});
}

void makeWorkbook(const fs::path& path) {
  QvDispatch application = StartSpreadsheet();
  QvDispatch book(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
  QvDispatch sheets = book.getObject(kXlWorksheets);
  // Comes before either sheet is fetched by index. The names are then given by position, 1 as
  // Users and 2 as Groups, so it does not matter which of the two was the added one.
  sheets.call(kXlAdd);
  QvDispatch users = sheets.getObject(kXlItem, {1});
  users.put(kXlName, L"Users");
  QvDispatch cells = users.getObject(kXlCells);
  putRow(cells, 1, {L"login", L"name", L"mail", L"power", L"lock"});
  // Row 1 holds the headings, so user0 is in row 2 and user999 in row 1001.
  for (int i = 0; i < kUsers; ++i)
    putRow(cells, i + 2, {userName(i), L"User " + std::to_wstring(i), userName(i) + L"@example.org", L"No", L"No"});
  QvDispatch groups = sheets.getObject(kXlItem, {2});
  groups.put(kXlName, L"Groups");
  cells = groups.getObject(kXlCells);
  putRow(cells, 1, {L"部门", L"成员"});
  for (int i = 0; i < kDepartments; ++i)
    putRow(cells, i + 2, {departmentPath(i), userName(i * (kUsers / kDepartments))});
  book.call(kXlSaveAs, {qvwin::wide(path.string()), kFormatXlsx});
  CloseAndQuit(application, book);
}

// Built on the first call and kept until the process ends. The benchmarks make that call before
// their timed loops, so starting the server, logging in and writing the workbook are not measured.
Bench& bench() {
  static Bench* b = [] {
    auto* made = new Bench;
    const char* parent = std::getenv("ZOR_BENCH_DIR");
    made->scratch = fs::path(parent ? parent : "/tmp") / ("admin-bench-" + std::to_string(getpid()));
    fs::create_directories(made->scratch);
    // Set before gGlobalInit, so the library starts with the scratch home already in its
    // environment. The process id in the folder's name keeps simultaneous runs apart.
    setenv("QV_HOME", (made->scratch / "home").c_str(), 1);
    gGlobalInit(nullptr, nullptr);
    made->server = new LiveServer((made->scratch / "server").string());
    gAdminLoginRms(made->server->url().c_str(), L"rerir", L"rerir", false, true, &made->session);
    made->workbook = made->scratch / "import.xlsx";
    makeWorkbook(made->workbook);
    return made;
  }();
  return *b;
}

// The server as before an import: no departments below the root and none
// of the workbook's accounts.
void emptyServer(gAdminSession* session) {
  // Only entries marked isgroup are deleted by gid; users in the same list are left to the loop
  // below. The list is freed on both paths, which is why it starts as null.
  gJson* members = nullptr;
  if (gAdminGroupMembers(session, 0, &members) == 100)
    for (size_t i = 0; i < gJsonArraySize(members); ++i)
      if (gJsonPathGetBool(gJsonArrayAt(members, i), L"isgroup"))
        gAdminDeleteGroup(session, static_cast<int32_t>(gJsonPathGetInt(gJsonArrayAt(members, i), L"gid")));
  gJsonFree(members);
  // Goes by the generated names, not by what the server holds. No result is looked at, so the
  // first pass, when none of the accounts exists yet, runs through like the others.
  for (int i = 0; i < kUsers; ++i)
    gAdminDeleteUser(session, userName(i).c_str());
}

void ImportThroughTheProgram(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    state.PauseTiming();
    emptyServer(b.session);
    state.ResumeTiming();
    // The timing takes in the whole import: starting the spreadsheet, finding the sheets, both
    // readers and the closing. Users are read before groups because the members named in the
    // Groups sheet are accounts that the Users sheet creates.
    QvDispatch application = StartSpreadsheet();
    ImportSheets sheets;
    FindImportSheets(application, qvwin::wide(b.workbook.string()), sheets);
    TransferState progress;
    ImportReport report;
    ReadUserSheet(sheets.users, b.session, false, progress, report);
    ReadGroupSheet(sheets.groups, b.session, false, progress, report);
    CloseImport(application, sheets);
    if (report.created.size() != static_cast<size_t>(kUsers))
      state.SkipWithError("not every account was made");
  }
  state.counters["load"] = loadAverage();
}

void SameCallsDirectly(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    state.PauseTiming();
    emptyServer(b.session);
    state.ResumeTiming();
    // Counts the creations that answer 100, so it reaches 1,000 only if each account was made.
    // Generating the random password is inside the timing as well.
    int made = 0;
    for (int i = 0; i < kUsers; ++i) {
      const std::wstring login = userName(i), name = L"User " + std::to_wstring(i), mail = login + L"@example.org";
      made += gAdminCreateUser(b.session, login.c_str(), name.c_str(), RandomPassword().c_str(), mail.c_str(),
                               false, false) == 100;
    }
    int32_t root = -1;
    gAdminGetRootGroup(b.session, &root);
    // The member list and the root's name are fetched and dropped at once: only the time of the
    // requests matters. Both results belong to the caller and have to be freed, each with its own
    // function.
    gJson* members = nullptr;
    gAdminGroupMembers(b.session, root, &members);
    gJsonFree(members);
    wchar_t* name = nullptr;
    gAdminGetGroupName(b.session, root, &name);
    gFree(name);
    for (int i = 0; i < kDepartments; ++i) {
      // Filled either by the lookup or, when that does not answer 100, by the creation. After
      // emptyServer the department is normally absent, so both calls are made before the member is
      // added under this id.
      int32_t id = -1;
      const std::wstring department = L"D" + std::to_wstring(i), login = userName(i * (kUsers / kDepartments));
      if (gAdminGetGroupId(b.session, root, department.c_str(), &id) != 100)
        gAdminCreateGroup(b.session, department.c_str(), root, &id);
      gJson* info = nullptr;
      gAdminGetUserInfo(b.session, login.c_str(), &info);
      gJsonFree(info);
      gAdminGroupAddUser(b.session, id, login.c_str());
    }
    if (made != kUsers)
      state.SkipWithError("not every account was made");
  }
  state.counters["load"] = loadAverage();
}

// Used by both log benchmarks, so they write the same message texts.
std::wstring logMessage(int i) {
  return L"Revision " + std::to_wstring(i) + L": walls of level 2 moved";
}

void LogThroughTheStandIn(benchmark::State& state) {
  const fs::path path = bench().scratch / "log-automation.xlsx";
  for (auto _ : state) {
    QvDispatch application = StartSpreadsheet();
    QvDispatch book(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
    QvDispatch cells = book.getObject(kXlWorksheets).getObject(kXlItem, {1}).getObject(kXlCells);
    // "@" is the spreadsheet's text format. It is set on the cells before any value, so that the
    // dates stay the strings they are given as.
    cells.put(kXlNumberFormat, L"@");
    // Row 2 stays empty, the headings are in row 3 and the records run from row 4 to row 10003.
    // The split at 3 further down freezes the rows above the records.
    putRow(cells, 1, {L"(project root)", L"2026-12-18 10:00:00"});
    putRow(cells, 3, {L"作者", L"日期", L"信息"});
    for (int i = 0; i < kLogRows; ++i)
      putRow(cells, i + 4, {L"author" + std::to_wstring(i % 7), L"2026-12-18 09:00:00", logMessage(i)});
    QvDispatch window = application.getObject(kXlActiveWindow);
    window.put(kXlSplitRow, 3);
    window.put(kXlFreezePanes, QvVariant::boolean(true));
    cells.getObject(kXlEntireColumn).call(kXlAutoFit);
    book.call(kXlSaveAs, {qvwin::wide(path.string()), kFormatXlsx});
    CloseAndQuit(application, book);
  }
  state.counters["load"] = loadAverage();
}

void LogWithLibxlsxwriter(benchmark::State& state) {
  const std::string path = (bench().scratch / "log-direct.xlsx").string();
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    worksheet_write_string(sheet, 0, 0, "(project root)", text);
    worksheet_write_string(sheet, 0, 1, "2026-12-18 10:00:00", text);
    const char* headers[] = {"作者", "日期", "信息"};
    for (lxw_col_t column = 0; column < 3; ++column)
      worksheet_write_string(sheet, 2, column, headers[column], text);
    // libxlsxwriter counts rows from 0, so record 0 goes to row 3, the same place as row 4 in the
    // automation's count.
    for (int i = 0; i < kLogRows; ++i) {
      const lxw_row_t row = static_cast<lxw_row_t>(i + 3);
      worksheet_write_string(sheet, row, 0, ("author" + std::to_string(i % 7)).c_str(), text);
      worksheet_write_string(sheet, row, 1, "2026-12-18 09:00:00", text);
      worksheet_write_string(sheet, row, 2, qvwin::utf8(logMessage(i)).c_str(), text);
    }
    worksheet_freeze_panes(sheet, 3, 0);
    // A set width of 30 takes the place of the AutoFit call in the automation run, so no column is
    // measured here.
    worksheet_set_column(sheet, 0, 2, 30, nullptr);
    // The file is written by this call, which also frees the workbook with its sheet and format;
    // nothing else is to be released.
    if (workbook_close(book) != LXW_NO_ERROR)
      state.SkipWithError("libxlsxwriter failed");
  }
  state.counters["load"] = loadAverage();
}

// The count is fixed at three since each pass also needs the untimed emptying of the server. Real
// time is reported because much of a pass is spent waiting for the server's answers, which this
// thread's CPU time would leave out.
BENCHMARK(ImportThroughTheProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SameCallsDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LogThroughTheStandIn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LogWithLibxlsxwriter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The session logs out while its server still runs, then the server goes, then the library. The
  // scratch folder is removed last, as the server's data and QV_HOME are inside it.
  Bench& b = bench();
  gAdminLogoutRms(b.session);
  delete b.server;
  gGlobalCleanup();
  fs::remove_all(b.scratch);
  return 0;
}
