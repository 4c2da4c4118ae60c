/*
 * Drives the spreadsheet program through automation calls made by dispatch id, and holds the table
 * of formats a workbook can be saved in. A table entry's extension fits WithExtension and its code
 * fits SaveWorkbookAs. The dispatch from StartSpreadsheet stays alive in the program until
 * CloseAndQuit ends it.
 */
#include "SheetClient.h"

#include "com/Automation.h"

namespace sheetclient {

const SheetFormat kSheetFormats[3] = {
    {1119, L"Excel 文件 (*.xlsx)", L".xlsx", kFormatXlsx, L"Excel file (*.xlsx)|*.xlsx||"},
    {1120, L"Excel 97 - 2003 文件 (*.xls)", L".xls", kFormatXls, L"Excel 97-2003 file (*.xls)|*.xls||"},
    {1121, L"逗号分隔文件 (*.csv)", L".csv", kFormatCsv, L"CSV file (*.csv)|*.csv||"},
};

const SheetFormat& FormatAt(int index) {
  return kSheetFormats[index >= 0 && index < 3 ? index : 0];
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  // A dot in a folder's name is not the file's extension.
  const size_t name = path.find_last_of(L"/\\");
  const size_t dot = path.find_last_of(L'.');
  // The dot counts only after the last separator: with ".csv", "a/b.xls" becomes "a/b.csv", while
  // "a.b/c" becomes "a.b/c.csv".
  const bool hasExtension = dot != std::wstring::npos && (name == std::wstring::npos || dot > name);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}

QvDispatch StartSpreadsheet() {
  CLSID classId;
  if (FAILED(CLSIDFromProgID(L"Excel.Application", &classId)))
    return QvDispatch();
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application))))
    return QvDispatch();
  return QvDispatch(application);
}

void SaveWorkbookAs(const QvDispatch& workbook, const std::wstring& path, int32_t format) {
  const QvVariant missing = QvVariant::missing();
  workbook.call(kXlSaveAs,
                {path, format, missing, missing, missing, missing, 1, missing, missing, missing, missing, missing});
}

void CloseAndQuit(const QvDispatch& application, QvDispatch& workbook) {
  const QvVariant missing = QvVariant::missing();
  // Closing and quitting have separate try blocks, so a workbook that fails to close does not stop
  // the quit.
  try {
    if (workbook) {
      workbook.put(kXlSaved, QvVariant::boolean(true));
      workbook.call(kXlClose, {QvVariant::boolean(false), missing, missing});
    }
  } catch (const QvComError&) {
  }
  // Let go before the quit, because a reference still held by a client can keep the program's
  // process running.
  workbook.release();
  try {
    if (application) {
      application.put(kXlVisible, QvVariant::boolean(false));
      application.call(kXlQuit);
    }
  } catch (const QvComError&) {
  }
}

}  // namespace sheetclient
