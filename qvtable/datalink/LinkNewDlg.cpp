/*
 * Runs the dialog that makes or modifies one spreadsheet link, editing the public `record` in
 * place as the user picks a file, a path kind, a sheet and a range. Picking a file goes through
 * selectFile, which reads the sheet list and resets the sheet; the radio buttons and validateRange
 * then set the rows and columns. Handlers that change what the table would show raise
 * m_optionsChanged, and refreshPreview hands it to the preview, which clears it on a rebuild. The
 * list in `links` is written in onOk alone, so leaving by Cancel does not touch it.
 */
#include "datalink/LinkNewDlg.h"

#include <algorithm>

#include "core/ResText.h"
#include "datalink/ExcelAutomation.h"
#include "host/Strings.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "util/DialogLayout.h"
#include "util/TextTools.h"
#include "win/Controls.h"
#include "win/Message.h"

namespace {

constexpr int kFileCaption = 20433, kWarningIcon = 20425, kNoOptionsText = 20434, kNamedBox = 20412;
// These two groups are stretched with the preview area in layOut; they take no input.
constexpr int kFileGroup = 20426, kOptionsGroup = 20428;
constexpr int kExtendedToggle = 20402;
// OnInitDialog hides this set together with kExtendedToggle, and nothing else here shows it again.
// The bare numbers in addToolTips belong to this set.
constexpr int kExtendedPanel[] = {20423, 20420, 20421, 20416, 20407, 20424, 20409, 20422, 20418};
// Several of these repeat ids from the header, such as 20413 for kSheetBox and 20405 for
// kRangePreview, so a change of id there has to be made here too. showLinkOptions swaps the whole
// set against kNoOptionsText.
constexpr int kLinkOptions[] = {20435, 20413, 20415, 20417, 20412, 20419, 20414, 20405};
// 20408 is also kPreviewCheck: the box the preview reads is the one the message map ties to
// onPreviewCheck.
const CDataLinkPreview::Ids kPreviewIds{20408, 20432, 20431, 20430, 20429};

// The placeholder is recognised by comparing the edit's text with this string, so setting and
// testing it must both go through here. A user who types exactly this text is treated as having
// typed nothing.
OdString exampleText() {
  return tableText(10365, L"<Example: A1:M9>");
}

// Rows and columns count from 1 and both ends are included: a sheet with usedRows 20 and
// usedColumns 5 gives rows 1 to 20 and columns 1 to 5.
void setWholeUsedRange(SDataLinkInfo& record, const SExcelSheetInfo& sheet) {
  record.firstRow = 1;
  record.lastRow = sheet.usedRows;
  record.firstColumn = 1;
  record.lastColumn = sheet.usedColumns;
}

}  // namespace


IMPLEMENT_DYNAMIC(CQvTableDataLinkNewDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CQvTableDataLinkNewDlg, CQvUiDialog)
  ON_CBN_SELCHANGE(CQvTableDataLinkNewDlg::kFileBox, onFileChange)
  ON_CBN_SELCHANGE(CQvTableDataLinkNewDlg::kPathBox, onPathChange)
  ON_CBN_SELCHANGE(CQvTableDataLinkNewDlg::kSheetBox, onSheetChange)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kBrowse, browse)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kWholeSheet, onWholeSheet)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kNamedRange, onNamedRange)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kCellRange, onCellRange)
  ON_EN_CHANGE(CQvTableDataLinkNewDlg::kRangeEdit, onRangeChange)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kRangePreview, onRangePreview)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kPreviewCheck, onPreviewCheck)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kOk, onOk)
  ON_BN_CLICKED(CQvTableDataLinkNewDlg::kCancel, OnCancel)
  ON_WM_DESTROY()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CQvTableDataLinkNewDlg::CQvTableDataLinkNewDlg(CWnd* parent)
    : CQvUiDialog(kTemplateId, parent, loadTableResModule()), m_preview(kPreviewIds) {}

// The combo members have no window until this has run, which is why OnSize tests m_fileBox before
// it lays anything out.
void CQvTableDataLinkNewDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kFileBox, m_fileBox);
  DDX_Control(exchange, kPathBox, m_pathBox);
  DDX_Control(exchange, kSheetBox, m_sheetBox);
  DDX_Control(exchange, kNamedBox, m_namedBox);
}

