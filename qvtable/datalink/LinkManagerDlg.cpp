/*
 * Shows the drawing's data links as a tree under one root item and lets the user create, edit,
 * rename, open and delete them. The working list behind links is shared with the dialogs opened
 * from here, while current holds a copy of the chosen record with its file path resolved. Actions
 * change the list or current first, then rebuild the tree with fillTree and the lower half with
 * showDetails. Renames and deletions stay in memory until onOk saves the list to the drawing. The
 * small input dialog at the end supplies the checked name that runCreate starts from.
 */
#include "datalink/LinkManagerDlg.h"

#include <algorithm>

#include "core/MessageDlg.h"
#include "core/ResText.h"
#include "datalink/DataLinkUpdateCmd.h"
#include "datalink/ExcelAutomation.h"
#include "datalink/LinkNewDlg.h"
#include "datalink/LinkedRanges.h"
#include "host/Strings.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "oda/DbDataLink.h"
#include "util/DialogLayout.h"
#include "util/TextTools.h"
#include "win/CommonControls.h"
#include "win/Controls.h"
#include "win/Message.h"
#include "win/TreeLabelEdit.h"

namespace {

constexpr int kNameValue = 20312, kFileValue = 20308, kDetailsValue = 20306, kNoLinkText = 20313;
constexpr int kDetailsGroup = 20310;
// Shown and hidden as one group by showDetails; kNoLinkText takes the opposite state, so the group
// box is never left blank.
constexpr int kDetailItems[] = {20311, 20307, 20305, kNameValue, kFileValue, kDetailsValue};
const CDataLinkPreview::Ids kPreviewIds{20304, 20317, 20316, 20315, 20314};

// Records with the path as the link's file resolves.
SDataLinkInfo withFullPath(const SDataLinkInfo& record) {
  // Works on a copy, so that the record in the list keeps the path as it was stored and a resolved
  // path does not get saved in its place.
  SDataLinkInfo copy = record;
  copy.filePath = TableCmdUtil::getDataLinkFullPath(record);
  return copy;
}

// For a link by file name alone there is no disk test: any non-empty path counts as found. This is
// why fillTree resolves the path with withFullPath before asking.
bool linkFileFound(const SDataLinkInfo& record) {
  return record.pathType == SDataLinkInfo::kFileNameOnly ? !record.filePath.isEmpty() : record.fileExists();
}

// The tree's items, breadth first from the top.
HTREEITEM findItemNoCase(const CTreeCtrl& tree, const OdString& text) {
  std::vector<HTREEITEM> level;
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
    level.push_back(item);
  while (!level.empty()) {
    std::vector<HTREEITEM> next;
    for (HTREEITEM item : level) {
      if (OdString(tree.GetItemText(item)).iCompare(text) == 0)
        return item;
      for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        next.push_back(child);
    }
    // The children gathered from this level become the next one; an empty level ends the search.
    level.swap(next);
  }
  return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvTableDataLinkManagerDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CQvTableDataLinkManagerDlg, CQvUiDialog)
  ON_NOTIFY(NM_CLICK, CQvTableDataLinkManagerDlg::kTree, onClick)
  ON_NOTIFY(NM_RCLICK, CQvTableDataLinkManagerDlg::kTree, onRightClick)
  ON_NOTIFY(NM_DBLCLK, CQvTableDataLinkManagerDlg::kTree, onDoubleClick)
  ON_NOTIFY(TVN_BEGINLABELEDITW, CQvTableDataLinkManagerDlg::kTree, onBeginLabelEdit)
  ON_NOTIFY(TVN_ENDLABELEDITW, CQvTableDataLinkManagerDlg::kTree, onEndLabelEdit)
  ON_COMMAND(CQvTableDataLinkManagerDlg::kCreateCmd, onCreateCmd)
  ON_COMMAND(CQvTableDataLinkManagerDlg::kEditCmd, runEdit)
  ON_COMMAND(CQvTableDataLinkManagerDlg::kRenameCmd, onRenameCmd)
  ON_COMMAND(CQvTableDataLinkManagerDlg::kOpenCmd, openFile)
  ON_COMMAND(CQvTableDataLinkManagerDlg::kDeleteCmd, runDelete)
  ON_BN_CLICKED(CQvTableDataLinkManagerDlg::kPreviewCheck, onPreviewCheck)
  ON_BN_CLICKED(CQvTableDataLinkManagerDlg::kOk, onOk)
  ON_BN_CLICKED(CQvTableDataLinkManagerDlg::kCancel, OnCancel)
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CQvTableDataLinkManagerDlg::CQvTableDataLinkManagerDlg(CWnd* parent)
    : CQvUiDialog(kTemplateId, parent, loadTableResModule()), m_preview(kPreviewIds) {}

// Attaches m_tree to its control. Until this has run m_tree has no window, which OnSize tests for.
void CQvTableDataLinkManagerDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kTree, m_tree);
}

