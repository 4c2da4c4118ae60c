// What DBLIST prints of a table: its size and style, then every cell that
// holds something, with its address, shown text, value type and format.
#include <cwchar>

#include "DbStub.h"
#include "TableAccess.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"

namespace {

// Turns a zero-based column into spreadsheet letters, building them from the right. The letters
// have no zero digit, so each round takes one off before dividing: column 27 gives n = 28, 27 % 26
// = 1 puts down B, then n = 27 / 26 = 1 puts A in front, for AB. Column 25 stops after one round
// as Z.
std::wstring columnLetters(int column) {
  std::wstring letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
  return letters;
}

// Joins the value type and the unit type into one phrase, such as "double distance". A unit type
// outside the listed ones adds nothing, so a bare number reads "double".
std::wstring typeName(const OdValue& value) {
  std::wstring name;
  switch (value.dataType()) {
    case OdValue::kLong: name = L"long"; break;
    case OdValue::kDouble: name = L"double"; break;
    case OdValue::kString: name = L"string"; break;
    case OdValue::kDate: name = L"date"; break;
    case OdValue::kPoint: name = L"point"; break;
    case OdValue::k3dPoint: name = L"3d point"; break;
    case OdValue::kObjectId: name = L"object"; break;
    default: name = L"none"; break;
  }
  switch (value.unitType()) {
    case OdValue::kDistance: name += L" distance"; break;
    case OdValue::kAngle: name += L" angle"; break;
    case OdValue::kArea: name += L" area"; break;
    case OdValue::kVolume: name += L" volume"; break;
    case OdValue::kCurrency: name += L" currency"; break;
    case OdValue::kPercentage: name += L" percentage"; break;
    default: break;
  }
  return name;
}

// Line breaks and tabs of a text shown on one line.
std::wstring oneLine(const OdString& text) {
  // A line feed becomes the two characters \n and a carriage return is dropped, so a CR LF pair
  // shows as one \n and not two.
  std::wstring out;
  for (wchar_t c : text.str())
    out += c == L'\n' ? std::wstring(L"\\n") : c == L'\r' ? std::wstring() : std::wstring(1, c);
  return out;
}

void print(const std::wstring& text) {
  oddbHostApplicationServices()->print(OdString(text));
}

}  // namespace

void OdDbTable::list() const {
  OdDbEntity::list();
  const OdDbTableData& data = *m_data;
  // A table with a null style id prints an empty style name and skips the lookup.
  OdString styleName = data.style.isNull() ? OdString() : qvtable::styleOf(data).getName();
  print(L"\n  table style \"" + styleName.str() + L"\"  " + std::to_wstring(numRows()) + L" rows  " +
        std::to_wstring(numColumns()) + L" columns  " +
        (data.flow == OdDb::kBtoT ? L"bottom to top" : L"top to bottom"));
  for (int r = 0; r < numRows(); ++r)
    for (int c = 0; c < numColumns(); ++c) {
      for (int k = 0; k < numContents(r, c); ++k) {
        OdString text = textString(r, c, k);
        OdDb::CellContentType type = contentType(r, c, k);
        // Blocks and fields stay in the list even when their text is empty, since the line still
        // tells what the cell holds.
        if (text.isEmpty() && type == OdDb::kCellContentTypeValue)
          continue;
        // Rows are printed from one, so r = 0, c = 0 reads A1. The content index below stays
        // zero-based and appears just for cells with several contents: A1.0, A1.1.
        std::wstring line = L"\n  " + columnLetters(c) + std::to_wstring(r + 1);
        if (numContents(r, c) > 1)
          line += L"." + std::to_wstring(k);
        line += L"  \"" + oneLine(text) + L"\"";
        if (type == OdDb::kCellContentTypeBlock) {
          line += L"  block";
        } else {
          line += L"  " + typeName(value(r, c, k)) + L"  format \"" + dataFormat(r, c, k).str() + L"\"";
          // The field code is added only if the id leads to an object that casts to OdDbField;
          // otherwise the line ends with the format.
          if (type == OdDb::kCellContentTypeField)
            if (auto* field = odrxCast<OdDbField>(stubObject(fieldId(r, c, k))))
              line += L"  field \"" + oneLine(field->getFieldCode(0)) + L"\"";
        }
        // A merge is told at the cell that shows its text.
        int top = 0, bottom = 0, left = 0, right = 0;
        // Testing k == 0 keeps a cell with several contents from telling its merge more than once.
        // A merge of rows 0 to 1 and columns 0 to 2 prints "merged A1:C2" on the line of A1.
        if (k == 0 && isMergedCell(r, c, &top, &bottom, &left, &right) && top == r && left == c)
          line += L"  merged " + columnLetters(left) + std::to_wstring(top + 1) + L":" + columnLetters(right) +
                  std::to_wstring(bottom + 1);
        print(line);
      }
    }
}