// Besides the link controls this covers members of kExtendedPanel, which stay hidden, so their
// tips matter only if that panel is shown.
void CQvTableDataLinkNewDlg::addToolTips() {
  TableCmdUtil::addDlgToolTips(
      this, m_toolTips,
      {{kFileBox, tableText(10401, L"Allows you to choose an established Microsoft XLS, XLSX or CSV file to link to your "
                                   L"drawing. At the bottom of this drop-down list, you can select a new XLS, XLSX or CSV "
                                   L"file from which to create a data link.")},
       {kBrowse, tableText(10402, L"Click the \"...\" button to browse for another Microsoft Excel file on your "
                                  L"computer.")},
       {kSheetBox, tableText(10403, L"Displays the names of all sheets within the specified XLS, XLSX or CSV file.The "
                                    L"link options specified below are applied to the sheet you choose here.")},
       {kWholeSheet, tableText(10404, L"Links the entire specified sheet within your Excel file to a table in your "
                                      L"drawing.")},
       {kCellRange, tableText(10405, L"Specifies a range of cells in your Excel file to link to a table in your drawing.")},
       {kRangeEdit, tableText(10406, L"In the text box, enter the range of cells you want linked to your drawing. Valid "
                                     L"ranges include")},
       {kRangePreview, tableText(10407, L"Click the button to the right of the text box to preview the linked range.")},
       {20420, tableText(10408, L"Imports data formats. Data is calculated from formulas in Excel.")},
       {20421, tableText(10409, L"Imports data with formulas and supported data formats attached.")},
       {20416, tableText(10410, L"Imports Microsoft Excel data as text with data calculated from formulas in "
                                L"Excel(supported data formats not attached).")},
       {20407, tableText(10411, L"Specifies that the DATALINKUPDATE command can be used to upload any changes made to "
                                L"linked data in your drawing to the original external spreadsheet.")},
       {20409, tableText(10412, L"Imports any formatting specified in the original XLS, XLSX or CSV file will be "
                                L"brought into your drawing.")},
       {20422, tableText(10413, L"If the option above is selected, updates any changed formatting when the "
                                L"DATALINKUPDATE command is used.")},
       {20418, tableText(10414, L"Imports the formatting specified in the original XLS, XLSX or CSV file into your "
                                L"drawing, but any changes made to the formatting are not included when the "
                                L"DATALINKUPDATE command is used.")},
       {kPreviewIds.view, tableText(10415, L"Displays a preview of your table using the options you have applied.")},
       {kPreviewCheck, CDataLinkPreview::toolTipText()}});
}

bool CQvTableDataLinkNewDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  // A record handed over without sheets gets them here, because the sheet box, the option
  // visibility and the OK state below are all worked out from it.
  if (!record.isReady())
    record.loadSheetInfo();
  // In modify mode the caption is replaced; for a new link the template's own caption is kept and
  // the link name is put after it.
  const OdString title = modifyMode ? tableText(10351, L"Modify Excel Link: ") : OdString(GetWindowText());
  SetWindowText((title + linkName).c_str());
  TableCmdUtil::makeDropDownList(m_pathBox);
  TableCmdUtil::makeDropDownList(m_sheetBox);
  TableCmdUtil::makeDropDownList(m_namedBox);

  addToolTips();
  fillFileBox();
  // The last item is the browse entry, so a new link starts with no file chosen. In modify mode
  // loadRecordIntoControls later moves the selection to the record's file.
  m_fileBox.SetCurSel(m_fileBox.GetCount() - 1);
  // The order of these texts is fixed: the box index is used directly as record.pathType, both
  // here and in onPathChange and onOk. Sorting or inserting an entry would change the meaning of
  // the choice.
  for (const OdString& text : {tableText(10352, L"Relative path"), tableText(10353, L"Full path"),
                               tableText(10354, L"No path")})
    m_pathBox.AddString(text.c_str());
  // A relative path needs a saved drawing to start from, so an unsaved one begins with the full
  // path. In modify mode the link's own kind is kept.
  if (!modifyMode)
    record.pathType = TableCmdUtil::isDrawingSaved() ? SDataLinkInfo::kRelativePath : SDataLinkInfo::kFullPath;
  m_pathBox.SetCurSel(record.pathType);

  // A new link without a file shows the "no options" text instead, until browse or selectFile
  // brings the options up.
  showLinkOptions(modifyMode || record.isComplete());
  for (int id : kExtendedPanel)
    TableCmdUtil::showDlgItem(this, id, false);
  TableCmdUtil::showDlgItem(this, kExtendedToggle, false);
  // Named ranges cannot be chosen here, but the radio button stays visible so that an existing
  // link of that type can be shown as such.
  TableCmdUtil::enableDlgItem(this, kNamedRange, false);
  TableCmdUtil::enableDlgItem(this, kNamedBox, false);
  TableCmdUtil::enableDlgItem(this, kRangeEdit, IsDlgButtonChecked(kCellRange) == BST_CHECKED);

  // This must come before the first refresh: it attaches the view control and loads the stored
  // on/off state that refreshPreview depends on.
  m_preview.open(*this);
  refreshPreview(false);
  TableCmdUtil::enableDlgItem(this, kOk, record.isReady());
  if (modifyMode)
    loadRecordIntoControls();
  // Repeated for the new-link case, where loadRecordIntoControls has not run; the tests of
  // kCellRange below read these buttons.
  setLinkTypeRadios();

  m_placeholderArmed = true;
  // The text the user once typed is preferred; a record without it has its text built from the
  // stored rows and columns.
  OdString range = record.rangeText;
  if (range.isEmpty())
    record.getRangeText(range);
  if (IsDlgButtonChecked(kCellRange) == BST_CHECKED && record.isComplete()) {
    SetDlgItemText(kRangeEdit, range.c_str());
    TableCmdUtil::enableDlgItem(this, kRangeEdit, true);
    TableCmdUtil::enableDlgItem(this, kRangePreview, true);
  }
  // The example goes in only when no real range was placed above, so it cannot overwrite one.
  if (GetDlgItemText(kRangeEdit).empty())
    SetDlgItemText(kRangeEdit, exampleText().c_str());

  TableCmdUtil::setCtrlRightTo(this, kFileCaption, 20426, -3, true);
  if (!modifyMode)
    SetDlgItemText(kFileCaption, tableText(10367, L"Use an existing Excel file or browse for a new one(&U):").c_str());
  else if (IsDlgButtonChecked(kCellRange) != BST_CHECKED)
    TableCmdUtil::enableDlgItem(this, kRangePreview, false);
  return true;
}

