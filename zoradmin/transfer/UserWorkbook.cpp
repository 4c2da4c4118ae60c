/*
 * Carries users and departments between the server and a spreadsheet, driving the spreadsheet
 * program through COM automation. On the way out, CollectGroups flattens the department tree into
 * paths, and WriteUserSheet and WriteGroupSheet turn the lists into rows; in one shared workbook
 * the users come first, because the departments take whichever sheet is not named "Users". On the
 * way in, FindImportSheets opens the sheets, ReadUserSheet makes or changes accounts,
 * ReadGroupSheet rebuilds the tree and its memberships, and CloseImport lets everything go. The
 * loops over users, departments and rows share a TransferState: they raise its counter for each
 * item and stop once its cancel flag is set.
 */
#include "transfer/UserWorkbook.h"

#include <random>

#include "app/Settings.h"
#include "app/Texts.h"
#include "zor/admin.h"
#include "zor/json.h"
#include "zor/memory.h"

namespace zoradmin {
namespace {

const int kAccepted = 100;
// The answer to gAdminCreateUser on which ReadUserSheet, when overwriting, goes on to change the
// account instead.
const int kExists = 104;
const int kNewPasswordLength = 12;

// Hands the server calls a null pointer in place of an empty text. The pointer belongs to the
// argument, so that string has to outlive the call it is used in.
const wchar_t* orNone(const std::wstring& text) {
  return text.empty() ? nullptr : text.c_str();
}

// A missing string becomes an empty one, since a std::wstring must not be built from a null
// pointer. The result is a copy and stays valid after the record is freed.
std::wstring textAt(const gJson* record, const wchar_t* path) {
  const wchar_t* text = gJsonPathGetString(record, path);
  return text ? text : L"";
}

// These words are not translated, unlike the headers: ReadUserSheet compares the cells with "Yes"
// when a sheet is read back.
std::wstring yesNo(bool value) {
  return value ? L"Yes" : L"No";
}

void putCell(const QvDispatch& cells, int32_t row, int32_t column, const std::wstring& text) {
  cells.put(kXlItem, text, {row, column});
}

// A used range's cell as text; an empty cell is an empty text.
std::wstring cellText(const QvDispatch& range, int32_t row, int32_t column) {
  // Item yields the cell as an object, so a second get is needed to reach its value.
  QvVariant value = QvDispatch(range.get(kXlItem, {row, column})).get(kXlValue);
  return value.type() == VT_EMPTY ? std::wstring() : value.text();
}

// The sheet's cells hold texts only, so that a name or path starting with
// "=" is not taken for a formula when the file is opened.
QvDispatch textCells(const QvDispatch& sheet) {
  QvDispatch cells = sheet.getObject(kXlCells);
  // The text format has to be set before the first value is put: a value entered earlier would
  // already have been converted, and a login such as "00123" would have lost its zeros.
  cells.put(kXlNumberFormat, L"@");
  return cells;
}

// The header row stays in view and the columns fit their contents.
void finishSheet(const QvDispatch& application, const QvDispatch& cells) {
  // The split belongs to the window and not to the sheet, so the sheet being finished must be the
  // active one. The split row is set before the freeze, which holds whatever lies above the split.
  QvDispatch window = application.getObject(kXlActiveWindow);
  window.put(kXlSplitRow, 1);
  window.put(kXlFreezePanes, QvVariant::boolean(true));
  cells.getObject(kXlEntireColumn).call(kXlAutoFit);
}

// The path's names: ">" separates them, empty names are dropped.
std::vector<std::wstring> pathParts(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // For "A>>B" the names found are "A" (0 to 1), an empty one at 2 that is dropped, and "B" (3 to
  // 4); start then becomes 5, past the size of 4, and the loop ends. An empty path gives an empty
  // list.
  while (start <= path.size()) {
    size_t end = path.find(L'>', start);
    if (end == std::wstring::npos)
      end = path.size();
    if (end > start)
      parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The department named under parent, found or else made; -1 when neither.
int32_t findOrCreateGroup(gAdminSession* session, int32_t parent, const std::wstring& name) {
  int32_t id = -1;
  if (gAdminGetGroupId(session, parent, name.c_str(), &id) == kAccepted)
    return id;
  // Whatever the failed lookup may have stored is not carried into the creation.
  id = -1;
  return gAdminCreateGroup(session, name.c_str(), parent, &id) == kAccepted ? id : -1;
}

// Puts a login into a department. A login the server does not know first gets an account with
// nothing but a random password; if that is refused, the membership is dropped too.
void addMember(gAdminSession* session, int32_t department, const std::wstring& login, ImportReport& report) {
  gJson* info = nullptr;
  const int32_t known = gAdminGetUserInfo(session, login.c_str(), &info);
  // Only the result code matters here, so the record is freed before the code is looked at,
  // whichever way the lookup went.
  gJsonFree(info);
  if (known != kAccepted) {
    const std::wstring password = RandomPassword();
    if (gAdminCreateUser(session, login.c_str(), nullptr, password.c_str(), nullptr, false, false) != kAccepted)
      return;
    // Reported only once the server has accepted the account, so the list holds no password that
    // was never set.
    report.created.emplace_back(login, password);
  }
  gAdminGroupAddUser(session, department, login.c_str());
}

// A list that cannot be fetched counts as not empty, so a failed call does not let the import
// build on a root of unknown contents.
bool rootIsEmpty(gAdminSession* session, int32_t root) {
  gJson* members = nullptr;
  const bool empty = gAdminGroupMembers(session, root, &members) == kAccepted && gJsonArraySize(members) == 0;
  gJsonFree(members);
  return empty;
}

// Removes the departments and users below the root; false when one stays.
bool emptyRoot(gAdminSession* session, int32_t root) {
  gJson* members = nullptr;
  bool emptied = gAdminGroupMembers(session, root, &members) == kAccepted;
  // The list was fetched beforehand, so removals do not shift the index. Departments are deleted,
  // while users are only taken out of the root. The first refusal ends the loop, and what was
  // removed before it stays removed.
  for (size_t i = 0; emptied && i < gJsonArraySize(members); ++i) {
    const gJson* member = gJsonArrayAt(members, i);
    emptied = gJsonPathGetBool(member, L"isgroup")
                  ? gAdminDeleteGroup(session, static_cast<int32_t>(gJsonPathGetInt(member, L"gid"))) == kAccepted
                  : gAdminGroupRemoveUser(session, root, textAt(member, L"username").c_str()) == kAccepted;
  }
  gJsonFree(members);
  return emptied;
}

// The root takes the sheet's top name; when the server refuses it, the
// root keeps its own.
void renameRoot(gAdminSession* session, int32_t root, const std::wstring& name) {
  wchar_t* current = nullptr;
  // A name that cannot be read counts as different, so the rename is then tried.
  const bool same = gAdminGetGroupName(session, root, &current) == kAccepted && current && name == current;
  gFree(current);
  if (!same)
    gAdminRenameGroup(session, root, name.c_str());
}

}  // namespace

// The calling thread needs COM initialised. CLSCTX_LOCAL_SERVER runs the program in a process of
// its own, which goes on until CloseAndQuit ends it.
QvDispatch StartSpreadsheet() {
  CLSID classId;
  if (FAILED(CLSIDFromProgID(L"Excel.Application", &classId)))
    return QvDispatch();
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application))))
    return QvDispatch();
  return QvDispatch(application);
}

