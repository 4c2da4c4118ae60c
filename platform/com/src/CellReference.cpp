/*
 * Converts between cell references such as AB12 and 1-based row and column numbers, treating the
 * letters as a base-26 number without a zero digit. The area parser reads one or two such
 * references and puts their corners in order.
 */
#include "CellReference.h"

#include <algorithm>

namespace qvcom {

bool parseCellReference(const std::string& text, int& row, int& column) {
  size_t i = 0;
  long long c = 0, r = 0;
  while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
    // AB gives 1 * 26 + 2 = 28. Checking the limit at each letter keeps long input from
    // overflowing.
    c = c * 26 + ((text[i] | 0x20) - 'a' + 1);
    if (c > 16384)
      return false;
    ++i;
  }
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    r = r * 10 + (text[i] - '0');
    if (r > 1048576)
      return false;
    ++i;
  }
  if (digits == 0 || i == digits || i != text.size() || r < 1)
    return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

std::string cellReference(int row, int column) {
  std::string letters;
  // Subtracting 1 first makes up for the missing zero: 28 gives B, then 1 gives A, and 26 gives Z
  // alone.
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

bool parseAreaReference(const std::string& text, int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!parseCellReference(text, firstRow, firstColumn))
      return false;
    lastRow = firstRow;
    lastColumn = firstColumn;
    return true;
  }
  if (!parseCellReference(text.substr(0, colon), firstRow, firstColumn) ||
      !parseCellReference(text.substr(colon + 1), lastRow, lastColumn))
    return false;
  // B5:A2 is accepted and becomes A2:B5.
  if (firstRow > lastRow)
    std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn)
    std::swap(firstColumn, lastColumn);
  return true;
}

}  // namespace qvcom
