// The spreadsheet program as its automation clients see it: members by
// dispatch id, the three file formats a workbook is saved in, and starting,
// saving, closing and quitting the program.
#pragma once
#include <cstdint>
#include <string>

#include "com/Dispatch.h"

namespace sheetclient {

// Members of the spreadsheet program's objects, by dispatch id.
enum : DISPID {
  kXlValue = 0x06,
  kXlName = 0x6E,
  kXlCount = 0x76,
  kXlItem = 0xAA,
  kXlAdd = 0xB5,
  kXlNumberFormat = 0xC1,
  kXlAutoFit = 0xED,
  kXlCells = 0xEE,
  kXlColumns = 0xF1,
  kXlEntireColumn = 0xF6,
  kXlRows = 0x102,
  kXlClose = 0x115,
  kXlSaved = 0x12A,
  kXlQuit = 0x12E,
  kXlActivate = 0x130,
  kXlDisplayAlerts = 0x157,
  kXlUsedRange = 0x19C,
  kXlWorksheets = 0x1EE,
  kXlVisible = 0x22E,
  kXlWorkbooks = 0x23C,
  kXlFreezePanes = 0x28A,
  kXlSplitRow = 0x294,
  kXlActiveWindow = 0x2F7,
  kXlOpen = 0x783,
  kXlSaveAs = 0x785,
};

// File formats of SaveAs.
enum : int32_t { kFormatXlsx = 51, kFormatXls = 56, kFormatCsv = 6 };

// A format as the export dialogs offer it: the list's text (by string id
// with its default), the extension with its dot, the code SaveAs takes and
// the file dialog's filter.
struct SheetFormat {
  int textId;
  const wchar_t* text;
  const wchar_t* extension;
  int32_t code;
  const wchar_t* filter;
};
extern const SheetFormat kSheetFormats[3];
// The format of a list index; the first for an index outside the list.
const SheetFormat& FormatAt(int index);

// The path with the extension of its file name (from the name's last ".")
// replaced by the given one, or the extension added when the name has none.
std::wstring WithExtension(const std::wstring& path, const wchar_t* extension);

// A new instance of the spreadsheet program; null when there is none.
QvDispatch StartSpreadsheet();
// Saves the workbook in the format, leaving the other arguments out;
// throws QvComError when the program cannot save.
void SaveWorkbookAs(const QvDispatch& workbook, const std::wstring& path, int32_t format);
// Closes without saving and quits; what fails on the way is let go.
void CloseAndQuit(const QvDispatch& application, QvDispatch& workbook);

}  // namespace sheetclient