QvDispatch OpenWorkbook(const QvDispatch& application, const std::wstring& path) {
  const QvVariant missing = QvVariant::missing();
  // Open takes its arguments by position: the second is the updating of links, the third
  // read-only, and the twelve missing ones leave the rest at their defaults.
  return QvDispatch(application.getObject(kXlWorkbooks)
                        .call(kXlOpen, {path, QvVariant::boolean(true), QvVariant::boolean(true), missing, missing,
                                        missing, missing, missing, missing, missing, missing, missing, missing,
                                        missing, missing}));
}

// Closing and quitting have a try block each, so that a workbook that fails to close does not keep
// the program from being told to quit.
void CloseAndQuit(const QvDispatch& application, QvDispatch& workbook) {
  const QvVariant missing = QvVariant::missing();
  try {
    if (workbook) {
      // Marked as saved, so that the program has no reason to ask about changes.
      workbook.put(kXlSaved, QvVariant::boolean(true));
      workbook.call(kXlClose, {QvVariant::boolean(false), missing, missing});
    }
  } catch (const QvComError&) {
  }
  // Released before Quit, because the program's process can linger while references to its objects
  // are held.
  workbook.release();
  try {
    if (application) {
      application.put(kXlVisible, QvVariant::boolean(false));
      application.call(kXlQuit);
    }
  } catch (const QvComError&) {
  }
}

