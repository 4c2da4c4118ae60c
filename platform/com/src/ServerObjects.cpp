/*
 * Implements the spreadsheet program's object tree over the workbook model, from the application
 * down to ranges and fonts. Every call enters DispatchObject::Invoke, which logs it, applies the
 * failing-member switch and passes it to the class's own invoke. An object returned by a call is
 * new and starts with one reference that goes to the caller. Objects that need the workbook share
 * it through a shared_ptr, so its data outlives Close and Quit while one of them is held. Switches
 * and log live in one process-wide state.
 */
#include "ServerObjects.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <map>
#include <cmath>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DispatchIds.h"
#include "win/Text.h"
#include "com/SpreadsheetServer.h"
#include "com/Workbook.h"

namespace qvcom {

const wchar_t kSpreadsheetProgId[] = L"Excel.Application";

namespace {

// Raised and lowered by DispatchObject's constructor and destructor alone, so it counts objects of
// every class below.
std::atomic<int> g_liveObjects{0};

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i]))
      return false;
  return true;
}

struct ServerState {
  ServerSwitches switches;
  std::vector<std::wstring> log;
};

ServerState& state() {
  static ServerState server;
  return server;
}

std::wstring argumentText(const VARIANT& value) {
  switch (value.vt) {
  case VT_EMPTY: return L"<empty>";
  case VT_BSTR: return L"\"" + std::wstring(value.bstrVal ? value.bstrVal : L"") + L"\"";
  case VT_I2: return std::to_wstring(value.iVal);
  case VT_I4: return std::to_wstring(value.lVal);
  case VT_R8: return formatGeneral(value.dblVal);
  case VT_BOOL: return value.boolVal ? L"true" : L"false";
  case VT_ERROR: return value.scode == DISP_E_PARAMNOTFOUND ? L"<missing>" : L"<error>";
  case VT_DISPATCH: return L"<object>";
  default: return L"<?>";
  }
}

// The call's arguments in the caller's order, the value put apart.
struct Arguments {
  // These point into the caller's argument array and are valid only during the call.
  std::vector<const VARIANT*> positional;
  const VARIANT* putValue = nullptr;

  // Arguments arrive last first, and in a property put the value sits at index 0. The array {v, 3,
  // 2} of a put gives putValue v and positional {2, 3}; without the put flag, {3, 2} gives {2, 3}.
  Arguments(const DISPPARAMS* params, uint16_t flags) {
    if (!params)
      return;
    UINT count = params->cArgs;
    UINT first = 0;
    if ((flags & DISPATCH_PROPERTYPUT) && count > 0) {
      putValue = &params->rgvarg[0];
      first = 1;
    }
    for (UINT i = count; i > first; --i)
      positional.push_back(&params->rgvarg[i - 1]);
  }
  size_t size() const { return positional.size(); }
  // An argument counts as left out both when the list is too short and when the caller passed the
  // missing marker in its place.
  bool present(size_t i) const {
    return i < positional.size() && !(positional[i]->vt == VT_ERROR && positional[i]->scode == DISP_E_PARAMNOTFOUND);
  }
  // False means either left out or not convertible, so callers test present first for an optional
  // argument. Conversion is as loose as a variant's: the text 3 gives 3 and true gives -1.
  bool integer(size_t i, int& out) const {
    if (!present(i))
      return false;
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, positional[i], VT_I4)))
      return false;
    out = converted.lVal;
    return true;
  }
  // Accepts only a real string and converts nothing, which lets Worksheets.Item tell a sheet name
  // from an index.
  bool text(size_t i, std::wstring& out) const {
    if (!present(i) || positional[i]->vt != VT_BSTR)
      return false;
    out = positional[i]->bstrVal ? positional[i]->bstrVal : L"";
    return true;
  }
};

