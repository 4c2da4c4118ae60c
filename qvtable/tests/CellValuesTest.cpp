// Text typed into cells: what each reads as, how a cell of each data type
// checks it, and what a cell stores and shows.
#include <ctime>
#include <string>

#include "DumpKit.h"
#include "TableFixture.h"
#include "mfc/DialogDriver.h"
#include "util/CellValues.h"
#include "util/DatePatterns.h"
#include "win/CodePage.h"

namespace {

using namespace TableCmdUtil;

// Follows typed text from the recognisers, through the check against a cell's data type, to the
// value, format and text a cell holds. Cells without a type take the one their text reads as;
// cells with a type read the text as that type. The expected results are kept in tables of cases,
// so a new form is mostly a new row. Two tests change settings that outlive a single call, the
// dialog driver and the code page, and put them back before they end.
class CellValues : public TableFixture {};

// Uses local time, since a date typed without a year is expected to get the current one; tm_year
// counts from 1900.
int thisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

TEST_F(CellValues, TypedTextsTakeTheTypeFormatAndTextTheyReadAs) {
  // An empty format means that the cell is expected to carry none.
  struct Case {
    std::wstring typed;
    OdValue::DataType type;
    OdValue::UnitType unit;
    std::wstring format;
    std::wstring shown;
  };
  const std::wstring march = L"3/15/" + std::to_wstring(thisYear());
  // Close forms must read differently: "1,234" is a point and no number with a thousands comma,
  // 12% is a whole number but 12.5% a real percentage, and 50g shows as 45 because 50 gradians are
  // 45 degrees. A day that does not exist, such as 29 February 2023, and the time 24:00 stay plain
  // text.
  const Case cases[] = {
      {L" - 12 ", OdValue::kLong, OdValue::kUnitless, L"", L"-12"},
      {L"1,234", OdValue::k3dPoint, OdValue::kUnitless, L"%lu6%th44", L"(1.0000,234.0000,0.0000)"},
      {L"12.5", OdValue::kDouble, OdValue::kUnitless, L"%lu6", L"12.5000"},
      {L"1/2", OdValue::kDouble, OdValue::kUnitless, L"%lu5", L"1/2"},
      {L"1.5E3", OdValue::kDouble, OdValue::kUnitless, L"%lu1", L"1.5000E+03"},
      {L"1'-2\"", OdValue::kDouble, OdValue::kUnitless, L"%lu4", L"1'-2\""},
      {L"1'-2.5\"", OdValue::kDouble, OdValue::kUnitless, L"%lu3", L"1'-2.5000\""},
      {L"2024-02-29", OdValue::kDate, OdValue::kUnitless, L"%x", L"2/29/2024"},
      {L"2023-02-29", OdValue::kString, OdValue::kUnitless, L"", L"2023-02-29"},
      {L"29/02/2024 10:30", OdValue::kDate, OdValue::kUnitless, L"%c", L"2/29/2024 10:30:00 AM"},
      {L"10:30", OdValue::kDate, OdValue::kUnitless, L"%X", L"10:30:00 AM"},
      {L"24:00", OdValue::kString, OdValue::kUnitless, L"", L"24:00"},
      {L"12%", OdValue::kLong, OdValue::kUnitless, L"%ps[,%]%th44", L"12%"},
      {L"%12", OdValue::kLong, OdValue::kUnitless, L"%ps[%,]%th44", L"%12"},
      {L"12.5%", OdValue::kDouble, OdValue::kPercentage, L"%lu2%pr2%ps[,%]", L"12.50%"},
      {L"$12.50", OdValue::kDouble, OdValue::kCurrency, L"%lu2%pr2%ps[$,]", L"$12.50"},
      {L"50g", OdValue::kDouble, OdValue::kAngle, L"%au5", L"45"},
      {L"3\uFF0C15", OdValue::kDate, OdValue::kUnitless, L"%x", march},
      // A whole number beyond 32 bits keeps its value as a real.
      {L"3000000000", OdValue::kDouble, OdValue::kUnitless, L"%lu6", L"3000000000.0000"},
  };
  const int rows = static_cast<int>(sizeof cases / sizeof cases[0]);
  OdDbObjectId id = addTable(rows, 1);
  {
    OpenedTable table(id, OdDb::kForWrite);
    // Row r holds case r, and the checking loop below relies on that.
    for (int r = 0; r < rows; ++r)
      ASSERT_TRUE(setCellValueFromText(table.get(), r, 0, 0, cases[r].typed.c_str(), cases[r].typed.c_str()));
    // The dump is searched for the texts as drawn, so the table's block is brought up to date
    // first.
    table->recomputeTableBlock(true);
  }
  std::string dump = dumpkit::dumpWorkingDrawing();
  for (int r = 0; r < rows; ++r) {
    const Case& c = cases[r];
    // Narrowing may spoil a character such as the full-width comma, which matters little in a
    // label for messages.
    std::string label(c.typed.begin(), c.typed.end());
    OdValue value = cellValue(id, r, 0);
    EXPECT_EQ(value.dataType(), c.type) << label;
    EXPECT_EQ(value.unitType(), c.unit) << label;
    EXPECT_EQ(cellFormat(id, r, 0), c.format) << label;
    EXPECT_EQ(cellText(id, r, 0), c.shown) << label;
    // The shown texts are all plain ASCII, so narrowing them loses nothing and the search in the
    // dump is exact.
    std::string shown(c.shown.begin(), c.shown.end());
    // The line end in the search text keeps "45" from matching a longer text that merely begins
    // with it. The dump shows that the text is drawn somewhere, not in which cell.
    EXPECT_NE(dump.find("TCHAR* contents : " + shown + "\n"), std::string::npos) << label;
  }
}

TEST_F(CellValues, CellsOfADataTypeReadTextAsThatType) {
  OdDbObjectId id = addTable(1, 4);
  OpenedTable table(id, OdDb::kForWrite);
  // The types must be set before any text arrives, because they decide how it is read.
  table->setDataType(0, 0, OdValue::kLong, OdValue::kUnitless);
  table->setDataType(0, 1, OdValue::kDouble, OdValue::kAngle);
  table->setDataType(0, 2, OdValue::kDate, OdValue::kUnitless);
  table->setDataType(0, 3, OdValue::kString, OdValue::kUnitless);
  // A whole number cell cuts the fraction off: 42.9 becomes 42, not 43.
  setCellValueFromText(table.get(), 0, 0, 0, L"42.9", L"42.9");
  // The angle is typed in degrees and stored in radians.
  setCellValueFromText(table.get(), 0, 1, 0, L"90", L"90");
  setCellValueFromText(table.get(), 0, 2, 0, L"2024/2/29 10:30:00", L"29/02/2024 10:30");
  // A text cell keeps the second argument, with its format codes, and not the bare 12.
  setCellValueFromText(table.get(), 0, 3, 0, L"12", L"{\\b1;12}");
  EXPECT_EQ(table->value(0, 0), OdValue(42));
  double angle = 0;
  EXPECT_TRUE(table->value(0, 1).get(angle));
  EXPECT_NEAR(angle, M_PI / 2, 1e-12);
  OdTimeStamp date;
  ASSERT_TRUE(table->value(0, 2).get(date));
  EXPECT_EQ(date.hour(), 10);
  EXPECT_EQ(table->value(0, 3), OdValue(L"{\\b1;12}"));
  // A whole number cell keeps a number beyond 32 bits as a real.
  setCellValueFromText(table.get(), 0, 0, 0, L"3000000000", L"3000000000");
  EXPECT_EQ(table->value(0, 0), OdValue(3.0e9));
  // The table has a single row, so row 1 does not exist and the call fails.
  EXPECT_FALSE(setCellValueFromText(table.get(), 1, 0, 0, L"1", L"1"));
  EXPECT_FALSE(setCellValueFromText(nullptr, 0, 0, 0, L"1", L"1"));
}

TEST_F(CellValues, TypedTextIsCheckedAgainstTheCellsTypeAndTheUserDecidesWhatDoesNotFit) {
  struct Case {
    const wchar_t* typed;
    int type, unit;
    bool valid;
    const wchar_t* normalized;
  };
  // Text that fits comes back in a normal form: 12.7 is cut to 12, $5 loses its symbol, and dates
  // get the year first and seconds added. Text that does not fit comes back unchanged. 3000000000
  // is refused here because it exceeds 2147483647, the largest 32-bit whole number.
  const Case cases[] = {
      {L" 12 ", OdValue::kLong, OdValue::kUnitless, true, L"12"},
      {L"12.7", OdValue::kLong, OdValue::kUnitless, true, L"12"},
      {L"abc", OdValue::kLong, OdValue::kUnitless, false, L"abc"},
      {L"3000000000", OdValue::kLong, OdValue::kUnitless, false, L"3000000000"},
      {L"12%", OdValue::kDouble, OdValue::kPercentage, true, L"12%"},
      {L"%12", OdValue::kDouble, OdValue::kPercentage, true, L"%12"},
      {L"%12%", OdValue::kDouble, OdValue::kPercentage, false, L"%12%"},
      {L"$5", OdValue::kDouble, OdValue::kCurrency, true, L"5.000000"},
      {L"45d", OdValue::kDouble, OdValue::kAngle, true, L"45d"},
      {L"29/02/2024 10:30", OdValue::kDate, OdValue::kUnitless, true, L"2024/02/29 10:30:00"},
      {L"10:30", OdValue::kDate, OdValue::kUnitless, true, L"10:30:00"},
      {L"2023-02-29", OdValue::kDate, OdValue::kUnitless, false, L"2023-02-29"},
      {L"1,2", OdValue::k3dPoint, OdValue::kUnitless, true, L"1,2"},
      {L"1,2,3,4", OdValue::k3dPoint, OdValue::kUnitless, false, L"1,2,3,4"},
      {L"anything", OdValue::kString, OdValue::kUnitless, true, L"anything"},
  };
  std::wstring asked;
  // Stands in for the user: it notes that the question came up and clicks control 1126, which
  // leaves both flags set. It holds a reference to asked and so must be removed before this test
  // returns.
  qvmfc::setDialogDriver("CQvUiTaskDialog", [&](CDialog& dialog) {
    asked += L"asked ";
    qvmfc::clickControl(dialog, L"1126");
  });
  for (const Case& c : cases) {
    bool choiceMade = false, changeValue = false;
    OdString normalized;
    asked.clear();
    bool valid = parseCellInput(c.typed, c.type, c.unit, choiceMade, changeValue, normalized);
    const std::wstring typed = c.typed;
    const std::string label(typed.begin(), typed.end());
    EXPECT_EQ(valid, c.valid) << label;
    EXPECT_EQ(normalized, OdString(c.normalized)) << label;
    // Both flags together mean that the user chose to change the value, which can happen only
    // after the question was asked.
    EXPECT_EQ(choiceMade && changeValue, !c.valid) << label;
    EXPECT_EQ(asked.empty(), c.valid) << label;
  }
  qvmfc::clearDialogDrivers();
  // choiceMade starts as true to show that parseCellInput itself clears it when no choice is made.
  bool choiceMade = true, changeValue = false;
  OdString normalized;
  EXPECT_FALSE(parseCellInput(L"abc", OdValue::kLong, OdValue::kUnitless, choiceMade, changeValue, normalized));
  EXPECT_FALSE(choiceMade);
}

TEST_F(CellValues, RecognisersKeepToTheirForms) {
  int kind = 0;
  EXPECT_TRUE(isIntegerText(L" -  12 "));
  // Neither number form accepts a comma, which leaves "1,234" free to be read as a point.
  EXPECT_FALSE(isIntegerText(L"1,234"));
  EXPECT_FALSE(isRealNumber(L"1,234"));
  EXPECT_TRUE(isRealNumber(L".5"));
  EXPECT_TRUE(parseDistance(L"12.5", kind));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(isPointText(L"1,2"));
  EXPECT_FALSE(isPointText(L"1,2,3,4"));
  EXPECT_FALSE(isPointText(L"1,1/2"));
  // Kind 0 stands for text that must be refused. 2000 is a leap year, but 1900 is not, as it
  // divides by 100 and not by 400.
  const struct {
    const wchar_t* text;
    int kind;
  } dates[] = {{L"2024-02-29", 1}, {L"02/29/2024", 2}, {L"29.02.2024", 0}, {L"29/02/2024 10:30", 8},
               {L"10:30", 4},      {L"10:30:15", 5},   {L"24:00", 0},      {L"2024-2-28 1:2:3", 9},
               {L"2000-2-29", 1},  {L"1900-2-29", 0}};
  for (const auto& date : dates) {
    kind = 0;
    EXPECT_EQ(classifyDateTime(date.text, kind), date.kind != 0) << OdString(date.text).c_str();
    if (date.kind) {
      EXPECT_EQ(kind, date.kind) << OdString(date.text).c_str();
    }
  }
  // The kind says in which order the parts stand: 8 reads the day first, 2 the month first. The
  // result has the year first either way.
  EXPECT_EQ(normalizeDateText(L"29/02/2024 10:30", 8), OdString(L"2024/02/29 10:30:00"));
  EXPECT_EQ(normalizeDateText(L"02-29-2024", 2), OdString(L"2024/02/29"));
  double value = 0;
  bool suffix = false, isInteger = false;
  OdString symbol;
  EXPECT_TRUE(parseCurrency(L" 12 usd", symbol, value, suffix, isInteger));
  EXPECT_EQ(symbol, OdString(L"USD"));
  EXPECT_TRUE(suffix);
  // suffix is still true from the currency, so this call must reset it for a sign in front. The
  // value stays 12 and is not divided by 100.
  EXPECT_TRUE(parsePercent(L"%12", value, suffix, isInteger));
  EXPECT_FALSE(suffix);
  EXPECT_DOUBLE_EQ(value, 12);
}

TEST_F(CellValues, TheFullWidthCommaReadsTheSameInAnyCodePage) {
  // Code page 1252 has no full-width comma, while 936 and 65001 do, so a reading that went through
  // the code page would differ between them.
  for (UINT codePage : {936u, 1252u, 65001u}) {
    qvwin::setAnsiCodePage(codePage);
    int kind = 0;
    EXPECT_TRUE(classifyDate(L"2024\uFF0C2\uFF0C29", kind)) << codePage;
    EXPECT_EQ(kind, 1) << codePage;
  }
  // The code page outlasts this test, so it is set back for those that follow.
  qvwin::setAnsiCodePage(0);
}

}  // namespace
