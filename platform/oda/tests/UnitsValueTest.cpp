// Lengths, angles and typed values as the drawing shows and reads them.
#include <gtest/gtest.h>

#include <cmath>

#include "oda/DbDatabase.h"
#include "oda/UnitsFormatter.h"
#include "oda/Value.h"

namespace {

// Runs tables of cases through the units formatter and the typed value, comparing exact text when
// writing and numbers or success flags when reading. The formatter cases come first because
// lengths and angles have one form per unit code, and a value's format string selects among the
// same forms, as %lu4 does below for feet and inches. The last test covers parsing and conversion,
// including what a value holds after either one fails.
TEST(Units, LinearFormsInEachUnitWithZeroSuppression) {
  struct Case {
    double value;
    // Units run from 1 to 5: scientific, decimal, feet with decimal inches, feet with fractional
    // inches, and plain fractions. In the last two, precision is a power of two for the
    // denominator. In dimzin, 4 drops a leading zero and 8 trailing ones, while 0, 1 and 3 decide
    // whether zero feet or zero inches are shown.
    int units, precision, dimzin;
    const wchar_t* text;
  };
  // With precision 3, fractions are in eighths: 2/3 is 5.33 eighths and gives 5/8. With precision
  // 0, 14.5 rounds up to 15. A small negative that rounds to nothing loses its sign, and 14.5
  // inches are 1 foot and 2.5 inches.
  const Case cases[] = {
      {1500, 1, 4, 0, L"1.5000E+03"},       {1500, 1, 4, 8, L"1.5E+03"},
      {12.5, 2, 4, 0, L"12.5000"},          {12.5, 2, 4, 8, L"12.5"},
      {0.5, 2, 4, 4, L".5000"},             {-0.00001, 2, 2, 0, L"0.00"},
      {14.5, 3, 4, 0, L"1'-2.5000\""},      {14.5, 3, 4, 8, L"1'-2.5\""},
      {14.5, 4, 4, 0, L"1'-2 1/2\""},       {6, 4, 4, 0, L"6\""},
      {6, 4, 4, 1, L"0'-6\""},              {12, 4, 4, 0, L"1'"},
      {12, 4, 4, 3, L"1'-0\""},             {-14.5, 4, 4, 0, L"-1'-2 1/2\""},
      {0.5, 5, 4, 0, L"1/2"},               {14.5, 5, 4, 0, L"14 1/2"},
      {14.5, 5, 0, 0, L"15"},               {2.0 / 3.0, 5, 3, 0, L"5/8"},
      // Too large to count in feet, inches or fractions: decimals.
      {2.5e23, 3, 0, 0, L"249999999999999995805696"}, {-2.5e23, 4, 0, 0, L"-249999999999999995805696"},
      {2.5e23, 5, 0, 0, L"249999999999999995805696"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OdUnitsFormatter::formatLinear(c.value, c.units, c.precision, c.dimzin), OdString(c.text))
        << c.value << " in " << c.units;
}

TEST(Units, LinearReadingAcceptsEachUnitsOwnForm) {
  struct Case {
    const wchar_t* text;
    int units;
    bool ok;
    double value;
  };
  // Decimal inches are read only in unit 3 and fractional ones in unit 4. Grouping commas,
  // infinity, overflow and a zero denominator are refused. The literal with \xFF0C is split
  // because the digits after it would otherwise be taken into the hex escape.
  const Case cases[] = {
      {L"12.5", 2, true, 12.5},         {L" 1.5E3 ", 1, true, 1500},   {L"1/2", 5, true, 0.5},
      {L"2 1/2", 5, true, 2.5},         {L"2-1/2", 5, true, 2.5},      {L"1'-2\"", 4, true, 14},
      {L"1'-2 1/2\"", 4, true, 14.5},  {L"1'", 4, true, 12},          {L"1'-2.5\"", 4, false, 0},
      {L"1'-2.5\"", 3, true, 14.5},     {L"1'-2\"", 5, false, 0},      {L"1,234", 4, false, 0},
      {L"inf", 2, false, 0},            {L"1e999", 2, false, 0},       {L"1/0", 5, false, 0},
      {L"3\xFF0C" L"15", 3, false, 0},
  };
  for (const Case& c : cases) {
    // The number is compared only for accepted texts; for refused ones just the return value
    // counts.
    double value = -1;
    EXPECT_EQ(OdUnitsFormatter::unformatLinear(c.text, c.units, value), c.ok) << OdString(c.text).c_str();
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << OdString(c.text).c_str();
    }
  }
}

TEST(Units, AnglesInEachUnitBothWays) {
  const double quarter = M_PI / 4;
  EXPECT_EQ(OdUnitsFormatter::formatAngle(quarter, 0, 2, 0), OdString(L"45.00"));
  // M_PI / 360 is half a degree, hence the 30 minutes.
  EXPECT_EQ(OdUnitsFormatter::formatAngle(quarter + M_PI / 360, 1, 4, 0), OdString(L"45d30'0\""));
  EXPECT_EQ(OdUnitsFormatter::formatAngle(quarter, 2, 1, 0), OdString(L"50.0g"));
  EXPECT_EQ(OdUnitsFormatter::formatAngle(quarter, 3, 4, 0), OdString(L"0.7854r"));
  // Bearings start at north or south and turn towards east or west; a direction lying on an axis
  // shows its letter alone.
  EXPECT_EQ(OdUnitsFormatter::formatAngle(quarter, 4, 0, 0), OdString(L"N45dE"));
  EXPECT_EQ(OdUnitsFormatter::formatAngle(M_PI, 4, 0, 0), OdString(L"W"));
  struct Case {
    const wchar_t* text;
    int units;
    double degrees;
  };
  // Angles count from east, anticlockwise: N45dW is 90 + 45 = 135 and S30dE is 270 + 30 = 300.
  // Fifty grads are 50 * 360 / 400 = 45 degrees.
  const Case cases[] = {{L"45", 0, 45},       {L"45d30'", 1, 45.5}, {L"50g", 2, 45},
                        {L"0.5r", 3, 28.647889756541160}, {L"N45dW", 4, 135}, {L"S30dE", 4, 300}};
  for (const Case& c : cases) {
    double radians = 0;
    ASSERT_TRUE(OdUnitsFormatter::unformatAngle(c.text, c.units, radians)) << OdString(c.text).c_str();
    EXPECT_NEAR(radians * 180 / M_PI, c.degrees, 1e-9) << OdString(c.text).c_str();
  }
  double radians = 0;
  // Minutes are refused under plain decimal degrees, and a bearing may not turn past 90 degrees
  // from its pole.
  EXPECT_FALSE(OdUnitsFormatter::unformatAngle(L"45d30'", 0, radians));
  EXPECT_FALSE(OdUnitsFormatter::unformatAngle(L"N95dE", 4, radians));
}

TEST(Value, FormatCodesShapeNumbers) {
  struct Case {
    OdValue value;
    const wchar_t* format;
    const wchar_t* text;
  };
  // %ps holds a prefix and a suffix, split by a comma. %th, %ds and %ls take character codes for
  // the thousands, decimal and list separators: 44 is a comma, 46 a point, 59 a semicolon.
  // %ct8[100] multiplies first, so 0.125 shows as 12.5%. %pt3 keeps x and y only, and text ignores
  // number codes.
  const Case cases[] = {
      {OdValue(1234567), L"%ps[$,]%th44", L"$1,234,567"},
      {OdValue(12), L"%ps[,%]%th44", L"12%"},
      {OdValue(12.5, OdValue::kCurrency), L"%lu2%pr2%ps[$,]", L"$12.50"},
      {OdValue(0.125, OdValue::kPercentage), L"%lu2%ct8[100]%pr1%ps[,%]", L"12.5%"},
      {OdValue(1234.5), L"%lu2%pr2%th44%ds46", L"1,234.50"},
      {OdValue(1234.5), L"%lu2%pr1%th46%ds44", L"1.234,5"},
      {OdValue(12.5), L"%lu2%pr3%zs8", L"12.5"},
      {OdValue(M_PI / 2, OdValue::kAngle), L"%au0%pr1", L"90.0"},
      {OdValue(OdGePoint3d(1, 2, 3)), L"%lu2%pr1%pt3%ls59", L"(1.0;2.0)"},
      {OdValue(L"text"), L"%lu2", L"text"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value.format(c.format), OdString(c.text)) << OdString(c.format).c_str();
}

TEST(Value, DatesThroughStoredPatternsAndCStyleForms) {
  OdTimeStamp date;
  date.setDate(2, 29, 2024);
  date.setTime(14, 5, 9, 0);
  struct Case {
    const wchar_t* pattern;
    const wchar_t* text;
  };
  // Case matters: M is the month and m the minute, while H counts to 23 and h to 12 with tt. In
  // the C forms, # drops a leading zero from a number and turns %x into the long date.
  const Case cases[] = {
      {L"M/d/yyyy", L"2/29/2024"},
      {L"dddd, MMMM dd, yyyy", L"Thursday, February 29, 2024"},
      {L"MMM. d, yy", L"Feb. 29, 24"},
      {L"yyyy-MM-dd", L"2024-02-29"},
      {L"d-MMM-yy", L"29-Feb-24"},
      {L"M/d/yyyy h:mm tt", L"2/29/2024 2:05 PM"},
      {L"HH:mm:ss", L"14:05:09"},
      {L"%x", L"2/29/2024"},
      {L"%#x", L"Thursday, February 29, 2024"},
      {L"%X", L"2:05:09 PM"},
      {L"%c", L"2/29/2024 2:05:09 PM"},
      {L"%#m/%#d/%Y", L"2/29/2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OdValue(date).format(c.pattern), OdString(c.text)) << OdString(c.pattern).c_str();
}

TEST(Value, ParsingAndConvertingKeepWhatFits) {
  OdValue value;
  EXPECT_TRUE(value.parse(L"42", OdValue::kLong, OdValue::kUnitless, L"", OdValue::kConvertTextToValue));
  EXPECT_EQ(value.dataType(), OdValue::kLong);
  // Above 2147483647, the largest 32-bit integer: the parse reports failure and the value holds a
  // string instead of a wrapped number.
  EXPECT_FALSE(value.parse(L"3000000000", OdValue::kLong, OdValue::kUnitless, L"", OdValue::kConvertTextToValue));
  EXPECT_EQ(value.dataType(), OdValue::kString);
  // The format tells the parser which unit to read: %lu4 makes this 12 + 2 = 14 inches.
  EXPECT_TRUE(value.parse(L"1'-2\"", OdValue::kDouble, OdValue::kUnitless, L"%lu4", OdValue::kConvertTextToValue));
  double number = 0;
  ASSERT_TRUE(value.get(number));
  EXPECT_DOUBLE_EQ(number, 14);
  EXPECT_TRUE(value.parse(L"2024/2/29 10:30:00", OdValue::kDate, OdValue::kUnitless, L"", OdValue::kConvertTextToValue));
  OdTimeStamp date;
  ASSERT_TRUE(value.get(date));
  EXPECT_EQ(date.day(), 29);
  EXPECT_EQ(date.hour(), 10);
  // 2023 has no 29 February, so the day is refused rather than carried over into March.
  EXPECT_FALSE(value.parse(L"2023/2/29", OdValue::kDate, OdValue::kUnitless, L"", OdValue::kConvertTextToValue));
  EXPECT_TRUE(value.parse(L"1,2,3", OdValue::k3dPoint, OdValue::kUnitless, L"", OdValue::kConvertTextToValue));
  EXPECT_EQ(value.dataType(), OdValue::k3dPoint);

  OdValue text(L"12.5");
  EXPECT_TRUE(text.convertTo(OdValue::kDouble, OdValue::kUnitless));
  EXPECT_EQ(text.dataType(), OdValue::kDouble);
  OdValue word(L"abc");
  // A failed conversion leaves the value with the type it had.
  EXPECT_FALSE(word.convertTo(OdValue::kDouble, OdValue::kUnitless));
  EXPECT_EQ(word.dataType(), OdValue::kString);
  OdValue big(3.0e9);
  EXPECT_FALSE(big.convertTo(OdValue::kLong, OdValue::kUnitless));
  EXPECT_TRUE(OdValue(7).convertTo(OdValue::kString, OdValue::kUnitless));
}

}  // namespace