// Writes lines such as Range.Item(2,3)="x" for a put and Application.Quit() for a plain method
// call. Without arguments the parentheses appear only when the method flag stands alone, so a get
// that also carries that flag reads as Range.Count. A member without a name is logged by its
// number.
void logCall(const wchar_t* object, DISPID member, uint16_t flags, const Arguments& args) {
  const wchar_t* name = memberName(member);
  std::wstring line = std::wstring(object) + L"." + (name ? name : std::to_wstring(member));
  if (args.size() > 0 || flags == DISPATCH_METHOD) {
    line += L"(";
    for (size_t i = 0; i < args.size(); ++i)
      line += (i ? L"," : L"") + argumentText(*args.positional[i]);
    line += L")";
  }
  if (args.putValue)
    line += L"=" + argumentText(*args.putValue);
  state().log.push_back(line);
}

// A null result means the caller does not want the value; this and the next functions then still
// report success.
HRESULT putBool(VARIANT* result, bool value) {
  if (result) {
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return S_OK;
}

HRESULT putLong(VARIANT* result, int32_t value) {
  if (result) {
    result->vt = VT_I4;
    result->lVal = value;
  }
  return S_OK;
}

HRESULT putDouble(VARIANT* result, double value) {
  if (result) {
    result->vt = VT_R8;
    result->dblVal = value;
  }
  return S_OK;
}

HRESULT putString(VARIANT* result, const std::wstring& value) {
  if (!result)
    return S_OK;
  BSTR text = SysAllocString(value.c_str());
  if (!text)
    return E_OUTOFMEMORY;
  result->vt = VT_BSTR;
  result->bstrVal = text;
  return S_OK;
}

// Common base of the server's objects; derived classes supply only invoke. Objects must be made
// with new, since the last Release deletes them.
class DispatchObject : public IDispatch {
public:
  explicit DispatchObject(const wchar_t* kind) : m_kind(kind) { ++g_liveObjects; }
  virtual ~DispatchObject() { --g_liveObjects; }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object)
      return E_POINTER;
    if (iid == IID_IDispatch || iid == IID_IUnknown) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    // Kept in a local because the member is gone after the delete.
    ULONG left = --m_references;
    if (left == 0)
      delete this;
    return left;
  }
  HRESULT GetIDsOfNames(const wchar_t* const* names, UINT count, DISPID* ids) override {
    if (!names || !ids)
      return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      // The loop goes on after an unknown name, so each id is filled in, with -1 for the unknown
      // ones, while the call as a whole fails.
      ids[i] = memberId(names[i]);
      if (ids[i] == -1)
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID member, uint16_t flags, DISPPARAMS* params, VARIANT* result) override {
    // Only initialized, not cleared: the caller must pass a variant that owns nothing. Members
    // that return nothing can then leave it as it is.
    if (result)
      VariantInit(result);
    Arguments args(params, flags);
    // Logged before the switch is looked at, so calls made to fail appear in the log too.
    logCall(m_kind, member, flags, args);
    const wchar_t* name = memberName(member);
    // The comparison respects letter case. An id without a name, such as the default member 0,
    // cannot be made to fail.
    if (name && state().switches.failingMember == name)
      return DISP_E_EXCEPTION;
    try {
      return invoke(member, flags, args, result);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

protected:
  virtual HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) = 0;

  // Hands a new object to the caller as the call's result.
  static HRESULT putObject(VARIANT* result, DispatchObject* object) {
    // The object's first reference becomes the caller's, so no AddRef is made here. With no result
    // to put it in, nobody else knows the object and it is deleted at once.
    if (!result) {
      delete object;
      return S_OK;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
  }

private:
  const wchar_t* m_kind;
  ULONG m_references = 1;
};

struct OpenBook {
  Workbook book;
  bool readOnly = true;
  // Cleared by cell writes, renaming and adding a sheet; set by a successful save or directly by
  // the caller.
  bool saved = true;
  int splitRow = 0;  // of the book's window
};
using BookPtr = std::shared_ptr<OpenBook>;

struct ApplicationState {
  bool visible = true;
  bool displayAlerts = true;
  std::vector<BookPtr> books;
};
using AppPtr = std::shared_ptr<ApplicationState>;

// Answers from a copy of the style taken when the object is made, so it does not follow later
// changes to the cell.
class FontObject : public DispatchObject {
public:
  FontObject(BookPtr book, const CellStyle& style) : DispatchObject(L"Font"), m_book(std::move(book)), m_style(style) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments&, VARIANT* result) override {
    if (!(flags & DISPATCH_PROPERTYGET))
      return DISP_E_MEMBERNOTFOUND;
    const CellFont& font = m_style.font;
    switch (member) {
    case kIdName: return putString(result, font.name);
    case kIdColor: return putDouble(result, font.color);
    case kIdBold: return putBool(result, font.bold);
    case kIdItalic: return putBool(result, font.italic);
    case kIdStrikethrough: return putBool(result, font.strikethrough);
    case kIdSize: return putDouble(result, font.size);
    case kIdUnderline: return putLong(result, font.underline);
    default: return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  BookPtr m_book;
  CellStyle m_style;
};

class InteriorObject : public DispatchObject {
public:
  explicit InteriorObject(int color) : DispatchObject(L"Interior"), m_color(color) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments&, VARIANT* result) override {
    if (member == kIdColor && (flags & DISPATCH_PROPERTYGET))
      return putDouble(result, m_color);
    return DISP_E_MEMBERNOTFOUND;
  }

private:
  int m_color;
};

// A rectangle on one sheet. Value, Text, style and merge queries look at its top left cell, Width
// and Height add up the whole area, and Rows and Columns return the same area with another way of
// counting.
class RangeObject : public DispatchObject {
public:
  enum Counting { kCells, kRows, kColumns };

  RangeObject(BookPtr book, size_t sheet, Range area, Counting counting = kCells)
      : DispatchObject(L"Range"), m_book(std::move(book)), m_sheet(sheet), m_area(area), m_counting(counting) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    // The sheet is looked up by number on each call because Worksheets.Add can move the sheets in
    // memory.
    if (m_sheet >= m_book->book.sheets.size())
      return DISP_E_EXCEPTION;
    Sheet& sheet = m_book->book.sheets[m_sheet];
    int rows = m_area.lastRow - m_area.firstRow + 1;
    int columns = m_area.lastColumn - m_area.firstColumn + 1;
    if (member == kIdItem)
      return item(flags, args, result);
    // Member 0 is the default member, which VariantChangeType reads when it converts an object.
    if (member == 0 || member == kIdValue) {
      if (flags & DISPATCH_PROPERTYPUT)
        return args.putValue ? putValue(m_area.firstRow, m_area.firstColumn, *args.putValue) : DISP_E_BADPARAMCOUNT;
      return getValue(sheet, result);
    }
    if (member == kIdNumberFormat && (flags & DISPATCH_PROPERTYPUT)) {
      std::wstring format;
      if (!args.putValue || args.putValue->vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
      format = args.putValue->bstrVal ? args.putValue->bstrVal : L"";
      // Only the text format has an effect: it marks the area so that later puts stay text. Other
      // formats are accepted without being stored.
      if (format == L"@")
        sheet.textRanges.push_back(m_area);
      return S_OK;
    }
    if (member == kIdAutoFit && flags == DISPATCH_METHOD) {
      autoFit(sheet);
      return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET))
      return DISP_E_MEMBERNOTFOUND;
    const Cell* cell = sheet.find(m_area.firstRow, m_area.firstColumn);
    // A cell that does not exist, or whose style number is outside the table, takes style 0, the
    // default entry a workbook starts with.
    const CellStyle& style = m_book->book.styles[cell && cell->style >= 0 && static_cast<size_t>(cell->style) < m_book->book.styles.size() ? cell->style : 0];
    switch (member) {
    case kIdCount:
      // For B2:D5 this gives 4 as Rows, 3 as Columns and 12 as cells.
      return putLong(result, m_counting == kRows ? rows : m_counting == kColumns ? columns : rows * columns);
    case kIdRows: return putObject(result, new RangeObject(m_book, m_sheet, m_area, kRows));
    case kIdColumns: return putObject(result, new RangeObject(m_book, m_sheet, m_area, kColumns));
    case kIdText: return putString(result, cell ? displayText(m_book->book, *cell) : std::wstring());
    case kIdWidth: {
      double width = 0;
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c)
        width += sheet.columnWidth(c);
      return putDouble(result, width);
    }
    case kIdHeight: {
      double height = 0;
      for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
        height += sheet.rowHeight(r);
      return putDouble(result, height);
    }
    case kIdHorizontalAlignment: return putLong(result, style.horizontal);
    case kIdVerticalAlignment: return putLong(result, style.vertical);
    case kIdOrientation: return putLong(result, orientation(style.rotation));
    case kIdInterior: return putObject(result, new InteriorObject(style.fillColor));
    case kIdFont: return putObject(result, new FontObject(m_book, style));
    case kIdMergeArea:
      return putObject(result, new RangeObject(m_book, m_sheet, sheet.mergeArea(m_area.firstRow, m_area.firstColumn)));
    case kIdEntireColumn:
      return putObject(result,
                       new RangeObject(m_book, m_sheet, Range{1, m_area.firstColumn, 1048576, m_area.lastColumn}));
    default: return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  // Each column of the range that holds text gets the width of its
  // longest text (at the default width at least).
  void autoFit(Sheet& sheet) {
    // Goes through the stored cells instead of the area, which may span a whole column of 1048576
    // rows. Columns without stored cells get no entry and keep their width.
    std::map<int, size_t> longest;
    for (const auto& [at, cell] : sheet.cells)
      if (m_area.contains(at.first, at.second)) {
        size_t& length = longest[at.second];
        length = std::max(length, displayText(m_book->book, cell).size());
      }
    // Twelve characters give 5.7 * 12 + 5 = 73.4 points; four give 27.8, so a default width of 48
    // wins.
    for (const auto& [column, length] : longest)
      sheet.columnWidths[column] = std::max(sheet.defaultColumnWidth, 5.7 * static_cast<double>(length) + 5.0);
  }

  // Turns the file's rotation into the reported orientation: 45 stays 45, 135 becomes -45, and 0
  // and 255 become the horizontal and vertical constants.
  static int orientation(int rotation) {
    if (rotation == 0)
      return kOrientHorizontal;
    if (rotation == 255)
      return kOrientVertical;
    if (rotation > 90 && rotation <= 180)
      return 90 - rotation;
    return rotation;
  }

  // Indexes are 1-based and relative to the range's top left cell: on a range starting at C3,
  // Item(2,2) is D4. A get returns a one-cell range, while a put writes the value straight into
  // that cell.
  HRESULT item(uint16_t flags, const Arguments& args, VARIANT* result) {
    int row = 0, column = 1;
    if (!args.integer(0, row) || (args.present(1) && !args.integer(1, column)))
      return DISP_E_TYPEMISMATCH;
    if (!args.present(1)) {
      // One index counts along the rows of the range.
      int columns = m_area.lastColumn - m_area.firstColumn + 1;
      if (row < 1 || columns < 1)
        return DISP_E_BADINDEX;
      // In a range three columns wide, index 5 gives column 4 % 3 + 1 = 2 and row 4 / 3 + 1 = 2.
      // The column comes first because the next line overwrites row.
      column = (row - 1) % columns + 1;
      row = (row - 1) / columns + 1;
    }
    // Added in 64 bits so that a huge index cannot overflow before the check. The check is against
    // the sheet and not the range, so a cell outside the range can be reached.
    long long absoluteRow = static_cast<long long>(m_area.firstRow) + row - 1;
    long long absoluteColumn = static_cast<long long>(m_area.firstColumn) + column - 1;
    if (absoluteRow < 1 || absoluteColumn < 1 || absoluteRow > 1048576 || absoluteColumn > 16384)
      return DISP_E_BADINDEX;
    int r = static_cast<int>(absoluteRow), c = static_cast<int>(absoluteColumn);
    if (flags & DISPATCH_PROPERTYPUT)
      return args.putValue ? putValue(r, c, *args.putValue) : DISP_E_BADPARAMCOUNT;
    return putObject(result, new RangeObject(m_book, m_sheet, Range{r, c, r, c}));
  }

  HRESULT getValue(const Sheet& sheet, VARIANT* result) {
    const Cell* cell = sheet.find(m_area.firstRow, m_area.firstColumn);
    if (!cell)
      return S_OK;
    switch (cell->kind) {
    case Cell::kNumber: return putDouble(result, cell->number);
    case Cell::kBool: return putBool(result, cell->number != 0);
    case Cell::kString:
    case Cell::kError:
    // Nothing here computes: a formula's value is its text.
    case Cell::kFormula: return putString(result, cell->text);
    default: return S_OK;
    }
  }

  // Turns the value into text first and then reads that again, so 5.0 arrives as 5 and becomes a
  // number, while true arrives as True and becomes a string. A double keeps 15 significant digits
  // on this way. The order of the tests matters: text format, then formula, then number, then
  // plain text.
  HRESULT putValue(int row, int column, const VARIANT& value) {
    if (m_book->readOnly)
      return DISP_E_EXCEPTION;
    VARIANT text;
    VariantInit(&text);
    HRESULT hr = VariantChangeType(&text, &value, VT_BSTR);
    if (FAILED(hr))
      return hr;
    std::wstring written = text.bstrVal ? text.bstrVal : L"";
    VariantClear(&text);
    Sheet& sheet = m_book->book.sheets[m_sheet];
    // Creates a missing cell, but only after the conversion, so a refused value adds none. An
    // existing cell keeps its style.
    Cell& cell = sheet.cells[{row, column}];
    wchar_t* end = nullptr;
    // For empty text end stays null, so the later test must check for emptiness before it reads
    // through end.
    double number = written.empty() ? 0 : std::wcstod(written.c_str(), &end);
    // In a text-formatted cell 007 keeps its zeros and =A1 stays a string; elsewhere they become
    // the number 7 and a formula.
    if (sheet.isTextFormatted(row, column)) {
      cell.kind = written.empty() ? Cell::kEmpty : Cell::kString;
      cell.text = written;
    } else if (written.size() > 1 && written[0] == L'=') {
      // As the spreadsheet program does: a text starting with "=" put
      // into a cell that is not formatted as text becomes a formula.
      cell.kind = Cell::kFormula;
      cell.text = written;
    } else if (!written.empty() && !*end && std::isfinite(number)) {
      cell.kind = Cell::kNumber;
      cell.number = number;
      cell.text.clear();
    } else {
      cell.kind = written.empty() ? Cell::kEmpty : Cell::kString;
      cell.text = written;
    }
    // Recorded for a save that writes only changed cells; an empty text stands for a cell that was
    // emptied.
    sheet.changes[{row, column}] = written;
    m_book->saved = false;
    return S_OK;
  }

  BookPtr m_book;
  size_t m_sheet;
  Range m_area;
  Counting m_counting;
};

class WorksheetObject : public DispatchObject {
public:
  WorksheetObject(BookPtr book, size_t sheet) : DispatchObject(L"Worksheet"), m_book(std::move(book)), m_sheet(sheet) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    if (m_sheet >= m_book->book.sheets.size())
      return DISP_E_EXCEPTION;
    if (member == kIdName && (flags & DISPATCH_PROPERTYPUT))
      return rename(args);
    if (member == kIdActivate && flags == DISPATCH_METHOD) {
      m_book->book.activeSheet = m_sheet;
      return S_OK;
    }
    if (!(flags & DISPATCH_PROPERTYGET))
      return DISP_E_MEMBERNOTFOUND;
    const Sheet& sheet = m_book->book.sheets[m_sheet];
    switch (member) {
    case kIdName: return putString(result, sheet.name);
    case kIdUsedRange: return putObject(result, new RangeObject(m_book, m_sheet, sheet.usedRange()));
    case kIdCells: return putObject(result, new RangeObject(m_book, m_sheet, Range{1, 1, 1048576, 16384}));
    case kIdProtectContents: return putBool(result, sheet.protectContents);
    case kIdProtectDrawingObjects: return putBool(result, sheet.protectDrawingObjects);
    case kIdProtectScenarios: return putBool(result, sheet.protectScenarios);
    case kIdProtectionMode: return putBool(result, sheet.protectionMode);
    default: return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  // A sheet's name is not empty and no other sheet's, letter case aside.
  HRESULT rename(const Arguments& args) {
    if (!args.putValue || args.putValue->vt != VT_BSTR)
      return DISP_E_TYPEMISMATCH;
    const std::wstring name = args.putValue->bstrVal ? args.putValue->bstrVal : L"";
    if (name.empty())
      return DISP_E_EXCEPTION;
    std::vector<Sheet>& sheets = m_book->book.sheets;
    // The sheet itself is skipped, so data can be renamed to Data.
    for (size_t i = 0; i < sheets.size(); ++i)
      if (i != m_sheet && sameIgnoringCase(sheets[i].name, name))
        return DISP_E_EXCEPTION;
    sheets[m_sheet].name = name;
    m_book->saved = false;
    return S_OK;
  }

  BookPtr m_book;
  size_t m_sheet;
};

class WorksheetsObject : public DispatchObject {
public:
  explicit WorksheetsObject(BookPtr book) : DispatchObject(L"Worksheets"), m_book(std::move(book)) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    if (member == kIdAdd && flags == DISPATCH_METHOD)
      return add(result);
    if (!(flags & DISPATCH_PROPERTYGET))
      return DISP_E_MEMBERNOTFOUND;
    const std::vector<Sheet>& sheets = m_book->book.sheets;
    if (member == kIdCount)
      return putLong(result, static_cast<int32_t>(sheets.size()));
    if (member != kIdItem)
      return DISP_E_MEMBERNOTFOUND;
    std::wstring name;
    // A string is taken as a name and compared exactly, so "2" looks for a sheet of that name and
    // the number 2 for the second sheet.
    if (args.text(0, name)) {
      for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].name == name)
          return putObject(result, new WorksheetObject(m_book, i));
      return DISP_E_BADINDEX;
    }
    int index = 0;
    if (!args.integer(0, index))
      return DISP_E_TYPEMISMATCH;
    if (index < 1 || static_cast<size_t>(index) > sheets.size())
      return DISP_E_BADINDEX;
    return putObject(result, new WorksheetObject(m_book, static_cast<size_t>(index - 1)));
  }