bool CQvTableDataLinkNewDlg::isKnownFile(const OdString& path) const {
  return m_knownFiles.count(path) != 0;
}

// With nothing selected the result is empty, which onOk treats as no file. The separator and the
// browse entry come back as their own texts, so callers must not take the result for a path
// untested.
OdString CQvTableDataLinkNewDlg::selectedFileText() const {
  std::wstring text;
  if (m_fileBox.GetCurSel() >= 0)
    m_fileBox.GetLBText(m_fileBox.GetCurSel(), text);
  return OdString(text);
}

// Builds the list as files, separator, browse entry; sortFileItems and putFileIntoBox rely on
// those last two places. Without any file there is just the browse entry and no separator.
void CQvTableDataLinkNewDlg::fillFileBox() {
  m_fileBox.ResetContent();
  int files = 0;
  // The record's own file is added without an existence test, so a link whose file has gone can
  // still show its path.
  if (modifyMode && !record.filePath.isEmpty()) {
    m_fileBox.AddString(record.filePath.c_str());
    ++files;
  }
  if (links)
    for (const SDataLinkInfo& link : links->records()) {
      if (link.deleted)
        continue;
      const OdString path = TableCmdUtil::getDataLinkFullPath(link);
      // Links to missing files are left out, and several links to one workbook give one entry,
      // compared without regard to case.
      if (!TableCmdUtil::pathExists(path) || TableCmdUtil::findComboItemNoCase(m_fileBox, path) >= 0)
        continue;
      m_fileBox.AddString(path.c_str());
      // Remembering the sheets under the full path is what makes the entry count as known, so that
      // onFileChange will act on it.
      m_knownFiles[path] = link.sheets;
      ++files;
    }
  if (files > 0)
    m_fileBox.AddString(CQvComboxEx::kSeparator);
  m_fileBox.AddString(tableText(10355, L"Browse for a file...").c_str());
  sortFileItems();
}

