// "B3" cell references of the package's sheet parts.
#pragma once
#include <string>

namespace qvcom {

// 1-based row and column; false unless letters then digits within the
// sheet's limits.
bool parseCellReference(const std::string& text, int& row, int& column);
std::string cellReference(int row, int column);
// "A1:B2" or a single cell.
bool parseAreaReference(const std::string& text, int& firstRow, int& firstColumn, int& lastRow, int& lastColumn);

}  // namespace qvcom