// The base class call comes first because m_tree is used right after it. The caller sets caption,
// links, current and commandMode before the dialog runs; a current with a name is selected in the
// tree and shown at once.
bool CQvTableDataLinkManagerDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  if (!caption.empty())
    SetWindowText(caption.c_str());
  TableCmdUtil::addDlgToolTips(
      this, m_toolTips,
      {{kTree, tableText(10301, L"Displays links contained within the drawing.Also gives options for creating new data "
                                L"links.")},
       {kPreviewIds.view, CDataLinkPreview::toolTipText()},
       {kPreviewCheck, CDataLinkPreview::toolTipText()}});
  // TVS_EDITLABELS is what makes renaming in place possible, and TVS_SHOWSELALWAYS keeps the
  // chosen link visible while another control has the focus.
  m_tree.ModifyStyle(0, TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
  fillTree(true);
  if (HTREEITEM item = findItemNoCase(m_tree, current.name))
    m_tree.SelectItem(item);
  m_preview.open(*this);
  // The value fields get their width before showDetails fits the link's name into its field.
  for (int id : {kNameValue, kFileValue, kDetailsValue})
    TableCmdUtil::setCtrlRightTo(this, id, 20310, -3, true);
  showDetails(!current.name.isEmpty());
  return true;
}

// Rebuilds the whole tree, so item handles taken before the call are void and the selection is
// lost; callers select again by name. The record list itself is sorted in place, so indexes and
// references into it do not keep their meaning either. Records marked deleted are left out except
// on the first fill.
void CQvTableDataLinkManagerDlg::fillTree(bool first) {
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(tableText(10311, L"Excel Link").c_str(), 0, 0);
  m_tree.SetItemData(root, kRootItem);
  std::vector<SDataLinkInfo>& records = links->records();
  // A comparison result of 1 puts a before b; the stable sort leaves records that compare as equal
  // in their present order.
  std::stable_sort(records.begin(), records.end(), [](const SDataLinkInfo& a, const SDataLinkInfo& b) {
    return qvutCompareString(a.name.c_str(), b.name.c_str()) == 1;
  });
  for (const SDataLinkInfo& record : records) {
    if (record.deleted && !first)
      continue;
    // Image 2 marks a link whose file is found and 3 one whose file is not; the root uses 0 and
    // the create item 1.
    const int image = linkFileFound(withFullPath(record)) ? 2 : 3;
    HTREEITEM item = m_tree.InsertItem(record.name.c_str(), image, image, root);
    // The item data is the kind that kindOf returns. Every item needs one, since clicks, menus and
    // label editing are decided by it.
    m_tree.SetItemData(item, kLinkItem);
  }
  HTREEITEM create = m_tree.InsertItem(tableText(10312, L"Create new Excel DataLink").c_str(), 1, 1, root);
  m_tree.SetItemData(create, kCreateItem);
  m_tree.Expand(root, TVE_EXPAND);
}