// The files in the host's order, the separator and the browse item last.
void CQvTableDataLinkNewDlg::sortFileItems() {
  const int count = m_fileBox.GetCount();
  // Two places are held back for the separator and the browse entry: with 5 items, indexes 0 to 2
  // are sorted. A lone browse entry gives 0, and nothing moves.
  const int files = count >= 2 ? count - 2 : 0;
  std::vector<std::wstring> items;
  for (int i = 0; i < files; ++i) {
    std::wstring text;
    m_fileBox.GetLBText(i, text);
    items.push_back(text);
  }
  // An item goes first when the host's comparison returns exactly 1. The stable sort keeps items
  // that compare as equal in the order they had.
  std::stable_sort(items.begin(), items.end(), [](const std::wstring& a, const std::wstring& b) {
    return qvutCompareString(a.c_str(), b.c_str()) == 1;
  });
  for (int i = 0; i < files; ++i) {
    // Each item is replaced at its own index, so the count is the same after every step and the
    // two trailing entries keep their places. The selection is not restored; callers set it
    // afterwards.
    m_fileBox.DeleteString(static_cast<UINT>(i));
    m_fileBox.InsertString(i, items[static_cast<size_t>(i)].c_str());
  }
}

// Makes the box show record.filePath, by selecting an entry that matches it or by adding one. On
// the way it drops files that no longer exist.
void CQvTableDataLinkNewDlg::putFileIntoBox() {
  if (!record.isComplete())
    return;
  for (int i = 0; i < m_fileBox.GetCount(); ++i) {
    std::wstring text;
    m_fileBox.GetLBText(i, text);
    if (text.empty())
      continue;
    if (record.filePath.iCompare(OdString(text)) == 0) {
      m_fileBox.SetCurSel(i);
      return;
    }
    // Stepping i back after the delete makes the loop look at the item that slid into this index.
    // The bound keeps the separator and the browse entry from being tested as paths and removed.
    if (i < m_fileBox.GetCount() - 2 && !TableCmdUtil::pathExists(OdString(text)))
      m_fileBox.DeleteString(static_cast<UINT>(i--));
  }
  if (m_fileBox.GetCount() > 2) {
    // With 3 files the box holds 5 items, so the new path goes in at index 3, just before the
    // separator. Sorting may then move it, hence the search for it by text below.
    m_fileBox.InsertString(m_fileBox.GetCount() - 2, record.filePath.c_str());
    sortFileItems();
  } else {
    m_fileBox.ResetContent();
    m_fileBox.AddString(record.filePath.c_str());
    m_fileBox.AddString(CQvComboxEx::kSeparator);
    m_fileBox.AddString(tableText(10355, L"Browse for a file...").c_str());
  }
  m_fileBox.SetCurSel(TableCmdUtil::findComboItemNoCase(m_fileBox, record.filePath));
}

void CQvTableDataLinkNewDlg::showInvalidFile() {
  const OdString text = tableText(10372, L"The specified Excel file is not valid or not supported.") + L"\r\n\r\n" +
                        tableText(10373, L"Only Excel 2000, Excel 2003, and Excel 2007 file formats are supported. "
                                         L"You will need to save the Excel file into one of these formats.");
  MessageBoxW(m_hWnd, text.c_str(), tableText(10371, L"Table - Invalid Excel File").c_str(), MB_OK);
}

// Serves both the button and the browse entry of the file box. The result matters to onFileChange
// alone, which empties the record's file and sheets on false.
bool CQvTableDataLinkNewDlg::browse() {
  const OdString path = TableCmdUtil::browseExcelFile();
  if (path.isEmpty())
    return false;
  if (!TableCmdUtil::isNonOfficeDocFile(path.c_str())) {
    showInvalidFile();
    return false;
  }
  if (m_fileMissingShown && TableCmdUtil::pathExists(path))
    showFileMissing(false);
  // A refusal does not stop the browsing: checkRelativePath switches the link to a full path and
  // the chosen file is still taken.
  if (m_pathBox.GetCurSel() == SDataLinkInfo::kRelativePath)
    checkRelativePath(path);
  if (path.iCompare(record.filePath) != 0)
    m_optionsChanged = true;
  selectFile(path);
  if (!record.fileExists()) {
    showInvalidFile();
    return false;
  }
  showLinkOptions(true);
  TableCmdUtil::enableDlgItem(this, kOk, record.isReady());
  // onOk reads the file from the box, not from the record. Without this step the browse entry
  // would stay selected and OK would refuse to close.
  putFileIntoBox();
  record.filePath = TableCmdUtil::getDataLinkFullPath(record);
  refreshPreview(true);
  SetDlgItemText(kFileCaption, tableText(10366, L"Choose an Excel file(&C):").c_str());
  return true;
}

