// The user's side of a link's file: choosing a workbook, and being told
// when the linked sheet or file is gone.
#include "core/MessageDlg.h"
#include "core/ResText.h"
#include "datalink/DataLinkInfo.h"
#include "host/NavDialog.h"
#include "mfc/DialogDriver.h"
#include "util/TextTools.h"

// Returns without a message while the record is incomplete. Otherwise it either reports the
// missing file or reads the workbook's sheets again and moves the link to a sheet that exists,
// changing sheetName and sheets.
void SDataLinkInfo::reportSheetNotFound() {
  if (name.isEmpty() || filePath.isEmpty() || sheetName.isEmpty() || linkType < 0 || pathType < 0 ||
      (linkType == kNamedRange && rangeText.isEmpty()))
    return;
  // A link by file name alone passes here without a disk test; the pathExists call below decides
  // for it.
  if (pathType == kFileNameOnly ? filePath.isEmpty() : !fileExists())
    return;
  const std::wstring first = tableText(10369, L"The specified Excel sheet could not be located. ").str();
  const std::wstring second =
      tableText(10370, L"You will need to specify a different sheet or update the following Excel file:").str();
  const std::wstring caption = tableText(10368, L"Table - Excel Sheet Not Found").str();
  if (!TableCmdUtil::pathExists(filePath)) {
    showCloseMessage(caption, first, second + L"\r\n\r\n" + filePath.str());
    return;
  }
  const int position = findSheetByName(sheets, sheetName);
  const int before = position < 0 ? -1 : sheets[static_cast<size_t>(position)].number;
  const size_t count = sheets.size();
  std::vector<SExcelSheetInfo> now;
  TableCmdUtil::readSheetList(TableCmdUtil::getDataLinkFullPath(*this), now);
  // Three sheets before and three now suggest a rename: a sheet that was number 2 is replaced by
  // the present number 2. With fewer sheets now, or the old name not in the old list (-1), sheet 1
  // is taken.
  int wanted = now.size() < count ? 1 : before;
  if (wanted < 1 || wanted > static_cast<int>(now.size()))
    wanted = 1;
  const OdString old = sheetName;
  sheetName = OdString();
  for (const SExcelSheetInfo& sheet : now)
    if (sheet.number == wanted)
      sheetName = sheet.name;
  sheets = std::move(now);
  // When no sheets could be read, sheetName is now empty and so differs from the old name, which
  // brings up the message too.
  if (sheetName.iCompare(old) != 0)
    MessageBoxW(nullptr, (first + L"\r\n\r\n" + second + L"\r\n" + filePath.str()).c_str(), caption.c_str(),
                MB_ICONWARNING | MB_OK);
}

namespace TableCmdUtil {

// Returns an empty string when the user cancels or when the dialog yields anything but exactly one
// file.
OdString browseExcelFile() {
  std::vector<CNavFilter> filters = {{tableText(10418, L"Microsoft Excel").str(), L"*.xls;*.xlsx"},
                                     {tableText(10419, L"Comma Delimited").str(), L"*.csv"},
                                     {tableText(10420, L"All Files").str(), L"*.*"}};
  CQvUiNavDialog dialog(tableText(10417, L"Browse File").str(), std::move(filters), 0, L"", L"", true, true);
  dialog.SetDialogName(L"BROWSEDialog");
  if (dialog.DoModal() != IDOK || dialog.chosenFiles().size() != 1)
    return OdString();
  return OdString(dialog.chosenFiles().front());
}

}  // namespace TableCmdUtil