void FindImportSheets(const QvDispatch& application, const std::wstring& path, ImportSheets& sheets) {
  try {
    // Each object is stored in sheets as soon as it is obtained. When a later step throws,
    // CloseImport still finds the workbooks already open.
    sheets.workbook = OpenWorkbook(application, path);
    QvDispatch worksheets = sheets.workbook.getObject(kXlWorksheets);
    if (IsCsvPath(path)) {
      // Taken by position, because a comma-separated file's only sheet is named after the file. It
      // is set before the departments file is opened, so the users remain available when that file
      // is missing.
      sheets.users = worksheets.getObject(kXlItem, {1});
      sheets.groupsWorkbook = OpenWorkbook(application, GroupsCsvPath(path));
      sheets.groups = sheets.groupsWorkbook.getObject(kXlWorksheets).getObject(kXlItem, {1});
    } else {
      sheets.users = worksheets.getObject(kXlItem, {L"Users"});
      sheets.groups = worksheets.getObject(kXlItem, {L"Groups"});
    }
  } catch (const QvComError&) {
  }
}

void CloseImport(const QvDispatch& application, ImportSheets& sheets) {
  // The sheets go first, then the second workbook, and the program last, so that no reference from
  // here outlives the Quit.
  sheets.users.release();
  sheets.groups.release();
  const QvVariant missing = QvVariant::missing();
  try {
    if (sheets.groupsWorkbook)
      sheets.groupsWorkbook.call(kXlClose, {QvVariant::boolean(false), missing, missing});
  } catch (const QvComError&) {
  }
  sheets.groupsWorkbook.release();
  CloseAndQuit(application, sheets.workbook);
}

bool IsCsvPath(const std::wstring& path) {
  // The length is checked first: on a shorter path the subtraction would wrap around and substr
  // would throw.
  return path.size() >= 4 && sameIgnoringCase(path.substr(path.size() - 4), L".csv");
}

std::wstring GroupsCsvPath(const std::wstring& usersPath) {
  const size_t slash = usersPath.find_last_of(L"/\\");
  const size_t dot = usersPath.find_last_of(L'.');
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  const std::wstring stem = hasExtension ? usersPath.substr(0, dot) : usersPath;
  return stem + L"-Groups.csv";
}

// Walks the tree depth first. A negative id adds nothing, and a department whose name cannot be
// read is left out together with everything below it.
void CollectGroups(gAdminSession* session, int32_t id, const std::wstring& parentPath,
                   std::vector<Department>& list) {
  if (id < 0)
    return;
  wchar_t* name = nullptr;
  if (gAdminGetGroupName(session, id, &name) != kAccepted) {
    gFree(name);
    return;
  }
  // The root has no parent path and so gets no leading ">": "Head" at the root, then "Head>Sales"
  // for its child. pathParts splits on the same character.
  const std::wstring path = parentPath.empty() ? std::wstring(name ? name : L"")
                                               : parentPath + L">" + (name ? name : L"");
  gFree(name);
  list.push_back(Department{path, id});
  gJson* members = nullptr;
  if (gAdminGroupMembers(session, id, &members) == kAccepted && members)
    for (size_t i = 0; i < gJsonArraySize(members); ++i) {
      const gJson* member = gJsonArrayAt(members, i);
      if (gJsonPathGetBool(member, L"isgroup"))
        CollectGroups(session, static_cast<int32_t>(gJsonPathGetInt(member, L"gid")), path, list);
    }
  gJsonFree(members);
}