// Moves the record to another workbook and its first sheet. The sheet list is read into a local
// first, so a missing, unreadable or empty workbook leaves the record and the controls as they
// were, without a message.
void CQvTableDataLinkNewDlg::selectFile(const OdString& path) {
  if (path.isEmpty() || !TableCmdUtil::pathExists(path))
    return;
  std::vector<SExcelSheetInfo> sheets;
  if (!readExcelSheetList(path, sheets) || sheets.empty())
    return;
  // From now on isKnownFile accepts this path, so a file that was browsed for can be picked again
  // from the box.
  m_knownFiles[path] = sheets;
  if (path.iCompare(record.filePath) != 0)
    m_optionsChanged = true;
  record.filePath = path;
  record.sheets = sheets;
  record.sheetName = sheets.front().name;
  // The used size belongs to the sheet, so a whole-sheet link needs it taken anew. A cell range
  // keeps its text and is checked again at the end, with a message only while the preview is on.
  if (record.linkType == SDataLinkInfo::kWholeSheet) {
    record.name = linkName;
    setWholeUsedRange(record, sheets.front());
  }
  fillSheetBox();
  showLinkOptions(true);
  setLinkTypeRadios();
  TableCmdUtil::enableDlgItem(this, kOk, record.isReady());
  validateRange(m_preview.isOn());
}

void CQvTableDataLinkNewDlg::showFileMissing(bool show) {
  m_fileMissingShown = show;
  SetDlgItemText(kFileCaption, show ? tableText(10374, L"The file associated with this link could not be found.\n"
                                                       L"Select a vaild file.")
                                          .c_str()
                                    : tableText(10367, L"Use an existing Excel file or browse for a new one(&U):")
                                          .c_str());
  TableCmdUtil::showDlgItem(this, kWarningIcon, show);
  // The shift is relative, 32 to the right to make room for the icon and 32 back. Callers
  // therefore test m_fileMissingShown first: showing twice in a row would move the caption by 64.
  TableCmdUtil::offsetCtrl(this, kFileCaption, show ? 32 : -32, 0);
}

void CQvTableDataLinkNewDlg::showLinkOptions(bool show) {
  for (int id : kLinkOptions)
    TableCmdUtil::showDlgItem(this, id, show);
  TableCmdUtil::showDlgItem(this, kNoOptionsText, !show);
}

void CQvTableDataLinkNewDlg::fillSheetBox() {
  m_sheetBox.ResetContent();
  // AddString returns the index where the item landed, so the sheet number is attached to the
  // right item even if the box orders its items itself.
  for (const SExcelSheetInfo& sheet : record.sheets)
    m_sheetBox.SetItemData(m_sheetBox.AddString(sheet.name.c_str()), static_cast<DWORD_PTR>(sheet.number));
  // Selects the first item, or clears the selection with -1 when there are no sheets. A caller
  // wanting another sheet selects it afterwards, as loadRecordIntoControls does.
  m_sheetBox.SetCurSel(record.sheets.empty() ? -1 : 0);
}

void CQvTableDataLinkNewDlg::setLinkTypeRadios() {
  // An incomplete record is shown as a whole-sheet link; only the buttons change, record.linkType
  // does not.
  const int type = record.isComplete() ? record.linkType : SDataLinkInfo::kWholeSheet;
  CheckDlgButton(kWholeSheet, type == SDataLinkInfo::kWholeSheet ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kNamedRange, type == SDataLinkInfo::kNamedRange ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kCellRange, type == SDataLinkInfo::kCellRange ? BST_CHECKED : BST_UNCHECKED);
}

void CQvTableDataLinkNewDlg::loadRecordIntoControls() {
  showLinkOptions(true);
  // A link kept by file name has no folder to test, so it counts as missing only when the name is
  // empty.
  const bool missing = record.pathType == SDataLinkInfo::kFileNameOnly ? record.filePath.isEmpty()
                                                                       : !TableCmdUtil::pathExists(record.filePath);
  if (!m_fileMissingShown && missing)
    showFileMissing(true);
  else if (m_fileMissingShown && !missing)
    showFileMissing(false);
  m_fileBox.SetCurSel(TableCmdUtil::findComboItemNoCase(m_fileBox, record.filePath));
  record.reportSheetNotFound();
  fillSheetBox();
  const int sheet = TableCmdUtil::findComboItemNoCase(m_sheetBox, record.sheetName);
  if (sheet >= 0)
    m_sheetBox.SetCurSel(sheet);
  setLinkTypeRadios();
  refreshPreview(true);
  TableCmdUtil::enableDlgItem(this, kOk, record.isComplete());
}

