// Users and departments in a spreadsheet workbook, through the spreadsheet
// program's automation interface: the users sheet and the departments
// sheet written from the server's lists, and read back into accounts,
// departments and memberships.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "com/Dispatch.h"

struct gAdminSession;
struct gJson;

namespace zoradmin {

// Members of the spreadsheet program's objects, by dispatch id.
enum : DISPID {
  kXlValue = 0x06,
  kXlName = 0x6E,
  kXlCount = 0x76,
  kXlItem = 0xAA,
  kXlAdd = 0xB5,
  kXlNumberFormat = 0xC1,
  kXlAutoFit = 0xED,
  kXlCells = 0xEE,
  kXlColumns = 0xF1,
  kXlEntireColumn = 0xF6,
  kXlRows = 0x102,
  kXlClose = 0x115,
  kXlSaved = 0x12A,
  kXlQuit = 0x12E,
  kXlActivate = 0x130,
  kXlDisplayAlerts = 0x157,
  kXlUsedRange = 0x19C,
  kXlWorksheets = 0x1EE,
  kXlVisible = 0x22E,
  kXlWorkbooks = 0x23C,
  kXlFreezePanes = 0x28A,
  kXlSplitRow = 0x294,
  kXlActiveWindow = 0x2F7,
  kXlOpen = 0x783,
  kXlSaveAs = 0x785,
};

// File formats of SaveAs.
enum : int32_t { kFormatXlsx = 51, kFormatXls = 56, kFormatCsv = 6 };

// What a dialog and its worker share: the user's cancel and the count of
// users, departments or rows done.
struct TransferState {
  std::atomic<bool> cancel{false};
  std::atomic<int32_t> counter{0};
};

struct Department {
  std::wstring path;  // names from the root down, joined by ">"
  int32_t id;
};

// What an import did that the administrator must see once: the accounts
// it created with their initial passwords, and the departments sheet's
// rows left out because their department could be neither found nor made.
struct ImportReport {
  std::vector<std::pair<std::wstring, std::wstring>> created;
  std::vector<int> skippedRows;
};

// A new instance of the spreadsheet program; null when there is none.
QvDispatch StartSpreadsheet();
// Opens the file read-only: the workbook, or QvComError.
QvDispatch OpenWorkbook(const QvDispatch& application, const std::wstring& path);
// Closes without saving and quits; what fails on the way is let go.
void CloseAndQuit(const QvDispatch& application, QvDispatch& workbook);

// The sheets an import reads, with the workbooks holding them.
struct ImportSheets {
  QvDispatch workbook;
  QvDispatch groupsWorkbook;  // a comma-separated file's departments
  QvDispatch users;
  QvDispatch groups;
};
// Opens the file and finds the sheets "Users" and "Groups" by name (the
// search ends at the first that fails); a comma-separated file is itself
// the users' sheet, and the departments come from the file beside it.
// What cannot be opened or found stays null.
void FindImportSheets(const QvDispatch& application, const std::wstring& path, ImportSheets& sheets);
// Closes the workbooks without saving and quits.
void CloseImport(const QvDispatch& application, ImportSheets& sheets);

// A comma-separated file holds one sheet: an export writes the users to
// the file chosen and the departments beside it, to this file.
std::wstring GroupsCsvPath(const std::wstring& usersPath);
bool IsCsvPath(const std::wstring& path);

// The departments from id down, each before the departments below it.
void CollectGroups(gAdminSession* session, int32_t id, const std::wstring& parentPath,
                   std::vector<Department>& list);

void WriteUserSheet(const QvDispatch& application, const QvDispatch& worksheets, const gJson* users,
                    TransferState& state);
void WriteGroupSheet(const QvDispatch& application, const QvDispatch& worksheets, gAdminSession* session,
                     const std::vector<Department>& departments, TransferState& state);

// The rows of a sheet's used range (the header row counted).
int32_t UsedRows(const QvDispatch& sheet);
void ReadUserSheet(const QvDispatch& sheet, gAdminSession* session, bool overwrite, TransferState& state,
                   ImportReport& report);
void ReadGroupSheet(const QvDispatch& sheet, gAdminSession* session, bool overwrite, TransferState& state,
                    ImportReport& report);

// A password for an account the import creates, from the system's
// random source.
std::wstring RandomPassword();

}  // namespace zoradmin