void WriteUserSheet(const QvDispatch& application, const QvDispatch& worksheets, const gJson* users,
                    TransferState& state) {
  // A new workbook may hold a single sheet: the departments need a second.
  // An added sheet comes first, so the users' sheet is the first either way.
  if (worksheets.get(kXlCount).integer() < 2)
    worksheets.call(kXlAdd);
  QvDispatch sheet = worksheets.getObject(kXlItem, {1});
  sheet.put(kXlName, L"Users");
  QvDispatch cells = textCells(sheet);
  // The column order is the contract with ReadUserSheet, which reads the first five by position
  // and not by header. The last login is only written.
  const std::wstring headers[] = {text(2296, L"登录名"), text(2297, L"显示名"), text(2298, L"邮箱"),
                                  text(2304, L"高级用户"), text(2300, L"锁定"), text(2301, L"上次登录")};
  for (int32_t column = 1; column <= 6; ++column)
    putCell(cells, 1, column, headers[column - 1]);
  int32_t row = 2;
  for (size_t i = 0; i < gJsonArraySize(users); ++i) {
    // Counted before the administrator is skipped, so that the counter reaches the length of the
    // list.
    ++state.counter;
    if (state.cancel)
      break;
    const gJson* user = gJsonArrayAt(users, i);
    const std::wstring login = textAt(user, L"user.login");
    if (isAdministrator(login))
      continue;
    const std::wstring values[] = {login,
                                   textAt(user, L"user.name"),
                                   textAt(user, L"user.mail"),
                                   yesNo(gJsonPathGetBool(user, L"user.power")),
                                   yesNo(gJsonPathGetBool(user, L"user.lock")),
                                   textAt(user, L"user.lastlogin")};
    for (int32_t column = 1; column <= 6; ++column)
      putCell(cells, row, column, values[column - 1]);
    // Kept apart from i, so that a skipped administrator leaves no blank row.
    ++row;
  }
  finishSheet(application, cells);
}

void WriteGroupSheet(const QvDispatch& application, const QvDispatch& worksheets, gAdminSession* session,
                     const std::vector<Department>& departments, TransferState& state) {
  QvDispatch sheet = worksheets.getObject(kXlItem, {1});
  // In a workbook shared with the users the first sheet is already taken; in a separate one the
  // first sheet is free.
  if (sameIgnoringCase(sheet.get(kXlName).text(), L"Users"))
    sheet = worksheets.getObject(kXlItem, {2});
  sheet.put(kXlName, L"Groups");
  // finishSheet freezes the header in the active window, so this sheet has to be in front.
  sheet.call(kXlActivate);
  QvDispatch cells = textCells(sheet);
  putCell(cells, 1, 1, L"部门");
  putCell(cells, 1, 2, L"成员");
  int32_t row = 2;
  for (const Department& department : departments) {
    ++state.counter;
    if (state.cancel)
      break;
    gJson* members = nullptr;
    if (gAdminGroupMembers(session, department.id, &members) == kAccepted && members) {
      // A department without members gets a row of its own, or it would be lost. One that holds
      // only departments gets none, as its name is part of their paths: "Head" with just "Sales"
      // in it appears as "Head>Sales".
      if (gJsonArraySize(members) == 0)
        putCell(cells, row++, 1, department.path);
      for (size_t i = 0; i < gJsonArraySize(members); ++i) {
        const gJson* member = gJsonArrayAt(members, i);
        if (gJsonPathGetBool(member, L"isgroup"))
          continue;
        putCell(cells, row, 1, department.path);
        putCell(cells, row++, 2, textAt(member, L"username"));
      }
    }
    gJsonFree(members);
  }
  finishSheet(application, cells);
}

int32_t UsedRows(const QvDispatch& sheet) {
  return sheet.getObject(kXlUsedRange).getObject(kXlRows).get(kXlCount).integer();
}