// Checks the range text and, when it is good, writes it into the record; link types other than a
// cell range pass at once. On failure the record is unchanged, and the message appears only if it
// was asked for and a file and sheet are already chosen.
bool CQvTableDataLinkNewDlg::validateRange(bool withMessage) {
  if (record.linkType != SDataLinkInfo::kCellRange)
    return true;
  const OdString text(GetDlgItemText(kRangeEdit));
  if (!text.isEmpty()) {
    // Parsing goes to a copy because a failed or partial parse must not reach the record. The four
    // values must be at least 1 and in order: firstRow 5 with lastRow 3 is refused.
    SDataLinkInfo trial = record;
    if (trial.parseRange(text) && trial.firstRow > 0 && trial.lastRow > 0 && trial.firstColumn > 0 &&
        trial.lastColumn > 0 && trial.lastRow >= trial.firstRow && trial.lastColumn >= trial.firstColumn) {
      // The old text is kept so that a changed range marks the preview table as out of date, while
      // checking the same range again does not.
      const OdString before = record.rangeText;
      record.parseRange(text);
      if (before.compare(record.rangeText) != 0)
        m_optionsChanged = true;
      return true;
    }
  }
  if (record.fileExists() && !record.sheetName.isEmpty() && withMessage) {
    const OdString message = TableCmdUtil::filled(
        tableText(10356, L"%s\r\n\r\n%s\r\n\r\n%s\r\n%s\r\n%s"),
        {tableText(10357, L"The specified range is not valid."),
         tableText(10358, L"Enter a range in one of the following formats: "),
         tableText(10359, L"A1:D10(for a rectangular region)"), tableText(10360, L"A:A(for a single column)"),
         tableText(10361, L"A:D(for a set of columns)")});
    MessageBoxW(m_hWnd, message.c_str(), tableText(10362, L"Table - Invalid Range").c_str(), MB_OK);
    TableCmdUtil::focusDlgItem(this, kRangeEdit);
    if (OdString(GetDlgItemText(kRangeEdit)) == exampleText())
      SetDlgItemText(kRangeEdit, L"");
  }
  return false;
}

// A relative path needs a common root: a drawing on C: and a workbook on D: have none. On failure
// both the box and the record go to the full path, so they stay in step; an empty path returns
// false without a message or a change.
bool CQvTableDataLinkNewDlg::checkRelativePath(const OdString& path) {
  if (path.isEmpty())
    return false;
  const OdString drawing = TableCmdUtil::getDrawingFileName();
  const OdString drawingRoot = TableCmdUtil::getPathRoot(drawing, true);
  const OdString fileRoot = TableCmdUtil::getPathRoot(path, true);
  if (!drawing.isEmpty() && !drawingRoot.isEmpty() && !fileRoot.isEmpty() && drawingRoot.iCompare(fileRoot) == 0)
    return true;
  MessageBoxW(m_hWnd, tableText(10364, L"Relative path cannot be assigned.").c_str(),
              tableText(10363, L"Data Link").c_str(), MB_OK);
  m_pathBox.SetCurSel(SDataLinkInfo::kFullPath);
  record.pathType = SDataLinkInfo::kFullPath;
  return false;
}

void CQvTableDataLinkNewDlg::refreshPreview(bool force) {
  m_preview.refreshForLinkDialog(*this, record, force, m_optionsChanged);
}

void CQvTableDataLinkNewDlg::onFileChange() {
  // The last index is the browse entry. The separator falls into the first branch, where it is not
  // a known file and so does nothing.
  const int selected = m_fileBox.GetCurSel();
  if (selected >= 0 && selected < m_fileBox.GetCount() - 1) {
    const OdString text = selectedFileText();
    if (isKnownFile(text)) {
      selectFile(text);
      record.filePath = TableCmdUtil::getDataLinkFullPath(record);
      refreshPreview(true);
    }
  } else if (selected == m_fileBox.GetCount() - 1 && !browse()) {
    // Reached when browsing was cancelled or failed: the record gives up its former file, as the
    // box no longer names it.
    record.filePath = OdString();
    record.sheets.clear();
    record.sheetName = OdString();
    record.displayText = OdString();
    m_sheetBox.ResetContent();
  }
  if (IsDlgButtonChecked(kCellRange) != BST_CHECKED)
    TableCmdUtil::enableDlgItem(this, kRangePreview, false);
}