private:
  // A new sheet goes before the active one and becomes active, as the
  // spreadsheet program adds one without arguments. Sheet objects taken
  // before keep their place number, not their sheet.
  HRESULT add(VARIANT* result) {
    if (m_book->readOnly)
      return DISP_E_EXCEPTION;
    Workbook& book = m_book->book;
    Sheet sheet;
    // Starts at the sheet count plus one and counts up past names in use: with Sheet1 and Sheet3
    // present, Sheet3 is tried, found taken, and Sheet4 is used.
    for (int number = static_cast<int>(book.sheets.size()) + 1; sheet.name.empty(); ++number) {
      std::wstring name = L"Sheet" + std::to_wstring(number);
      bool taken = false;
      for (const Sheet& other : book.sheets)
        taken = taken || sameIgnoringCase(other.name, name);
      if (!taken)
        sheet.name = name;
    }
    const size_t at = std::min(book.activeSheet, book.sheets.size());
    book.sheets.insert(book.sheets.begin() + static_cast<long>(at), sheet);
    book.activeSheet = at;
    m_book->saved = false;
    return putObject(result, new WorksheetObject(m_book, at));
  }

  BookPtr m_book;
};

// Holds the application state besides its workbook, because Close has to take the workbook off the
// application's list.
class WorkbookObject : public DispatchObject {
public:
  WorkbookObject(AppPtr app, BookPtr book) : DispatchObject(L"Workbook"), m_app(std::move(app)), m_book(std::move(book)) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    switch (member) {
    case kIdWorksheets:
      return (flags & DISPATCH_PROPERTYGET) ? putObject(result, new WorksheetsObject(m_book)) : DISP_E_MEMBERNOTFOUND;
    case kIdSaved:
      if (flags & DISPATCH_PROPERTYPUT) {
        int value = 0;
        if (!args.putValue || FAILED(asInteger(*args.putValue, value)))
          return DISP_E_TYPEMISMATCH;
        m_book->saved = value != 0;
        return S_OK;
      }
      return putBool(result, m_book->saved);
    case kIdName: {
      std::string path = m_book->book.path;
      size_t slash = path.find_last_of('/');
      return putString(result, qvwin::wide(slash == std::string::npos ? path : path.substr(slash + 1)));
    }
    // Format 0 stands for none given. A new workbook has an empty path, which save refuses, so it
    // needs SaveAs first.
    case kIdSave: return save(m_book->book.path, 0);
    case kIdSaveAs:
    case kIdSaveAsEx: {
      std::wstring file;
      int format = 0;
      if (!args.text(0, file) || (args.present(1) && !args.integer(1, format)))
        return DISP_E_TYPEMISMATCH;
      return save(qvwin::localPath(file), format);
    }
    case kIdClose: {
      // Takes the workbook off the list without saving it. Objects that still hold it keep its
      // data, and a second Close finds nothing and still succeeds.
      std::vector<BookPtr>& books = m_app->books;
      for (size_t i = 0; i < books.size(); ++i)
        if (books[i] == m_book) {
          books.erase(books.begin() + static_cast<long>(i));
          break;
        }
      return S_OK;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  static HRESULT asInteger(const VARIANT& value, int& out) {
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &value, VT_I4);
    if (SUCCEEDED(hr))
      out = converted.lVal;
    return hr;
  }

  // Without a format, a workbook read from a file is written back in its
  // own (only its changed cells); a new one, or any with a format, whole.
  HRESULT save(const std::string& path, int format) {
    // An embedded null character would cut the name short in C file calls, so such a path is
    // refused.
    if (m_book->readOnly || path.empty() || path.find('\0') != std::string::npos)
      return DISP_E_EXCEPTION;
    std::string error;
    // Save on a file that was read is not whole; SaveAs with format 51 is, and so is a new
    // workbook's first SaveAs without a format, which is written as .xlsx.
    const bool whole = format != 0 || m_book->book.path.empty();
    if (whole ? !saveWorkbookAs(m_book->book, path, format ? format : kFileFormatXlsx, error)
              : !saveWorkbook(m_book->book, path, error))
      return STG_E_WRITEFAULT;
    // Forgotten only after a successful write; after a failed one they are still there for the
    // next attempt.
    for (Sheet& sheet : m_book->book.sheets)
      sheet.changes.clear();
    m_book->book.path = path;
    m_book->saved = true;
    return S_OK;
  }

  AppPtr m_app;
  BookPtr m_book;
};

class WorkbooksObject : public DispatchObject {
public:
  explicit WorkbooksObject(AppPtr app) : DispatchObject(L"Workbooks"), m_app(std::move(app)) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    if (member == kIdCount && (flags & DISPATCH_PROPERTYGET))
      return putLong(result, static_cast<int32_t>(m_app->books.size()));
    if (member == kIdAdd && flags == DISPATCH_METHOD) {
      // A new workbook of one sheet.
      auto book = std::make_shared<OpenBook>();
      book->readOnly = false;
      book->book.sheets.emplace_back();
      book->book.sheets.back().name = L"Sheet1";
      m_app->books.push_back(book);
      return putObject(result, new WorkbookObject(m_app, book));
    }
    if (member != kIdOpen && member != kIdOpenEx)
      return DISP_E_MEMBERNOTFOUND;
    std::wstring file;
    if (!args.text(0, file))
      return DISP_E_TYPEMISMATCH;
    // The third argument asks for read-only; left out, the workbook can be changed. Open(file,
    // missing, 1) opens it read-only.
    int readOnly = 0;
    if (args.present(2) && !args.integer(2, readOnly))
      return DISP_E_TYPEMISMATCH;
    auto book = std::make_shared<OpenBook>();
    std::string error;
    std::string path = qvwin::localPath(file);
    if (path.empty() || path.find('\0') != std::string::npos)
      return STG_E_FILENOTFOUND;
    // The loader's reason is compared word for word, so changing that text there would change the
    // code returned here.
    if (!loadWorkbook(path, book->book, error))
      return error == "missing" ? STG_E_FILENOTFOUND : DISP_E_EXCEPTION;
    book->readOnly = readOnly != 0;
    // Reached only when loading succeeded, so a failed Open leaves the list as it was. Opening one
    // file twice gives two separate workbooks.
    m_app->books.push_back(book);
    return putObject(result, new WorkbookObject(m_app, book));
  }

private:
  AppPtr m_app;
};