void ReadUserSheet(const QvDispatch& sheet, gAdminSession* session, bool overwrite, TransferState& state,
                   ImportReport& report) {
  QvDispatch used = sheet.getObject(kXlUsedRange);
  const int32_t rows = used.getObject(kXlRows).get(kXlCount).integer();
  // Login, name, mail, power and lock are needed. With fewer than five columns the rows are only
  // counted and no account is touched.
  const bool complete = used.getObject(kXlColumns).get(kXlCount).integer() > 4;
  for (int32_t row = 2; row <= rows; ++row) {
    ++state.counter;
    if (state.cancel)
      break;
    if (!complete)
      continue;
    const std::wstring login = cellText(used, row, 1);
    const std::wstring name = cellText(used, row, 2);
    const std::wstring mail = cellText(used, row, 3);
    // Only "Yes", in any letter case, sets a flag. A blank cell means false, also when an existing
    // account is overwritten.
    const bool power = sameIgnoringCase(cellText(used, row, 4), L"Yes");
    const bool lock = sameIgnoringCase(cellText(used, row, 5), L"Yes");
    if (login.empty())
      continue;
    const std::wstring password = RandomPassword();
    // Creating is itself the test for existence: no lookup comes first, and the result decides
    // between reporting, changing and leaving alone.
    const int32_t result =
        gAdminCreateUser(session, login.c_str(), orNone(name), password.c_str(), orNone(mail), power, lock);
    if (result == kAccepted)
      report.created.emplace_back(login, password);
    else if (result == kExists && overwrite)
      // The account keeps its password, departments and roles.
      gAdminModifyUser(session, login.c_str(), nullptr, orNone(name), orNone(mail), power, lock);
  }
}

// Rebuilds a single tree. The first row with a path settles the top name, and rows that start with
// another name are passed over. Without a root from the server, the top department is made or
// looked up under -1 instead.
void ReadGroupSheet(const QvDispatch& sheet, gAdminSession* session, bool overwrite, TransferState& state,
                    ImportReport& report) {
  QvDispatch used = sheet.getObject(kXlUsedRange);
  const int32_t rows = used.getObject(kXlRows).get(kXlCount).integer();
  // The server's root department always exists: the sheet's top department
  // becomes the root, which must be empty, or be emptied by an overwrite.
  int32_t root = -1;
  if (gAdminGetRootGroup(session, &root) != kAccepted)
    root = -1;
  // emptyRoot is reached only when the root has members and overwrite is set. If the root still is
  // not empty, nothing is imported and the rows are counted as done.
  if (root >= 0 && !(rootIsEmpty(session, root) || (overwrite && emptyRoot(session, root)))) {
    state.counter += rows;
    return;
  }
  std::wstring top;
  for (int32_t row = 2; row <= rows; ++row) {
    ++state.counter;
    if (state.cancel)
      break;
    const std::vector<std::wstring> parts = pathParts(cellText(used, row, 1));
    const std::wstring user = cellText(used, row, 2);
    if (parts.empty())
      continue;
    int32_t current = -1;
    if (top.empty()) {
      if (root >= 0) {
        renameRoot(session, root, parts[0]);
        current = root;
      } else if (gAdminCreateGroup(session, parts[0].c_str(), -1, &current) != kAccepted) {
        continue;
      }
      top = parts[0];
    } else if (parts[0] != top) {
      continue;
    } else if (root >= 0) {
      current = root;
    } else if (gAdminGetGroupId(session, -1, top.c_str(), &current) != kAccepted) {
      report.skippedRows.push_back(row);
      continue;
    }
    bool found = true;
    // For "Head>Sales>North" current starts at Head, then moves to Sales and to North, making what
    // is missing. The walk stops at the first failure, because a current of -1 passed on as parent
    // would stand for the top level.
    for (size_t i = 1; i < parts.size() && found; ++i) {
      current = findOrCreateGroup(session, current, parts[i]);
      found = current >= 0;
    }
    if (!found) {
      report.skippedRows.push_back(row);
      continue;
    }
    // A row without a user is complete here: the walk has already made its department.
    if (!user.empty())
      addMember(session, current, user, report);
  }
}

std::wstring RandomPassword() {
  static const wchar_t kAlphabet[] = L"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device source;
  // The bounds are inclusive. The array has 58 elements with its terminator, so 58 - 2 = 56 is the
  // index of the last character and the terminator is never picked. I, O, l, 0 and 1 are left out
  // as easily confused.
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet / sizeof kAlphabet[0] - 2);
  std::wstring password;
  for (int i = 0; i < kNewPasswordLength; ++i)
    password += kAlphabet[pick(source)];
  return password;
}

}  // namespace zoradmin