void CQvTableDataLinkNewDlg::onPathChange() {
  if (!TableCmdUtil::isDrawingSaved() && m_pathBox.GetCurSel() == SDataLinkInfo::kRelativePath) {
    MessageBoxW(m_hWnd,
                tableText(10313, L"The current drawing must be saved before creating a data link with a relative "
                                 L"path. The data link will be assigned a full path.")
                    .c_str(),
                L"", MB_OK);
    m_pathBox.SetCurSel(SDataLinkInfo::kFullPath);
  }
  record.pathType = m_pathBox.GetCurSel();
}

// A whole-sheet link takes over the new sheet's used size, while a cell range keeps its text and
// is checked again.
void CQvTableDataLinkNewDlg::onSheetChange() {
  std::wstring name;
  if (m_sheetBox.GetCurSel() >= 0)
    m_sheetBox.GetLBText(m_sheetBox.GetCurSel(), name);
  if (name.empty())
    return;
  const OdString file = selectedFileText();
  if (isKnownFile(file))
    record.filePath = TableCmdUtil::getDataLinkFullPath(record);
  if (record.sheetName.iCompare(OdString(name)) != 0)
    m_optionsChanged = true;
  record.sheetName = name;
  const int found = findSheetByName(record.sheets, record.sheetName);
  if (found < 0)
    return;
  if (record.linkType == SDataLinkInfo::kWholeSheet) {
    setWholeUsedRange(record, record.sheets[static_cast<size_t>(found)]);
    refreshPreview(true);
  } else if (record.linkType == SDataLinkInfo::kCellRange && validateRange(m_preview.isOn())) {
    // No force is needed: a different sheet has already raised m_optionsChanged, which makes the
    // preview rebuild.
    refreshPreview(false);
  }
}

void CQvTableDataLinkNewDlg::onWholeSheet() {
  TableCmdUtil::enableDlgItem(this, kRangeEdit, false);
  TableCmdUtil::enableDlgItem(this, kRangePreview, false);
  if (record.linkType != SDataLinkInfo::kWholeSheet)
    m_optionsChanged = true;
  // The type is stored before the sheet is looked up, so the choice holds even when no sheet is
  // known yet; the range is then filled in by selectFile or onSheetChange.
  record.linkType = SDataLinkInfo::kWholeSheet;
  const int found = findSheetByName(record.sheets, record.sheetName);
  if (found < 0)
    return;
  setWholeUsedRange(record, record.sheets[static_cast<size_t>(found)]);
  refreshPreview(true);
  TableCmdUtil::enableDlgItem(this, kOk, record.isReady());
}

void CQvTableDataLinkNewDlg::onNamedRange() {
  if (record.linkType != SDataLinkInfo::kNamedRange)
    m_optionsChanged = true;
  record.linkType = SDataLinkInfo::kNamedRange;
}

void CQvTableDataLinkNewDlg::onCellRange() {
  TableCmdUtil::enableDlgItem(this, kRangeEdit, true);
  TableCmdUtil::enableDlgItem(this, kRangePreview, !GetDlgItemText(kRangeEdit).empty());
  if (record.linkType != SDataLinkInfo::kCellRange)
    m_optionsChanged = true;
  record.linkType = SDataLinkInfo::kCellRange;
  // -1 marks the range as not given, so the former sheet's size is not carried over. validateRange
  // fills the values in once the text parses.
  record.firstRow = record.lastRow = record.firstColumn = record.lastColumn = -1;
}

void CQvTableDataLinkNewDlg::onRangeChange() {
  TableCmdUtil::enableDlgItem(this, kRangePreview, !GetDlgItemText(kRangeEdit).empty());
}

void CQvTableDataLinkNewDlg::onRangePreview() {
  if (validateRange(true)) {
    refreshPreview(true);
  } else if (IsDlgButtonChecked(kCellRange) == BST_CHECKED) {
    // validateRange clears the example only when it shows its message; this covers the silent
    // failure, when no file or sheet is chosen yet.
    if (OdString(GetDlgItemText(kRangeEdit)) == exampleText())
      SetDlgItemText(kRangeEdit, L"");
    TableCmdUtil::focusDlgItem(this, kRangeEdit);
  }
}

void CQvTableDataLinkNewDlg::onPreviewCheck() {
  m_preview.takeCheckState(*this);
  // Switching off always refreshes, so that the view gives way to the "no preview" text. Switching
  // on first needs a usable range.
  if (!m_preview.isOn() || validateRange(true))
    refreshPreview(false);
}

