// Text typed into table cells: the recognisers of numbers, amounts,
// angles, points, dates and times, the check against each data type, and
// the value a cell of each type stores, with its text under its format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "oda/DbTable.h"
#include "oda/UnitsFormatter.h"
#include "util/CellValues.h"
#include "util/DatePatterns.h"

namespace {

std::wstring wide(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  const OdString text(wide(data, size));
  int kind = -1;
  TableCmdUtil::classifyDateTime(text, kind);
  TableCmdUtil::normalizeDateText(text, kind);
  OdTimeStamp stamp;
  TableCmdUtil::parseTimeStamp(text, stamp);
  double value = 0;
  for (int units = 1; units <= 5; ++units)
    if (OdUnitsFormatter::unformatLinear(text, units, value))
      OdUnitsFormatter::formatLinear(value, units, 8, 15);
  for (int units = 0; units <= 4; ++units)
    if (OdUnitsFormatter::unformatAngle(text, units, value))
      OdUnitsFormatter::formatAngle(value, units, 8, 15);
  OdDbTable table;
  table.setSize(1, 5);
  const OdValue::DataType types[] = {OdValue::kGeneral, OdValue::kLong, OdValue::kDouble, OdValue::kDate,
                                     OdValue::k3dPoint};
  for (int column = 0; column < 5; ++column) {
    table.setDataType(0, column, types[column], column == 2 ? OdValue::kCurrency : OdValue::kUnitless);
    TableCmdUtil::setCellValueFromText(&table, 0, column, 0, text.c_str(), text.c_str());
    table.textString(0, column, 0);
  }
  // The text as a format string of a number and of a date.
  OdValue(1234.5).format(text);
  OdValue(stamp).format(text);
  return 0;
}