// Fills the lower half from current, so current has to be set before the call. With show false the
// fields are only hidden and keep their old texts.
void CQvTableDataLinkManagerDlg::showDetails(bool show) {
  for (int id : kDetailItems)
    TableCmdUtil::showDlgItem(this, id, show);
  TableCmdUtil::showDlgItem(this, kNoLinkText, !show);
  if (show) {
    TableCmdUtil::setDlgItemTextFit(this, kNameValue, current.name);
    // A link whose file is not found has an empty file field, and its connection string goes into
    // the details field below.
    SetDlgItemText(kFileValue, linkFileFound(current) ? current.filePath.c_str() : L"");
    OdString details;
    if (!linkFileFound(current)) {
      details = current.getConnectionString();
    } else if (current.linkType == SDataLinkInfo::kWholeSheet) {
      details = TableCmdUtil::filled(tableText(10304, L"Entire sheet: %s"), {current.sheetName});
    } else if (current.linkType == SDataLinkInfo::kCellRange) {
      OdString range = current.rangeText;
      // A cell range record may come without its text; it is then worked out into the local string
      // and the record's rangeText stays as it is.
      if (range.isEmpty())
        current.getRangeText(range);
      details = TableCmdUtil::filled(tableText(10305, L"Range: %s"), {range});
    }
    // Kept for showHoverTip. For a link type with no text here, displayText keeps its earlier
    // value, but the empty details field stops the tip from showing it.
    if (!details.isEmpty())
      current.displayText = details;
    SetDlgItemText(kDetailsValue, details.c_str());
  }
  m_preview.refreshForManager(*this, current, true);
  // When the dialog is used to pick a link, OK needs one to be chosen. In command mode the button
  // is left alone.
  if (!commandMode)
    TableCmdUtil::enableDlgItem(this, kOk, !current.name.isEmpty());
}

// Without a match the selection stays as it is.
void CQvTableDataLinkManagerDlg::selectByName(const OdString& name) {
  if (HTREEITEM item = findItemNoCase(m_tree, name))
    m_tree.SelectItem(item);
}

// Uses the cursor's position at the time of the call, not the one stored with the message being
// handled. Null when the cursor is over no item.
HTREEITEM CQvTableDataLinkManagerDlg::itemAtCursor() const {
  POINT point{};
  ::GetCursorPos(&point);
  m_tree.ScreenToClient(&point);
  return m_tree.HitTest(point);
}

// The -1 for a null item lets callers compare the kind without testing the handle first.
int CQvTableDataLinkManagerDlg::kindOf(HTREEITEM item) const {
  return item ? static_cast<int>(m_tree.GetItemData(item)) : -1;
}

bool CQvTableDataLinkManagerDlg::isLinkSelected() const {
  return kindOf(m_tree.GetSelectedItem()) == kLinkItem;
}

// Looks the record up by the tree text, so the text of a link item has to equal the name in the
// list. Resolving the path in current gives the file field, the preview and openFile the same full
// path.
void CQvTableDataLinkManagerDlg::takeSelectedRecord() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  links->findByName(OdString(m_tree.GetItemText(selected)), current);
  if (!current.name.isEmpty())
    current.filePath = TableCmdUtil::getDataLinkFullPath(current);
  showDetails(!current.name.isEmpty());
}

// Shared by the left and the right click. The right click passes mayCreate as false: pointing at
// the create item then only selects it, and creation waits for the menu command.
void CQvTableDataLinkManagerDlg::selectAtCursor(bool mayCreate) {
  HTREEITEM item = itemAtCursor();
  if (!item)
    return;
  m_tree.SelectItem(item);
  if (!m_tree.ItemHasChildren(m_tree.GetRootItem()) || !m_tree.GetSelectedItem())
    return;
  if (kindOf(item) != kCreateItem) {
    takeSelectedRecord();
  } else if (mayCreate) {
    const size_t before = links->records().size();
    runCreate();
    // The number of records shows whether a link was made. If not, the create item is selected
    // again; if so, runCreate has already selected the new link.
    if (links->records().size() == before)
      selectByName(OdString(tableText(10312, L"Create new Excel DataLink")));
  }
}

// Asks for a name first, then opens the link dialog if the spreadsheet program can be reached.
// Success is judged by the list having grown, not by the link dialog's result. If nothing was
// added, current is emptied and the details are hidden.
void CQvTableDataLinkManagerDlg::runCreate() {
  const size_t before = links->records().size();
  CQvTableDataLinkInputDlg input(this);
  input.links = links;
  if (input.DoModal() == IDOK) {
    if (isExcelAvailable()) {
      CQvTableDataLinkNewDlg dialog(this);
      dialog.linkName = input.name;
      dialog.links = links;
      dialog.DoModal();
    } else {
      showCloseMessage(tableText(10421, L"Table - Excel Not Found").str(),
                       tableText(10422, L"The data link cannot be created because Excel cannot be found.").str(),
                       tableText(10423, L"Check to make sure that Microsoft Excel is installed properly on this "
                                        L"computer.")
                           .str());
    }
  }
  if (links->records().size() > before) {
    // The new record is the last one only until fillTree sorts the list, so it has to be copied
    // before that call.
    current = withFullPath(links->records().back());
    fillTree(false);
  } else {
    current.reset();
  }
  showDetails(!current.name.isEmpty());
  if (current.isComplete())
    selectByName(current.name);
}

