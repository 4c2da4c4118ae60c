/*
 * Reads the text typed into a table cell as a number, amount, angle, point or date, and stores it
 * with a fitting type and format. parseCellInput checks a text against the cell's types and gives
 * back a normalized text, or asks the user when it does not fit. setCellValueFromText turns text
 * into a value by those types and leaves cells of other types to inferValue, which tries the
 * readings in a fixed order. The number readers rest on parseDistance, whose kind must be passed
 * on to textToDistance so that the text is converted in the unit it was recognised in.
 */
#include "util/CellValues.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "core/ResText.h"
#include "host/Format.h"
#include "oda/DbMText.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "sharedkit/tvutads.h"
#include "util/DatePatterns.h"
#include "util/TextTools.h"
#include "win/Window.h"

namespace TableCmdUtil {

namespace {

// regexMatch needs the whole text to match, so "12 kg" is refused. Blanks around the number and
// between sign and digits are allowed: "- 5" is an integer.
const wchar_t kIntegerPattern[] = LR"(^\s*[+,-]?\s*[0-9]+\s*$)";
// A point must be followed by digits: "2.50" and ".5" match, while "5." does not and is left to
// the host's parser in parseDistance.
const wchar_t kRealPattern[] = LR"(^(\s*[+,-]?\s*[0-9]+([.][0-9]+){0,1}\s*)|(\s*[+,-]?\s*[.][0-9]+\s*)$)";

OdString upperCased(const OdString& text) {
  OdString copy = text;
  return copy.makeUpper();
}

OdString withoutBlanksAndPlus(const OdString& text) {
  return replaceAll(replaceAll(text, L" ", L""), L"+", L"");
}

// The leading decimal number of the text.
double leadingNumber(const OdString& text) {
  return std::wcstod(text.c_str(), nullptr);
}

// Tells whether a double can be cast to a 32-bit integer; outside that range the cast is undefined
// behaviour. NaN and infinity fail the first test.
bool inIntRange(double value) {
  return std::isfinite(value) && value >= INT32_MIN && value <= INT32_MAX;
}

short currentLinearUnits() {
  short units = 2;
  tvutads::getVar(L"LUNITS", units);
  return units;
}

// "%%"-templates turned into formats: each "%%" a "%".
OdString fromTemplate(const wchar_t* pattern, const OdString& first = OdString(), const OdString& second = OdString()) {
  wchar_t text[1024];
  swprintf(text, 1024, pattern, first.c_str(), second.c_str());
  return text;
}

// The doubled percent sign comes out as one, so unit 5 gives "%lu5".
OdString numberFormat(int unit) {
  wchar_t text[64];
  swprintf(text, 64, L"%%lu%d", unit);
  return text;
}

// A number, a currency amount or a percentage that reads.
struct Amount {
  bool ok = false;
  double value = -1;
  bool suffix = false;
  bool isInteger = false;
  OdString symbol;
};

// Reads what is left once a symbol or "%" has been cut out. Nothing left, as for a lone "%", is no
// amount: ok stays false and value stays -1.
Amount amountAfterCutting(const OdString& rest) {
  Amount amount;
  int kind = -1;
  if (rest.isEmpty() || !parseDistance(rest, kind))
    return amount;
  amount.ok = true;
  amount.value = textToDistance(rest, kind);
  amount.isInteger = isIntegerText(rest);
  return amount;
}

}  // namespace

bool isIntegerText(const OdString& text) {
  return regexMatch(text, kIntegerPattern);
}

bool isRealNumber(const OdString& text) {
  return regexMatch(text, kRealPattern);
}

// The kinds are numbered differently from LUNITS, so a kind must pass through here before it
// reaches qvdbDisToF or a "%lu" format: fractional is kind 2 but unit 5, scientific is kind 3 but
// unit 1.
int unitOfKind(int kind) {
  switch (kind) {
    case 2: return 5;
    case 3: return 1;
    case 4: return 4;
    case 5: return 3;
    default: return 2;
  }
}

// Plain decimals are settled by pattern, without the host. On failure kind is left at -1, so a
// caller's earlier kind does not survive the call.
bool parseDistance(const OdString& text, int& kind) {
  kind = -1;
  if (text.isEmpty())
    return false;
  if (isRealNumber(text)) {
    kind = 1;
    return true;
  }
  double value = 0;
  const std::wstring& s = text.str();
  // A slash or an exponent letter decides the one unit that is tried: "1/2" only as fractional,
  // "1e3" only as scientific. Just the remaining texts are tried as architectural and then
  // engineering, so a text both can read becomes kind 4.
  int tried = s.find(L'/') != std::wstring::npos ? 2 : s.find_first_of(L"eE") != std::wstring::npos ? 3 : 0;
  if (tried) {
    if (qvdbDisToF(text, unitOfKind(tried), &value) == RTNORM)
      kind = tried;
  } else if (qvdbDisToF(text, unitOfKind(4), &value) == RTNORM) {
    kind = 4;
  } else if (qvdbDisToF(text, unitOfKind(5), &value) == RTNORM) {
    kind = 5;
  }
  return kind > 0;
}

// Reports no failure: a text without a leading number gives 0. Callers therefore need
// parseDistance to succeed first, and pass on the kind it found.
double textToDistance(const OdString& text, int kind) {
  double value = 0;
  if (kind >= 2 && kind <= 5 && qvdbDisToF(text, unitOfKind(kind), &value) == RTNORM)
    return value;
  return leadingNumber(text);
}

// Texts without a digit are refused before the host sees them. The units are then tried from 0
// upwards and the first that reads the text wins. On failure radians and kind keep their old
// values.
bool parseAngle(const OdString& text, double& radians, int& kind) {
  const std::wstring& s = text.str();
  if (s.empty() || std::all_of(s.begin(), s.end(), [](wchar_t c) { return iswalpha(static_cast<wint_t>(c)); }) ||
      std::none_of(s.begin(), s.end(), [](wchar_t c) { return iswdigit(static_cast<wint_t>(c)); }))
    return false;
  for (int unit = 0; unit <= 4; ++unit) {
    double value = 0;
    if (qvdbAngToF(text, unit, &value) == RTNORM) {
      radians = value;
      kind = unit;
      return true;
    }
  }
  return false;
}

const std::vector<OdString>& currencySymbols() {
  // Built on the first call and kept for the life of the process, so the resource texts are loaded
  // once.
  static const std::vector<OdString> symbols = [] {
    std::vector<OdString> found;
    for (unsigned id = 10699; id <= 10883; ++id) {
      // An id without a text is skipped: an empty symbol would be found at position 0 of whatever
      // text parseCurrency searches and end its search there.
      OdString symbol = upperCased(tableText(id, nullptr));
      if (!symbol.isEmpty() && std::find(found.begin(), found.end(), symbol) == found.end())
        found.push_back(symbol);
    }
    return found;
  }();
  return symbols;
}

// Succeeds for a plain number too, with symbol left empty, so a caller that needs a real currency
// amount must test symbol as well. The text is upper-cased to match the upper-cased list, and the
// symbol comes back in that form. On failure value is -1 or unset by the amount, symbol may
// already be filled, and isInteger is not written.
bool parseCurrency(const OdString& text, OdString& symbol, double& value, bool& suffix, bool& isInteger) {
  symbol = OdString();
  value = -1;
  suffix = false;
  std::wstring s = upperCased(trimmed(text)).str();
  for (const OdString& candidate : currencySymbols()) {
    size_t at = s.find(candidate.str());
    if (at == std::wstring::npos)
      continue;
    symbol = candidate;
    // The text was trimmed before the search, so leading blanks do not make a symbol count as
    // trailing. If "$" is listed, " $12.5" gives position 0, suffix false and the rest "12.5".
    suffix = at != 0;
    s.erase(at, static_cast<size_t>(candidate.getLength()));
    break;
  }
  Amount amount = amountAfterCutting(trimmed(s));
  if (!amount.ok)
    return false;
  value = amount.value;
  isInteger = amount.isInteger;
  return true;
}

// The "%" is optional here, so a caller that needs one must look for it itself. The number is not
// divided by 100: "15%" gives value 15, suffix true and isInteger true.
bool parsePercent(const OdString& text, double& value, bool& suffix, bool& isInteger) {
  value = -1;
  suffix = false;
  std::wstring s = trimmed(text).str();
  size_t at = s.find(L'%');
  if (at != std::wstring::npos) {
    suffix = at != 0;
    s.erase(at, 1);
  }
  Amount amount = amountAfterCutting(trimmed(s));
  if (!amount.ok)
    return false;
  value = amount.value;
  isInteger = amount.isInteger;
  return true;
}

// The parts must share one kind, so "1,2.5" is a point but "1,1/2" is not: its parts are decimal
// and fractional.
bool isPointText(const OdString& text) {
  std::vector<OdString> parts;
  splitText(trimmed(text), L",", parts, false);
  if (parts.size() < 2 || parts.size() > 3)
    return false;
  int first = -1;
  for (const OdString& part : parts) {
    int kind = -1;
    if (!parseDistance(part, kind) || (first >= 0 && kind != first))
      return false;
    first = kind;
  }
  return true;
}

// The point is reset before the checks, so a failed call leaves the origin in it, not the caller's
// old point. A missing third part counts as 0: "1,2" gives (1, 2, 0).
bool parsePointText(const OdString& text, OdGePoint3d& point) {
  point = OdGePoint3d();
  std::vector<OdString> parts;
  splitText(trimmed(text), L",", parts, false);
  if (parts.size() < 2 || parts.size() > 3)
    return false;
  int kind = -1;
  for (const OdString& part : parts)
    if (!parseDistance(part, kind))
      return false;
  double xyz[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i)
    xyz[i] = textToDistance(parts[i], kind);
  point.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

bool canConvertRangeValues(const OdDbTable* table, const OdCellRange& range, int dataType, int unitType) {
  if (!table || range.topRow < 0 || range.leftColumn < 0 || range.topRow > range.bottomRow ||
      range.leftColumn > range.rightColumn || range.bottomRow >= table->numRows() ||
      range.rightColumn >= table->numColumns())
    return false;
  for (int r = range.topRow; r <= range.bottomRow; ++r)
    for (int c = range.leftColumn; c <= range.rightColumn; ++c) {
      // Only content 0 of a cell is tested, and a cell without a valid value passes. convertTo
      // works on the local value, which is not written back.
      OdValue value = table->value(r, c, 0);
      if (value.isValid() && !value.convertTo(static_cast<OdValue::DataType>(dataType),
                                              static_cast<OdValue::UnitType>(unitType)))
        return false;
    }
  return true;
}

OdString mtextPlainText(const OdDbMText* mtext) {
  if (!mtext)
    return OdString();
  // The fragments are joined with nothing between them, so "ab" and "cd" on two lines come out as
  // "abcd". The callback captures nothing and gets the string through the void pointer.
  std::wstring plain;
  mtext->explodeFragments(
      [](OdDbMTextFragment* fragment, void* param) {
        *static_cast<std::wstring*>(param) += fragment->text.str();
        // Returning 1 asks for the next fragment.
        return 1;
      },
      &plain);
  return plain;
}

bool askInvalidCellValue(bool& changeValue) {
  CQvUiTaskDialog dialog;
  dialog.SetWindowTitle(tableText(10893, L"Table - Invalid Table Cell Value"));
  dialog.SetMainInstruction(
      tableText(10894, L"The entered value is not a valid data type for this table cell. What do you want to do?"));
  dialog.AddCommandControl(1125, tableText(10895, L"Change the data type"),
                           tableText(10896, L"The data type of this table cell will be changed to the data type of "
                                            L"the value entered."));
  dialog.AddCommandControl(1126, tableText(10897, L"Change the value"),
                           tableText(10898, L"The value for this table cell can be changed in the editor."));
  // Command links show 1125 and 1126 as the two large choices; the cancellation flag lets Esc
  // close the dialog, which arrives as IDCANCEL.
  dialog.SetOptions(TDF_USE_COMMAND_LINKS | TDF_ALLOW_DIALOG_CANCELLATION);
  dialog.SetCommonButtons(TDCBF_CANCEL_BUTTON);
  dialog.SetWidth(380);
  INT_PTR answer = dialog.DoModal(GetActiveWindow());
  // A negative result, meaning the dialog did not run properly, is treated as a cancel. In both
  // cases changeValue is left as it was.
  if (answer == IDCANCEL || answer < 0)
    return false;
  changeValue = answer == 1126;
  return true;
}

// True means the text can be used as it stands in normalized, also for type and unit pairs that
// are not checked here. False means the user was asked: choiceMade false is a cancel, and only
// with choiceMade true does changeValue hold an answer. For accepted text neither flag is written.
bool parseCellInput(const OdString& input, const int& dataType, const int& unitType, bool& choiceMade,
                    bool& changeValue, OdString& normalized) {
  normalized = input;
  if (input.isEmpty())
    return true;
  OdString rewritten = input;
  bool recognised = false;
  int kind = -1;
  double value = 0;
  switch (dataType) {
    case OdValue::kLong: {
      if (unitType != OdValue::kUnitless)
        return true;
      OdString symbol;
      bool suffix = false, isInteger = false;
      if (parseDistance(input, kind))
        value = textToDistance(input, kind);
      else if (!parseCurrency(input, symbol, value, suffix, isInteger))
        break;
      // A whole number cell holds 32 bits: a larger number does not fit.
      if (!inIntRange(value))
        break;
      // The cast drops the fraction: "3.9" becomes "3" and "-3.9" becomes "-3". A currency amount
      // loses its symbol here as well.
      rewritten = std::to_wstring(static_cast<int>(value));
      recognised = true;
      break;
    }
    case OdValue::kDouble:
      if (unitType == OdValue::kPercentage) {
        // One "%" at either end is cut just for the test. The rewritten text still has it, so "15
        // %" is normalized to "15%".
        std::wstring s = trimmed(input).str();
        if (!s.empty() && s.front() == L'%')
          s.erase(0, 1);
        else if (!s.empty() && s.back() == L'%')
          s.pop_back();
        recognised = parseDistance(s, kind);
      } else if (unitType == OdValue::kCurrency) {
        if (parseDistance(input, kind)) {
          recognised = true;
        } else {
          OdString symbol;
          bool suffix = false, isInteger = false;
          if (parseCurrency(trimmed(input), symbol, value, suffix, isInteger)) {
            wchar_t text[64];
            // The symbol is dropped and the amount written with six decimals: an amount of 12.5
            // becomes "12.500000".
            swprintf(text, 64, L"%f", value);
            rewritten = text;
            recognised = true;
          }
        }
      } else if (unitType == OdValue::kAngle) {
        recognised = parseAngle(input, value, kind);
      } else if (unitType == OdValue::kUnitless) {
        recognised = parseDistance(input, kind);
      } else {
        return true;
      }
      break;
    case OdValue::kDate:
      if (unitType != OdValue::kUnitless)
        return true;
      // Dates return from here instead of going through withoutBlanksAndPlus, which would remove
      // the blank between date and time that the date patterns need.
      if (classifyDateTime(input, kind)) {
        normalized = normalizeDateText(input, kind);
        return true;
      }
      break;
    case OdValue::k3dPoint:
      if (unitType != OdValue::kUnitless)
        return true;
      recognised = isPointText(input);
      break;
    default:
      return true;
  }
  if (recognised) {
    normalized = withoutBlanksAndPlus(rewritten);
    return true;
  }
  choiceMade = askInvalidCellValue(changeValue);
  return false;
}

// The symbol lives only in the format; the value is a plain unitless integer. With "$" before the
// amount the format is "%ps[$,]%th44", with suffix "%ps[,$]%th44". The data type is changed for
// the whole cell, the format for one content, and the value is only filled in for the caller to
// store.
void setCurrencyIntFormat(OdDbTable* table, int row, int column, int content, int amount, bool suffix,
                          const OdString& symbol, OdValue& value) {
  value.setUnitType(OdValue::kUnitless);
  value.set(static_cast<int32_t>(amount));
  OdString format = suffix ? fromTemplate(L"%%ps[%ls,%ls]%%th44", OdString(), symbol)
                           : fromTemplate(L"%%ps[%ls,%ls]%%th44", symbol, OdString());
  table->setDataType(row, column, OdValue::kLong, OdValue::kUnitless);
  table->setDataFormat(row, column, content, format);
}

namespace {

// The value a text reads as in a cell of no particular type, with the
// format it is shown in (empty: the cell's own).
void inferValue(OdDbTable* table, int row, int column, int content, const OdString& text, const OdString& rawText,
                OdValue& value) {
  int kind = -1;
  // The number is read from the text without blanks, because wcstod stops at the blank in "- 5"
  // and would give 0.
  OdString plain = withoutBlanksAndPlus(text);
  double number = 0;
  // An integer beyond 32 bits is no whole number here: it is kept as a real.
  if (isIntegerText(text) && parseDistance(plain, kind) && inIntRange(number = textToDistance(plain, kind))) {
    value.set(static_cast<int32_t>(number));
    return;
  }
  OdGePoint3d point;
  // Points come before dates because "," separates both: "1,2,2020" would also match a date
  // pattern, but is taken as a point.
  if (isPointText(text)) {
    if (parsePointText(plain, point)) {
      value.set(point);
      table->setDataFormat(row, column, content, L"%lu6%th44");
    } else {
      value.set(rawText);
    }
    return;
  }
  // Dates come before numbers, since "/" is also the mark of a fraction.
  if (classifyDateTime(text, kind)) {
    OdTimeStamp stamp;
    if (parseTimeStamp(normalizeDateText(text, kind), stamp)) {
      value.set(stamp);
      // Kinds up to 3 are a date alone, 4 and 5 a time alone, and higher ones a date with a time.
      table->setDataFormat(row, column, content, kind <= 3 ? L"%x" : kind <= 5 ? L"%X" : L"%c");
    } else {
      value.set(rawText);
    }
    return;
  }
  OdString symbol;
  bool suffix = false, isInteger = false;
  double amount = 0;
  // parseCurrency also accepts a bare number, so only a found symbol makes this a currency. A
  // percentage is looked for only when it is not one.
  bool currency = parseCurrency(text, symbol, amount, suffix, isInteger) && !symbol.isEmpty();
  bool percent = !currency && text.str().find(L'%') != std::wstring::npos &&
                 parsePercent(text, amount, suffix, isInteger);
  if (currency || percent) {
    if (percent)
      symbol = L"%";
    // A whole amount becomes a whole number cell: "15%" is stored as 15 with "%ps[,%]%th44". One
    // with decimals, or beyond 32 bits, stays a real with its currency or percentage unit.
    if (isInteger && inIntRange(amount)) {
      setCurrencyIntFormat(table, row, column, content, static_cast<int>(amount), suffix, symbol, value);
      return;
    }
    value.set(amount, currency ? OdValue::kCurrency : OdValue::kPercentage);
    table->setDataFormat(row, column, content,
                         suffix ? fromTemplate(L"%%lu2%%pr2%%ps[%ls,%ls]", OdString(), symbol)
                                : fromTemplate(L"%%lu2%%pr2%%ps[%ls,%ls]", symbol, OdString()));
    return;
  }
  if (parseDistance(text, kind)) {
    // A unit equal to the drawing's LUNITS is written as 6. With LUNITS 2, "2.5" gets "%lu6" while
    // "1/2" gets "%lu5".
    int unit = unitOfKind(kind);
    if (unit == currentLinearUnits())
      unit = 6;
    value.set(textToDistance(plain, kind), OdValue::kUnitless);
    table->setDataFormat(row, column, content, numberFormat(unit));
    return;
  }
  double radians = 0;
  // Angles come after distances, so a bare number such as "2.5" is not taken for an angle.
  if (parseAngle(text, radians, kind)) {
    value.set(radians, OdValue::kAngle);
    table->setDataFormat(row, column, content, L"%au5");
    return;
  }
  std::vector<OdString> parts;
  // Two integers with a full-width comma between them may be a date; with an ordinary comma they
  // have already been taken as a point.
  splitText(text, L"\uFF0C", parts, false);
  if (parts.size() == 2 && isIntegerText(parts[0]) && isIntegerText(parts[1])) {
    OdString date;
    OdTimeStamp stamp;
    if (dateFromTwoNumbers(static_cast<int>(leadingNumber(trimmed(parts[0]))),
                           static_cast<int>(leadingNumber(trimmed(parts[1]))), date) &&
        parseTimeStamp(date, stamp)) {
      value.set(stamp);
      table->setDataFormat(row, column, content, L"%x");
    } else {
      value.set(rawText);
    }
    return;
  }
  value.set(rawText);
}

}  // namespace

bool setCellValueFromText(OdDbTable* table, int row, int column, int content, const wchar_t* text,
                          const wchar_t* rawText) {
  // The upper limit on content also bounds the loop below, which creates contents until the index
  // exists.
  if (!table || !text || row < 0 || column < 0 || row >= table->numRows() || column >= table->numColumns() ||
      content < 0 || content >= (1 << 16))
    return false;
  OdString typed(text), raw(rawText ? rawText : text);
  // Empty text is stored at once: no content is created and no type or format is worked out.
  if (typed.isEmpty()) {
    table->setValue(row, column, content, typed, OdValue::kConvertTextToValue);
    return true;
  }
  // The format the typed text implies is kept on the content, so the
  // content must be there first.
  while (table->numContents(row, column) <= content)
    table->createContent(row, column, -1);
  OdValue::DataType dataType = OdValue::kGeneral;
  OdValue::UnitType unitType = OdValue::kUnitless;
  table->getDataType(row, column, content, dataType, unitType);
  OdValue value;
  value.setUnitType(unitType);
  int kind = -1;
  double number = 0;
  bool unitless = unitType == OdValue::kUnitless;
  if (dataType == OdValue::kLong && unitless) {
    number = leadingNumber(typed);
    // A number beyond 32 bits keeps its value as a real.
    if (inIntRange(number))
      value.set(static_cast<int32_t>(number));
    else
      value.set(number, OdValue::kUnitless);
  } else if (dataType == OdValue::kDouble &&
             (unitless || unitType == OdValue::kCurrency || unitType == OdValue::kPercentage)) {
    // Text that does not read as a number is kept as typed, in its raw form, instead of being
    // refused.
    if (parseDistance(typed, kind))
      value.set(textToDistance(typed, kind), unitType);
    else
      value.set(raw);
  } else if (dataType == OdValue::kDouble && unitType == OdValue::kAngle) {
    if (parseAngle(typed, number, kind))
      value.set(number, OdValue::kAngle);
    else
      value.set(raw);
  } else if (dataType == OdValue::kString && unitless) {
    value.set(raw);
  } else if (dataType == OdValue::kDate && unitless) {
    // parseTimeStamp takes only the year-first form that normalizeDateText produces. A date typed
    // as "1/2/2020" and not normalized beforehand is stored as text.
    OdTimeStamp stamp;
    if (parseTimeStamp(typed, stamp))
      value.set(stamp);
    else
      value.set(typed);
  } else if (dataType == OdValue::k3dPoint && unitless) {
    OdGePoint3d point;
    if (parsePointText(typed, point))
      value.set(point);
    else
      value.set(typed);
  } else {
    // inferValue may already change the cell's type and format; the value itself is stored by the
    // setValue call below, as for the other branches.
    inferValue(table, row, column, content, typed, raw, value);
  }
  table->setValue(row, column, content, value, OdValue::kConvertTextToValue);
  return true;
}

}  // namespace TableCmdUtil
