// Whole workbooks written in a format chosen by the caller: the Open XML
// workbook by libxlsxwriter, comma-separated text of the active sheet, and
// the binary Excel 97-2003 workbook converted from the Open XML one by
// gnumeric's ssconvert.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include "com/Workbook.h"
#include "win/Text.h"

// Handed to the child process below, so that ssconvert runs with the server's own environment.
extern char** environ;

namespace qvcom {
namespace {

// Column widths are kept in points; the file counts characters.
const double kPointsPerCharacter = 5.7;

// Builds the whole workbook in the library's memory, then lets workbook_close write it. Values,
// formulas, column widths, frozen rows and the text format are carried over; cell styles are not
// consulted. A failure after creation removes the file at path.
bool writeXlsx(const Workbook& book, const std::string& path, std::string& error) {
  lxw_workbook* file = workbook_new(path.c_str());
  if (!file) {
    error = "cannot create";
    return false;
  }
  // The format belongs to the library's workbook and is released with it, so it is shared by the
  // cells and never freed here.
  lxw_format* text = workbook_add_format(file);
  format_set_num_format(text, "@");
  for (size_t index = 0; index < book.sheets.size(); ++index) {
    const Sheet& sheet = book.sheets[index];
    lxw_worksheet* worksheet = workbook_add_worksheet(file, qvwin::utf8(sheet.name).c_str());
    // The library refuses names that are invalid or already used. Closing is still needed to free
    // the workbook, and since that may write a partial file, the file is removed afterwards.
    if (!worksheet) {
      workbook_close(file);
      std::remove(path.c_str());
      error = "bad sheet name";
      return false;
    }
    // The model counts columns from 1 and the library from 0. A width of 57 points becomes 10
    // characters.
    for (const auto& [column, width] : sheet.columnWidths)
      worksheet_set_column(worksheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1),
                           width / kPointsPerCharacter, nullptr);
    // The count passes without subtracting 1 because the library expects the first row that
    // scrolls: 1 freezes the top row alone.
    if (sheet.frozenRows > 0)
      worksheet_freeze_panes(worksheet, static_cast<lxw_row_t>(sheet.frozenRows), 0);
    if (index == book.activeSheet)
      worksheet_activate(worksheet);
    for (const auto& [at, cell] : sheet.cells) {
      const lxw_row_t row = static_cast<lxw_row_t>(at.first - 1);
      const lxw_col_t column = static_cast<lxw_col_t>(at.second - 1);
      lxw_format* format = sheet.isTextFormatted(at.first, at.second) ? text : nullptr;
      switch (cell.kind) {
      case Cell::kNumber: worksheet_write_number(worksheet, row, column, cell.number, format); break;
      case Cell::kBool: worksheet_write_boolean(worksheet, row, column, cell.number != 0, format); break;
      case Cell::kFormula:
        worksheet_write_formula(worksheet, row, column, qvwin::utf8(cell.text).c_str(), format);
        break;
      case Cell::kString:
      case Cell::kError: worksheet_write_string(worksheet, row, column, qvwin::utf8(cell.text).c_str(), format); break;
      // An empty cell is written only to keep its text format, so that later typing there stays
      // text.
      default:
        if (format)
          worksheet_write_blank(worksheet, row, column, format);
        break;
      }
    }
  }
  // Closing frees the workbook even when writing fails, so the handle must not be used after this
  // call.
  if (workbook_close(file) != LXW_NO_ERROR) {
    std::remove(path.c_str());
    error = "write failed";
    return false;
  }
  return true;
}

// Runs ssconvert on the Open XML file; false when it is missing or fails.
bool convertToXls(const std::string& source, const std::string& target) {
  const std::string exportType = "--export-type=Gnumeric_Excel:excel_biff8";
  // The argument list needs writable character pointers and a closing null. No shell takes part,
  // so spaces in the paths need no quoting.
  std::string program = "ssconvert";
  std::vector<char*> arguments = {program.data(), const_cast<char*>(exportType.c_str()),
                                  const_cast<char*>(source.c_str()), const_cast<char*>(target.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "ssconvert", &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (spawned != 0)
    return false;
  int status = 0;
  // A signal can interrupt the wait, so it is repeated; giving up then would leave the child
  // unreaped.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return false;
  // A clean exit is not enough: the target must exist as well.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && access(target.c_str(), F_OK) == 0;
}

// Both intermediate files live in a new private folder, so parallel saves do not collide. The file
// at path is not touched until the conversion has succeeded.
bool writeXls(const Workbook& book, const std::string& path, std::string& error) {
  // Must be a writable array, since mkdtemp replaces the six X characters in place.
  char folder[] = "/tmp/qvcom-xls-XXXXXX";
  if (!mkdtemp(folder)) {
    error = "no temporary folder";
    return false;
  }
  const std::string source = std::string(folder) + "/book.xlsx";
  const std::string converted = std::string(folder) + "/book.xls";
  bool written = writeXlsx(book, source, error);
  if (written && !convertToXls(source, converted)) {
    error = "ssconvert failed";
    written = false;
  }
  if (written && std::rename(converted.c_str(), path.c_str()) != 0) {
    error = "write failed";
    written = false;
  }
  // Runs on success and failure alike. Removing a file that is absent does no harm, and rmdir
  // needs the folder empty, so it comes last.
  std::remove(source.c_str());
  std::remove(converted.c_str());
  rmdir(folder);
  return written;
}

}  // namespace

// The fileFormat argument alone decides, not the extension of path or the format the book was
// loaded from. An unknown value fails before any file is touched.
bool saveWorkbookAs(const Workbook& book, const std::string& path, int fileFormat, std::string& error) {
  switch (fileFormat) {
  case kFileFormatXlsx: return writeXlsx(book, path, error);
  case kFileFormatXls: return writeXls(book, path, error);
  case kFileFormatCsv: return saveSheetCsv(book, book.activeSheet, path, error);
  default:
    error = "format not written";
    return false;
  }
}

}  // namespace qvcom
