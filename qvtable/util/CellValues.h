// What a user types into a table cell, read as the value it stands for:
// whole numbers, reals in the five unit styles, currency and percentage
// amounts, angles, points, dates and times; checked against a cell's data
// type, and stored with the type and format it was recognised as.
#pragma once
#include <vector>

#include "oda/DbTable.h"

class OdDbMText;

namespace TableCmdUtil {

// Number kinds: 1 decimal, 2 fractional, 3 scientific, 4 architectural,
// 5 engineering; -1 none.
bool parseDistance(const OdString& text, int& kind);
// The number in the host unit of the kind; other kinds, or a failing
// parse, read the leading decimal number.
double textToDistance(const OdString& text, int kind);
// The host's linear unit of a number kind (LUNITS numbering).
int unitOfKind(int kind);
// Angle kinds: the host's angle units 0 to 4.
bool parseAngle(const OdString& text, double& radians, int& kind);
// A currency symbol of the table resource module (cut out; its place
// tells whether it trails) and the amount that remains.
bool parseCurrency(const OdString& text, OdString& symbol, double& value, bool& suffix, bool& isInteger);
// One "%" (the leading one first) cut out, the rest a number.
bool parsePercent(const OdString& text, double& value, bool& suffix, bool& isInteger);
bool isIntegerText(const OdString& text);
bool isRealNumber(const OdString& text);
// Two or three numbers of one kind separated by ",".
bool isPointText(const OdString& text);
bool parsePointText(const OdString& text, OdGePoint3d& point);
// The currency symbols of the table resource module, upper-cased, each
// once, in id order.
const std::vector<OdString>& currencySymbols();

// Whether every cell of the range converts to the type (the cells stay as
// they are); false for a null table or an invalid range.
bool canConvertRangeValues(const OdDbTable* table, const OdCellRange& range, int dataType, int unitType);
// The plain text of all fragments of the MText.
OdString mtextPlainText(const OdDbMText* mtext);

// Asks what to do with a value that does not fit the cell: false when the
// user cancels; changeValue tells whether the value is to be changed (else
// the data type).
bool askInvalidCellValue(bool& changeValue);
// Checks typed text against the cell's data and unit type. Valid text ends
// in normalized (blanks and "+" dropped, dates rewritten); for invalid
// text the user is asked, choiceMade and changeValue say what was chosen.
bool parseCellInput(const OdString& input, const int& dataType, const int& unitType, bool& choiceMade,
                    bool& changeValue, OdString& normalized);
// Sets the content's value (and format) from the text by the cell's data
// type; a general cell takes the type the text reads as. rawText is stored
// for text values. False for a null table or text, or a cell outside.
bool setCellValueFromText(OdDbTable* table, int row, int column, int content, const wchar_t* text,
                          const wchar_t* rawText);
// An integer amount with a symbol before (or, with suffix, after) it: the
// cell becomes a whole number cell with a "%ps[...]%th44" format.
void setCurrencyIntFormat(OdDbTable* table, int row, int column, int content, int amount, bool suffix,
                          const OdString& symbol, OdValue& value);

}  // namespace TableCmdUtil
