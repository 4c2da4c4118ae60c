// Workbook files from outside: the first byte picks the reader, the rest
// is the file: a .csv text, or an .xlsx package (written to a scratch
// file, since the package reader opens files), then each sheet's used
// range is read and its cells' displayed texts made.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "com/Workbook.h"

namespace {

void touchCells(const qvcom::Workbook& book) {
  for (const qvcom::Sheet& sheet : book.sheets) {
    qvcom::Range used = sheet.usedRange();
    (void)sheet.mergeArea(used.firstRow, used.firstColumn);
    for (const auto& entry : sheet.cells)
      (void)qvcom::displayText(book, entry.second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20)
    return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  qvcom::Workbook book;
  if (data[0] & 1) {
    if (qvcom::readCsvText(file, L"fuzz", book))
      touchCells(book);
    return 0;
  }
  static const std::string path = "/tmp/workbook_fuzz_" + std::to_string(getpid()) + ".xlsx";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out)
    return 0;
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  std::string error;
  if (qvcom::readXlsxPackage(path, book, error))
    touchCells(book);
  std::remove(path.c_str());
  return 0;
}
