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

#include "SheetClient.h"
#include "com/Dispatch.h"

struct gAdminSession;
struct gJson;

namespace zoradmin {

// The spreadsheet program's members, formats and life, shared with the
// plug-in's log export.
using namespace sheetclient;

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

// Opens the file read-only: the workbook, or QvComError.
QvDispatch OpenWorkbook(const QvDispatch& application, const std::wstring& path);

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