// Edits a copy of current with its path resolved. After a cancel, current and the tree stay as
// they were; after OK the edited record becomes current and the tree is rebuilt, as its name or
// its file may have changed.
void CQvTableDataLinkManagerDlg::runEdit() {
  // Set before the dialog runs: a cancelled edit still refreshes the
  // drawing's linked tables after OK.
  linkEdited = true;
  CQvTableDataLinkNewDlg dialog(this);
  dialog.record = withFullPath(current);
  dialog.record.sheets.clear();
  dialog.linkName = current.name;
  dialog.links = links;
  dialog.modifyMode = true;
  if (dialog.DoModal() != IDOK)
    return;
  current = std::move(dialog.record);
  current.filePath = TableCmdUtil::getDataLinkFullPath(current);
  fillTree(false);
  showDetails(true);
  if (current.isComplete())
    selectByName(current.name);
}

// Works on the selected item's text rather than on current. The root and the create item normally
// match no record, and the index of -1 ends the call.
void CQvTableDataLinkManagerDlg::runDelete() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  const OdString text(m_tree.GetItemText(selected));
  const int index = links->indexOfName(text);
  if (index < 0)
    return;
  SDataLinkInfo& record = links->records()[static_cast<size_t>(index)];
  OdDbObjectIdArray users;
  // Tables are looked for only when the record has an object id; a link without one goes straight
  // to the question.
  if (!record.linkId.isNull() && TableCmdUtil::collectLinkedTables(record.linkId, users, false) && !users.empty()) {
    MessageBoxW(m_hWnd, tableText(10316, L"The data link is being used and cannot be deleted.").c_str(), L"", MB_OK);
    return;
  }
  const OdString question = TableCmdUtil::filled(tableText(10303, L"Are you sure you want to delete \"%s\" ?"), {text});
  if (MessageBoxW(m_hWnd, question.c_str(), L"", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The record is marked, not erased, so it is still in the list when onOk saves it. The record
  // count does not change either, which keeps the before and after comparisons around runCreate
  // valid.
  record.deleted = true;
  // The selection moves away first; a tree control that loses its selected item would otherwise
  // choose another one by itself.
  m_tree.SelectItem(m_tree.GetRootItem());
  m_tree.DeleteItem(selected);
  m_preview.hide(*this);
}

// Relies on current.filePath being resolved already, as takeSelectedRecord does on a click. If the
// file is not there, the user is told and the selection goes back to the root.
void CQvTableDataLinkManagerDlg::openFile() {
  if (TableCmdUtil::pathExists(current.filePath)) {
    TableCmdUtil::openFileInShell(current.filePath.c_str());
    return;
  }
  const OdString text = TableCmdUtil::filled(
      tableText(10314, L"Windows do not find the file '%s'. Please assure the file name is or not current, then "
                       L"execute it again."),
      {current.filePath});
  MessageBoxW(m_hWnd, text.c_str(), current.filePath.c_str(), MB_ICONERROR);
  m_tree.SelectItem(m_tree.GetRootItem());
}

void CQvTableDataLinkManagerDlg::onClick(NMHDR*, LRESULT* result) {
  selectAtCursor(true);
  *result = 1;
}

// Selects the item under the cursor and offers the commands for its kind. m_menuTarget is 0 for
// the root, 1 for a link, 2 for the create item and -1 when the click met no item, in which case
// no menu opens.
void CQvTableDataLinkManagerDlg::onRightClick(NMHDR*, LRESULT* result) {
  *result = 1;
  m_menuTarget = -1;
  HTREEITEM item = itemAtCursor();
  if (!item)
    return;
  m_tree.SelectItem(item);
  m_menuTarget = kindOf(item) == kRootItem ? 0 : kindOf(item) == kCreateItem ? 2 : 1;
  // Brings current in line with the item before the menu opens, because the edit and open commands
  // act on current.
  selectAtCursor(false);
  CMenu menu;
  menu.CreatePopupMenu();
  const OdString create = tableText(10306, L"Create New Data Link"), edit = tableText(10307, L"Edit..."),
                 rename = tableText(10308, L"Rename"), open = tableText(10309, L"Open Excel File..."),
                 remove = tableText(10310, L"Delete");
  if (m_menuTarget == 0) {
    menu.AppendMenu(MF_STRING, kCreateCmd, create.c_str());
  } else if (m_menuTarget == 1) {
    menu.AppendMenu(MF_STRING, kEditCmd, edit.c_str());
    menu.AppendMenu(MF_STRING, kRenameCmd, rename.c_str());
    menu.AppendMenu(MF_STRING, kOpenCmd, open.c_str());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kDeleteCmd, remove.c_str());
  } else {
    menu.AppendMenu(MF_STRING, kCreateCmd, create.c_str());
    menu.AppendMenu(MF_STRING | MF_DISABLED, kEditCmd, edit.c_str());
    menu.AppendMenu(MF_STRING | MF_DISABLED, kRenameCmd, rename.c_str());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_DISABLED, kDeleteCmd, remove.c_str());
  }
  POINT point{};
  ::GetCursorPos(&point);
  // The choice comes back to this window as a command and reaches its handler through the message
  // map.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
}

