// Workbooks the tests, the benchmark and the example make with
// libxlsxwriter, as a spreadsheet program would have saved them.
#pragma once
#include <map>
#include <string>

namespace qvcom {
namespace fixtures {

// Sheets "Zeta" then "Alpha" (out of name order). Zeta:
//   A1:B1 merged "Title": Arial 14 bold, red, yellow fill, centred, top;
//   A2 "C:\{x}", B2 12.5 shown "12.50", C2 "gone", D2 "right": italic,
//   underlined, right and bottom; A3 "line1\nline2", B3 1234.5 shown
//   "1,234.50", C3 "gone too", D3 "up" turned 90 degrees.
//   Column A 20 characters wide, column C hidden, row 1 30 points high.
// Alpha: A1 "a", B1 1, A2 "b", B2 2.
bool makeLinkWorkbook(const std::string& path);
// One sheet "Sheet1" whose rows x columns cells hold "r<row>c<column>".
bool makeGridWorkbook(const std::string& path, int rows, int columns);
// One protected sheet "Locked" with A1 "x".
bool makeProtectedWorkbook(const std::string& path);
// Every part of a zip package by name, uncompressed.
std::map<std::string, std::string> packageParts(const std::string& path);

}  // namespace fixtures
}  // namespace qvcom