// The window of the last workbook opened or added, showing its active
// sheet: SplitRow and then FreezePanes keep the rows above the split in
// view.
class WindowObject : public DispatchObject {
public:
  explicit WindowObject(BookPtr book) : DispatchObject(L"Window"), m_book(std::move(book)) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    Workbook& book = m_book->book;
    if (book.activeSheet >= book.sheets.size())
      return DISP_E_EXCEPTION;
    Sheet& sheet = book.sheets[book.activeSheet];
    if (member != kIdSplitRow && member != kIdFreezePanes)
      return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_PROPERTYPUT))
      return member == kIdSplitRow ? putLong(result, m_book->splitRow) : putBool(result, sheet.frozenRows > 0);
    if (!args.putValue)
      return DISP_E_BADPARAMCOUNT;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, args.putValue, VT_I4);
    if (FAILED(hr))
      return hr;
    // The split row belongs to the workbook's window, the frozen rows to the sheet. Freezing
    // copies the current split row: SplitRow 1 and then FreezePanes true gives one frozen row, and
    // a later SplitRow has no effect until FreezePanes is set again.
    if (member == kIdSplitRow)
      m_book->splitRow = converted.lVal < 0 ? 0 : converted.lVal;
    else
      sheet.frozenRows = converted.lVal != 0 ? m_book->splitRow : 0;
    return S_OK;
  }