// On a link, command mode opens the editor, while picking mode takes the link as OK would. The
// result of 1 keeps the tree from its own handling, which would undo the expanding or collapsing
// of the root done here.
void CQvTableDataLinkManagerDlg::onDoubleClick(NMHDR*, LRESULT* result) {
  *result = 1;
  HTREEITEM selected = m_tree.GetSelectedItem();
  switch (kindOf(selected)) {
    case kLinkItem:
      if (commandMode)
        runEdit();
      else
        onOk();
      break;
    case kRootItem:
      m_tree.Expand(selected, (m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_COLLAPSE
                                                                                              : TVE_EXPAND);
      break;
    default:
      break;
  }
}

// A result of 1 refuses the edit, so the root and the create item cannot be renamed.
void CQvTableDataLinkManagerDlg::onBeginLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
  *result = kindOf(info->item.hItem) == kLinkItem ? 0 : 1;
}

// The result stays 0, so the tree drops the typed text; an accepted name appears through fillTree
// instead. A cancelled edit arrives with a null text, becomes an empty string and ends here
// without a message.
void CQvTableDataLinkManagerDlg::onEndLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
  *result = 0;
  HTREEITEM item = info->item.hItem;
  const std::wstring typed = info->item.pszText ? info->item.pszText : L"";
  const OdString caption = tableText(10318, L"Data link - Unsupported Characters");
  m_tree.SetFocus();
  if (typed.empty())
    return;
  // A blank at either end, as in "Parts ", is refused rather than cut off, and the label opens
  // again for editing.
  if (typed.front() == L' ' || typed.back() == L' ') {
    TableCmdUtil::checkNameChars(OdString(L","), caption.c_str());
    m_tree.EditLabel(item);
    return;
  }
  const OdString name = TableCmdUtil::trimmed(OdString(typed));
  if (name.isEmpty())
    return;
  if (!TableCmdUtil::checkDataLinkName(name, links, caption.c_str())) {
    m_tree.SetFocus();
    m_tree.EditLabel(item);
    return;
  }
  // The record is found by the old name still in current, so current.name may be replaced only
  // after this step.
  if (!current.name.isEmpty()) {
    const int index = links->indexOfName(current.name);
    if (index >= 0)
      links->records()[static_cast<size_t>(index)].name = name;
  }
  current.name = name;
  fillTree(false);
  showDetails(true);
  // The rebuilt tree has no selection; the item now under the cursor gets it, if there is one.
  if (HTREEITEM under = itemAtCursor())
    m_tree.SelectItem(under);
  m_tree.SetFocus();
}

// Remembers the selected text, not the handle, since runCreate may rebuild the tree. If no link
// was added, the earlier choice is selected again.
void CQvTableDataLinkManagerDlg::onCreateCmd() {
  const OdString remembered(m_tree.GetItemText(m_tree.GetSelectedItem()));
  const size_t before = links->records().size();
  runCreate();
  if (links->records().size() == before)
    selectByName(remembered);
}

void CQvTableDataLinkManagerDlg::onRenameCmd() {
  m_tree.SetFocus();
  m_tree.EditLabel(m_tree.GetSelectedItem());
}

// The check box state has to be taken over first, as the refresh works from it.
void CQvTableDataLinkManagerDlg::onPreviewCheck() {
  m_preview.takeCheckState(*this);
  m_preview.refreshForManager(*this, current, false);
}