bool CQvTableDataLinkNewDlg::PreTranslateMessage(MSG* message) {
  m_toolTips.RelayEvent(message);
  // The example text goes at the first click into the range.
  if (message->message == WM_LBUTTONDOWN && m_placeholderArmed && message->hwnd == ::GetDlgItem(m_hWnd, kRangeEdit)) {
    // Disarmed at the first click whatever the text is, so later clicks leave the user's entry
    // alone.
    m_placeholderArmed = false;
    if (OdString(GetDlgItemText(kRangeEdit)) == exampleText())
      SetDlgItemText(kRangeEdit, L"");
  }
  return CQvUiDialog::PreTranslateMessage(message);
}

void CQvTableDataLinkNewDlg::onOk() {
  const OdString file = selectedFileText();
  // The separator is refused by its text and the browse entry because no such path exists; the
  // focus then goes to the file box and the dialog stays open.
  if (file.isEmpty() || file.compare(CQvComboxEx::kSeparator) == 0 || !TableCmdUtil::pathExists(file)) {
    m_fileBox.SetFocus();
    return;
  }
  // This needs the folder in record.filePath, so it must come before the path is cut down to a
  // file name below.
  if (record.pathType == SDataLinkInfo::kRelativePath && !checkRelativePath(record.filePath))
    return;
  if (record.sheetName.isEmpty() || !validateRange(true))
    return;
  record.pathType = m_pathBox.GetCurSel();
  if (record.pathType == SDataLinkInfo::kFileNameOnly) {
    OdString folder, name;
    TableCmdUtil::splitFilePath(record.filePath, folder, name);
    record.filePath = name;
  }
  if (links && record.isReady() && !record.deleted) {
    std::vector<SDataLinkInfo>& records = links->records();
    // Deleted links stay in the list but do not hold their names, so a new link may reuse one.
    // Names are compared without regard to case.
    auto same = std::find_if(records.begin(), records.end(), [&](const SDataLinkInfo& link) {
      return !link.deleted && !link.name.isEmpty() && link.name.iCompare(record.name) == 0;
    });
    // Modify mode overwrites the live link of the same name; a new link is appended only when no
    // live one has its name.
    if (modifyMode && same != records.end())
      *same = record;
    else if (!modifyMode && same == records.end())
      links->append(record);
  }
  EndDialog(IDOK);
}

void CQvTableDataLinkNewDlg::OnSize(UINT type, int width, int height) {
  CQvUiDialog::OnSize(type, width, height);
  // A size message can arrive before the controls are bound, when there is nothing to move yet.
  if (m_fileBox.m_hWnd)
    layOut();
}

// The order matters, as controls are placed against others already moved: the browse and range
// buttons before the boxes ending 6 short of them, Help before the button row, the preview area
// before its view.
void CQvTableDataLinkNewDlg::layOut() {
  using namespace TableCmdUtil;
  for (int id : {kFileGroup, kOptionsGroup, kPreviewIds.area})
    alignCtrlToClientRight(this, id, 10, false);
  for (int id : {kBrowse, kRangePreview})
    alignCtrlToClientRight(this, id, 14, true);
  for (int id : {kFileBox, kPathBox})
    setCtrlRightTo(this, id, kBrowse, -6, false);
  setCtrlRightTo(this, kRangeEdit, kRangePreview, -6, false);
  for (int id : {static_cast<int>(kSheetBox), kNamedBox})
    alignCtrlToClientRight(this, id, 153, false);
  alignCtrlToClientRight(this, kHelp, 10, true);
  alignCtrlToClientBottom(this, kHelp);
  const int gap = getLinkDlgGap(this);
  const std::pair<int, int> rightToLeft[] = {{kCancel, kHelp}, {kOk, kCancel}};
  for (const auto& [button, after] : rightToLeft) {
    alignCtrlTopTo(this, button, after, 0, false);
    // The offset is measured between left edges, so the button's own width is added to the gap:
    // with a gap of 6 and a Cancel 75 wide, Cancel starts 81 to the left of Help. OK is then
    // placed from Cancel in the same way.
    alignCtrlLeftTo(this, button, after, -gap - getCtrlWidth(this, button), false);
  }
  setCtrlBottomTo(this, kPreviewIds.area, kHelp, -5, false);
  setCtrlRightTo(this, kPreviewIds.view, kPreviewIds.area, -2, true);
  setCtrlBottomTo(this, kPreviewIds.view, kPreviewIds.area, -2, true);
}

void CQvTableDataLinkNewDlg::OnDestroy() {
  // The check state is saved as dialog data, so this runs before the base class handles the
  // destruction.
  m_preview.close(*this);
  CQvUiDialog::OnDestroy();
}