private:
  BookPtr m_book;
};

// Root of the tree. Workbooks and workbook objects share its state, so they keep working after the
// application object is released.
class ApplicationObject : public DispatchObject {
public:
  ApplicationObject() : DispatchObject(L"Application"), m_app(std::make_shared<ApplicationState>()) {}

protected:
  HRESULT invoke(DISPID member, uint16_t flags, const Arguments& args, VARIANT* result) override {
    switch (member) {
    case kIdVisible:
    case kIdDisplayAlerts: {
      bool& flag = member == kIdVisible ? m_app->visible : m_app->displayAlerts;
      if (flags & DISPATCH_PROPERTYPUT) {
        if (!args.putValue)
          return DISP_E_BADPARAMCOUNT;
        VARIANT converted;
        VariantInit(&converted);
        HRESULT hr = VariantChangeType(&converted, args.putValue, VT_BOOL);
        if (FAILED(hr))
          return hr;
        flag = converted.boolVal != 0;
        return S_OK;
      }
      return putBool(result, flag);
    }
    case kIdWorkbooks:
      return (flags & DISPATCH_PROPERTYGET) ? putObject(result, new WorkbooksObject(m_app)) : DISP_E_MEMBERNOTFOUND;
    case kIdActiveWindow:
      if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
      return m_app->books.empty() ? DISP_E_EXCEPTION : putObject(result, new WindowObject(m_app->books.back()));
    // Drops the workbooks without saving; objects the caller still holds stay alive and counted
    // until released.
    case kIdQuit: m_app->books.clear(); return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
    }
  }

private:
  AppPtr m_app;
};

}  // namespace

// Returns an application with a state of its own, no workbooks and one reference for the caller to
// release; null when the object cannot be allocated.
IDispatch* createApplication() {
  return new (std::nothrow) ApplicationObject();
}

ServerSwitches& spreadsheetSwitches() {
  return state().switches;
}

std::vector<std::wstring>& spreadsheetCallLog() {
  return state().log;
}

void resetSpreadsheetServer() {
  // Assigned in place, so references to the switches and the log taken earlier stay valid. The
  // count of live objects is not reset.
  state() = ServerState();
}

int liveSpreadsheetObjects() {
  return g_liveObjects;
}

}  // namespace qvcom
