/*
 * Fills a workbook from the binary spreadsheet format through libfreexl. It opens the file, then
 * selects each sheet in turn, reads its size and walks its grid, storing the cells that hold a
 * value. A failure after the old sheets are cleared leaves the ones read so far in the book.
 */
#include <freexl.h>

#include "win/Text.h"
#include "com/Workbook.h"

namespace qvcom {
namespace {

// Closes the library handle on each way out of readXls, early returns included.
struct XlsHandle {
  const void* handle = nullptr;
  ~XlsHandle() {
    if (handle)
      freexl_close(handle);
  }
};

}  // namespace

// The older binary format through libfreexl: sheet names, values and the
// used size only; every cell keeps the default style and sizes.
bool readXls(const std::string& path, Workbook& book, std::string& error) {
  XlsHandle xls;
  if (freexl_open(path.c_str(), &xls.handle) != FREEXL_OK) {
    error = "damaged";
    return false;
  }
  unsigned int sheetCount = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
    error = "damaged";
    return false;
  }
  book.sheets.clear();
  // The bound keeps the index within an unsigned short, so the cast below loses nothing.
  for (unsigned int index = 0; index < sheetCount && index < 0xFFFF; ++index) {
    Sheet sheet;
    const char* name = nullptr;
    auto sheetIndex = static_cast<unsigned short>(index);
    // The sheet must be made active first, because the size and cell calls below take no sheet
    // index and work on the active one.
    if (freexl_get_worksheet_name(xls.handle, sheetIndex, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(xls.handle, sheetIndex) != FREEXL_OK) {
      error = "damaged";
      return false;
    }
    sheet.name = qvwin::wide(name ? name : "");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) {
      error = "damaged";
      return false;
    }
    for (unsigned int r = 0; r < rows && r < 1048576; ++r) {
      for (unsigned short c = 0; c < columns && c < 16384; ++c) {
        FreeXL_CellValue value;
        // An unreadable cell is skipped and does not fail the load.
        if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
          continue;
        Cell cell;
        switch (value.type) {
        case FREEXL_CELL_INT: cell.kind = Cell::kNumber; cell.number = value.value.int_value; break;
        case FREEXL_CELL_DOUBLE: cell.kind = Cell::kNumber; cell.number = value.value.double_value; break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        // The library hands dates and times over as text, so they are kept as strings and not as
        // serial numbers.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          cell.kind = Cell::kString;
          cell.text = qvwin::wide(value.value.text_value ? value.value.text_value : "");
          break;
        // This continues the column loop, so an empty cell gets no entry.
        default: continue;
        }
        // The library counts from 0 and the workbook from 1: r 0, c 2 is stored as row 1, column
        // 3.
        sheet.cells[{static_cast<int>(r) + 1, c + 1}] = cell;
      }
    }
    book.sheets.push_back(std::move(sheet));
  }
  return true;
}

}  // namespace qvcom
