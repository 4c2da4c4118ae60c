/*
 * Makes small .xlsx files through libxlsxwriter and, for comparing packages, reads a zip file back
 * into a map with minizip. A maker adds its sheets and formats to a new workbook, fills cells
 * addressed from zero, and returns whether closing wrote the file. Sheets and formats belong to
 * the workbook, and workbook_close frees them with it, so nothing may use their pointers
 * afterwards.
 */
#include "FixtureWorkbooks.h"

#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace qvcom {
namespace fixtures {

bool makeLinkWorkbook(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book)
    return false;
  // The order of adding is the workbook order and numbers the parts: Zeta becomes sheet1.xml and
  // Alpha sheet2.xml, which the write-back test relies on.
  lxw_worksheet* zeta = workbook_add_worksheet(book, "Zeta");
  lxw_worksheet* alpha = workbook_add_worksheet(book, "Alpha");

  lxw_format* title = workbook_add_format(book);
  format_set_font_name(title, "Arial");
  format_set_font_size(title, 14);
  format_set_bold(title);
  format_set_font_color(title, 0xFF0000);
  format_set_bg_color(title, 0xFFFF00);
  format_set_align(title, LXW_ALIGN_CENTER);
  format_set_align(title, LXW_ALIGN_VERTICAL_TOP);
  lxw_format* twoDecimals = workbook_add_format(book);
  // Built-in number format 2 is "0.00" and 4 is "#,##0.00", so 12.5 shows as "12.50" and 1234.5 as
  // "1,234.50".
  format_set_num_format_index(twoDecimals, 2);
  lxw_format* grouped = workbook_add_format(book);
  format_set_num_format_index(grouped, 4);
  lxw_format* right = workbook_add_format(book);
  format_set_italic(right);
  format_set_underline(right, LXW_UNDERLINE_SINGLE);
  format_set_align(right, LXW_ALIGN_RIGHT);
  format_set_align(right, LXW_ALIGN_VERTICAL_BOTTOM);
  lxw_format* up = workbook_add_format(book);
  format_set_rotation(up, 90);

  worksheet_set_column(zeta, 0, 0, 20, nullptr);
  // The fields are hidden, outline level and collapsed; column C is hidden but still holds the
  // cells written below.
  lxw_row_col_options hidden = {1, 0, 0};
  worksheet_set_column_opt(zeta, 2, 2, 8.43, nullptr, &hidden);
  worksheet_set_row(zeta, 0, 30, nullptr);
  // The text goes into A1, and B1 becomes a blank cell with the same format.
  worksheet_merge_range(zeta, 0, 0, 0, 1, "Title", title);
  worksheet_write_string(zeta, 1, 0, "C:\\{x}", nullptr);
  worksheet_write_number(zeta, 1, 1, 12.5, twoDecimals);
  worksheet_write_string(zeta, 1, 2, "gone", nullptr);
  worksheet_write_string(zeta, 1, 3, "right", right);
  worksheet_write_string(zeta, 2, 0, "line1\nline2", nullptr);
  worksheet_write_number(zeta, 2, 1, 1234.5, grouped);
  worksheet_write_string(zeta, 2, 2, "gone too", nullptr);
  worksheet_write_string(zeta, 2, 3, "up", up);

  worksheet_write_string(alpha, 0, 0, "a", nullptr);
  worksheet_write_number(alpha, 0, 1, 1, nullptr);
  worksheet_write_string(alpha, 1, 0, "b", nullptr);
  worksheet_write_number(alpha, 1, 1, 2, nullptr);
  return workbook_close(book) == LXW_NO_ERROR;
}

bool makeGridWorkbook(const std::string& path, int rows, int columns) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book)
    return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Names count from one while cells count from zero: r = 0, c = 2 gives "r1c3".
      std::string text = "r" + std::to_string(r + 1) + "c" + std::to_string(c + 1);
      worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), text.c_str(), nullptr);
    }
  return workbook_close(book) == LXW_NO_ERROR;
}

bool makeProtectedWorkbook(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book)
    return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Locked");
  worksheet_write_string(sheet, 0, 0, "x", nullptr);
  worksheet_protect(sheet, nullptr, nullptr);
  return workbook_close(book) == LXW_NO_ERROR;
}

std::map<std::string, std::string> packageParts(const std::string& path) {
  std::map<std::string, std::string> parts;
  unzFile zip = unzOpen64(path.c_str());
  // A file that cannot be opened starts at the end of the list, so the body is skipped and the map
  // stays empty.
  for (int step = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; step == UNZ_OK; step = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    // Sized from the directory entry, so that one read can take the whole part.
    std::string data(info.uncompressed_size, '\0');
    if (unzOpenCurrentFile(zip) == UNZ_OK) {
      unzReadCurrentFile(zip, &data[0], static_cast<unsigned>(data.size()));
      unzCloseCurrentFile(zip);
    }
    parts[name] = data;
  }
  if (zip)
    unzClose(zip);
  return parts;
}

}  // namespace fixtures
}  // namespace qvcom