// Sees messages before the controls do; returning true means the message is used up and goes no
// further. The tooltips get theirs first, so those used up below still reach them.
bool CQvTableDataLinkManagerDlg::PreTranslateMessage(MSG* message) {
  m_toolTips.RelayEvent(message);
  const bool onTree = message->hwnd == m_tree.m_hWnd;
  // Enter and Escape in the label's edit box end the edit rather than
  // reaching the dialog's default and cancel buttons.
  HWND labelBox = m_tree.GetEditControl();
  if (labelBox && message->hwnd == labelBox && message->message == WM_KEYDOWN &&
      (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE)) {
    // Escape passes true and drops the text; Enter passes false, which sends the text on to
    // onEndLabelEdit.
    m_tree.EndEditLabelNow(message->wParam == VK_ESCAPE);
    return true;
  }
  if (onTree && message->message == WM_KEYDOWN) {
    // F2 and Delete act on links only, and only while no label is being edited.
    if (!labelBox && isLinkSelected() && (message->wParam == VK_F2 || message->wParam == VK_DELETE)) {
      if (message->wParam == VK_F2)
        m_tree.EditLabel(m_tree.GetSelectedItem());
      else
        runDelete();
      return true;
    }
  }
  // A click on the create item that is already selected would not reach
  // the click notification as a new choice: it creates here.
  if (onTree && message->message == WM_LBUTTONDOWN) {
    HTREEITEM item = itemAtCursor();
    if (item && item == m_tree.GetSelectedItem() && kindOf(item) == kCreateItem) {
      selectAtCursor(true);
      return true;
    }
  }
  return CQvUiDialog::PreTranslateMessage(message);
}

// Saves a copy of the list to the drawing, then, with the preview on and a link selected, updates
// the tables that use that link. The update loads its own list from the drawing, so the save has
// to come before it.
void CQvTableDataLinkManagerDlg::onOk() {
  CDataLinkInfoList copy = *links;
  copy.saveToDrawing();
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (m_preview.isOn() && kindOf(selected) == kLinkItem) {
    const std::wstring text = m_tree.GetItemText(selected);
    for (const SDataLinkInfo& record : links->records())
      if (record.name.str() == text) {
        CQvDataLinkUpdateCmd update;
        update.reportCounts = false;
        update.links.loadFromDrawing(true);
        update.updateLinkTables(record.linkId);
        break;
      }
  }
  EndDialog(IDOK);
}

// The preview is closed while the dialog's window and its controls still exist.
void CQvTableDataLinkManagerDlg::OnDestroy() {
  m_preview.close(*this);
  CQvUiDialog::OnDestroy();
}

void CQvTableDataLinkManagerDlg::OnSize(UINT type, int width, int height) {
  CQvUiDialog::OnSize(type, width, height);
  // Size messages can arrive before the tree is attached, when there is nothing to lay out yet.
  if (m_tree.m_hWnd)
    layOut();
}

// The order matters, because each control is placed against one that already has its position:
// Help against the client area, Cancel against Help, OK against Cancel, the preview area above
// Help, the view inside that area, and the two preview messages in the middle of the view.
void CQvTableDataLinkManagerDlg::layOut() {
  using namespace TableCmdUtil;
  for (int id : {kDetailsGroup, static_cast<int>(kTree), kPreviewIds.area})
    alignCtrlToClientRight(this, id, 10, false);
  for (int id : {kNameValue, kFileValue, kDetailsValue})
    setCtrlRightTo(this, id, kDetailsGroup, -6, true);
  alignCtrlToClientRight(this, kHelp, 10, true);
  alignCtrlToClientBottom(this, kHelp);
  const int gap = getLinkDlgGap(this);
  const std::pair<int, int> rightToLeft[] = {{kCancel, kHelp}, {kOk, kCancel}};
  for (const auto& [button, after] : rightToLeft) {
    alignCtrlTopTo(this, button, after, 0, false);
    // The offset covers the button's own width and the gap: with a gap of 6 and a width of 75 it
    // is -81 from the left edge of the next button.
    alignCtrlLeftTo(this, button, after, -gap - getCtrlWidth(this, button), false);
  }
  setCtrlBottomTo(this, kPreviewIds.area, kHelp, -5, false);
  setCtrlRightTo(this, kPreviewIds.view, kPreviewIds.area, -2, true);
  setCtrlBottomTo(this, kPreviewIds.view, kPreviewIds.area, -2, true);
  centerCtrlIn(this, kPreviewIds.noPreview, kPreviewIds.view);
  centerCtrlIn(this, kPreviewIds.tooLarge, kPreviewIds.view);
  centerCtrlIn(this, kNoLinkText, kDetailsGroup);
  // The field's width has changed, so the name is fitted again from the full text in current.
  if (!current.name.isEmpty())
    setDlgItemTextFit(this, kNameValue, current.name);
}

