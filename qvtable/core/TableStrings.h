// The table vocabulary every part of the module shares: alignments,
// cell-style names, data types, unit and angle formats, date formats and
// text cases, each text from the table resource module with its default.
#pragma once
#include <vector>

#include "oda/OdString.h"
#include "win/Types.h"

struct STableNames {
  std::vector<OdString> alignments;  // top left .. bottom right; alignment = position + 1
  // Pairs of internal and shown cell-style names.
  std::vector<std::pair<OdString, OdString>> cellStyles;
  std::vector<OdString> cellStyleKinds;  // data, label
  // The data-type index of the cell format dialog: 0 percentage, 1 general,
  // 2 point, 3 currency, 4 angle, 5 date, 6 text, 7 decimal number, 8 whole
  // number.
  std::vector<OdString> dataTypes;
  std::vector<OdString> unitFormats;
  std::vector<OdString> angleFormats;
  std::vector<OdString> dateFormats;      // the stored patterns
  std::vector<OdString> dateFormatTexts;  // as they are shown, by position
  std::vector<OdString> textCases;
  OdString variesText;  // a property whose selected objects differ

  // The lists from the module's texts (null: the built-in defaults).
  static STableNames build(HINSTANCE module);
};

// The module's lists, built from the table resource module when the module
// loads.
const STableNames& tableNames();

// Module-wide constants of the export and insert commands.
extern const wchar_t kCsvQuote[];
extern const wchar_t kCsvSeparator[];
extern const wchar_t kTinsertBrowsedFilePath[];