void CQvTableDataLinkManagerDlg::OnMouseMove(UINT flags, CPoint point) {
  showHoverTip();
  CQvUiDialog::OnMouseMove(flags, point);
}

// Shows the full text of the value field under the cursor, as the field itself may hold a
// shortened one. The first field that matches ends the search; if none does, a visible tip is
// hidden.
void CQvTableDataLinkManagerDlg::showHoverTip() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const std::pair<int, OdString> hovered[] = {
      {kNameValue, current.name}, {kFileValue, current.filePath}, {kDetailsValue, current.displayText}};
  for (const auto& [id, full] : hovered) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    RECT rect{};
    // The right and bottom edges lie outside the field: with left 100 and right 200, a cursor at
    // 199 counts and one at 200 does not.
    if (!control || !::IsWindowVisible(control) || !::GetWindowRect(control, &rect) || cursor.x < rect.left ||
        cursor.x >= rect.right || cursor.y < rect.top || cursor.y >= rect.bottom)
      continue;
    if (GetDlgItemText(id).empty() || full.isEmpty())
      continue;
    // The tip window is made at the first need and used again afterwards, so its colours and width
    // are set only once.
    if (!m_tip.m_hWnd && m_tip.create(this)) {
      m_tip.backgroundColour = 0xFFFFFF;
      m_tip.textColour = 0x646464;
      m_tip.maxWidth = 345;
      m_tip.m_topmost = false;
    }
    m_tip.setTipText(full.c_str(), POINT{rect.left, rect.bottom + 10}, TableCmdUtil::getDlgItemTextWidth(this, id));
    return;
  }
  if (m_tip.m_hWnd && m_tip.IsWindowVisible())
    m_tip.ShowWindow(SW_HIDE);
}

IMPLEMENT_DYNAMIC(CQvTableDataLinkInputDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CQvTableDataLinkInputDlg, CQvUiDialog)
  ON_BN_CLICKED(CQvTableDataLinkInputDlg::kOk, onOk)
  ON_BN_CLICKED(CQvTableDataLinkInputDlg::kCancel, OnCancel)
END_MESSAGE_MAP()

CQvTableDataLinkInputDlg::CQvTableDataLinkInputDlg(CWnd* parent)
    : CQvUiDialog(kTemplateId, parent, loadTableResModule()) {}

// The dialog closes with OK only when the name passes every test, so runCreate can use name
// unchecked. The caller has to set links first, as the last test looks for the name in that list.
void CQvTableDataLinkInputDlg::onOk() {
  name = TableCmdUtil::trimmed(OdString(GetDlgItemText(kNameEdit)));
  if (name.isEmpty()) {
    TableCmdUtil::focusDlgItem(this, kNameEdit);
    MessageBoxW(m_hWnd, tableText(10506, L"Names must be at least one character long.").c_str(),
                tableText(10315, L"Data link - Text Length").c_str(), MB_OK);
    return;
  }
  // The two checks answer in opposite senses: checkNameChars returns true for a name to refuse,
  // checkDataLinkName returns true for one to accept.
  if (TableCmdUtil::checkNameChars(name, tableText(10318, L"Data link - Unsupported Characters").c_str()))
    return;
  if (!TableCmdUtil::checkDataLinkName(name, links, tableText(10318, L"Data link - Unsupported Characters").c_str())) {
    showCloseMessage(tableText(10322, L"Datalink - Name is Already Exist.").str(),
                     TableCmdUtil::filled(tableText(10504, L"Name %s is Already using. "), {name}).str(),
                     tableText(10508, L"You should enter another name.").str());
    TableCmdUtil::focusDlgItem(this, kNameEdit);
    return;
  }
  EndDialog(IDOK);
}
