/*
 * Runs the conflict flow from analysis to reload. resolveConflicts obtains one analysis object,
 * lets the user set a solution on its nodes, either all alike or row by row, and then hands the
 * same object to the resolve command. The list and both dialogs only borrow pointers into that
 * analysis, so it has to outlive them. In the list, the item data of a row leads to its node, and
 * a change is written to the node as well as to the visible cell. Mouse presses and releases are
 * paired through pressedRow, which decides whether a click opens the drop-down or the details.
 */
#include "dialogs/Conflicts.h"

#include <algorithm>

#include "core/ModuleState.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "host/Host.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "mfc/TaskDialog.h"
#include "win/Icon.h"
#include "zor/command.h"
#include "zor/config.h"
#include "zor/status.h"

using zorcollab::resText;

namespace {

// Gives the analysis back through the library's own function, whichever return leaves the flow.
struct AnalysisFreer {
  void operator()(gConflictAnalysis* analysis) const { gConflictAnalysisFree(analysis); }
};

// The library's names and paths pass through here because building a wstring from a null pointer
// is undefined.
std::wstring text(const wchar_t* value) {
  return value ? value : L"";
}

std::wstring solutionName(int solution) {
  return text(gResolveSolutionName(solution));
}

void addColumns(CListCtrl& list, const std::initializer_list<std::pair<std::wstring, int>>& columns) {
  int index = 0;
  for (const auto& [heading, width] : columns)
    list.InsertColumn(index++, heading.c_str(), LVCFMT_CENTER, width);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// The control's place in the dialog's client coordinates, which is what MoveWindow expects for a
// child. The two corners are converted one by one, since a RECT is laid out as two consecutive
// POINTs.
RECT controlRect(const CWnd& dialog, int id) {
  RECT rect;
  HWND control = ::GetDlgItem(dialog.m_hWnd, id);
  ::GetWindowRect(control, &rect);
  ::ScreenToClient(dialog.m_hWnd, reinterpret_cast<POINT*>(&rect.left));
  ::ScreenToClient(dialog.m_hWnd, reinterpret_cast<POINT*>(&rect.right));
  return rect;
}

void place(const CWnd& dialog, int id, const RECT& rect) {
  ::MoveWindow(::GetDlgItem(dialog.m_hWnd, id), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               TRUE);
}

}  // namespace

bool resolveConflicts(const std::wstring& workDir, const std::wstring& path) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  // Sole owner of the analysis. The dialogs below work on the raw pointer, so it is released only
  // after they have closed.
  std::unique_ptr<gConflictAnalysis, AnalysisFreer> analysis(
      gCommandConflictAnalyze(workDir.c_str(), path.c_str()));
  if (!analysis || gConflictAnalysisLength(analysis.get()) == 0) {
    AfxMessageBox(resText(4057, L"此目录没有冲突需要解决.").c_str(), MB_OK);
    return true;
  }
  CTaskDialog choice(L"",
                     resText(4058, L"检测到服务器与本地文件或文件夹状态冲突，需解决冲突后才能正常更新。请选择一种解决方案：")
                         .c_str(),
                     resText(4059, L"冲突处理").c_str(), 0, TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS);
  choice.SetMainIcon(MAKEINTRESOURCEW(100));
  choice.SetFooterText(resText(4064, L"注意：直接使用Windows资源管理器往工作目录中添加或修改文件或文件夹如导致冲突，"
                                     L"这些文件或文件夹将被直接删除，请到回收站找回。")
                           .c_str());
  choice.AddCommandControl(100, resText(4060, L"与服务器保持一致，直接清除本地冲突文件。").c_str());
  choice.AddCommandControl(101, resText(4061, L"忽略服务器的修改。\n保留本地文件和文件夹的状态，下次提交时将替代服务器的状态。")
                                    .c_str());
  choice.AddCommandControl(102, resText(4062, L"查看并手动处理冲突。\n将显示冲突文件、文件夹的列表，可以根据需要设置每个文件或文件夹的处理方式。")
                                    .c_str());
  choice.AddCommandControl(103, resText(4063, L"返回，暂时不处理。").c_str());
  choice.SetDefaultCommandControl(102);
  const INT_PTR answer = choice.DoModal(qds_getmainhwnd());
  // The button ids are chosen so that subtracting 100 gives the solution number: 100 becomes 0 and
  // 101 becomes 1. Every node gets the same one.
  if (answer == 100 || answer == 101) {
    for (uint64_t i = 0; i < gConflictAnalysisLength(analysis.get()); ++i)
      gConflictNodeSetSolution(gConflictAnalysisEntry(analysis.get(), i), static_cast<int>(answer - 100));
  } else if (answer == 102) {
    // Declared before the dialog so that the resource module stays pushed until the dialog object
    // is gone.
    zorcollab::CResourceScope scope;
    CConflictResolveDlg dialog(path, analysis.get());
    // Cancelling leaves before the resolve command. Solutions already changed in the list live
    // only in the analysis and vanish with it.
    if (dialog.DoModal() != IDOK)
      return false;
  } else {
    // Going back, or a question nobody answered: nothing is resolved
    // without the user's choice.
    return false;
  }
  const bool resolved = gCommandConflictResolve(workDir.c_str(), analysis.get());
  // The analysis is not needed past the resolve command, so it is freed before the message box
  // waits for the user. The reload below runs after a failed resolve as well as after a successful
  // one.
  analysis.reset();
  if (!resolved)
    AfxMessageBox(resText(4065, L"冲突解决过程遇到错误，请重新运行冲突解决流程。").c_str(), MB_OK);
  gCommandReload(workDir.c_str(), L"", 0);
  return resolved;
}

BEGIN_MESSAGE_MAP(CConflictList, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CConflictList::CConflictList() = default;

// Builds the columns and one row per node. The list window must already be attached, and the
// analysis must stay alive as long as the list is used, because later clicks look the nodes up
// again.
void CConflictList::setAnalysis(gConflictAnalysis* conflicts) {
  analysis = conflicts;
  addColumns(*this, {{resText(4066, L"文件路径"), 350},
                     {resText(4067, L"冲突类型"), 150},
                     {resText(4068, L"操作"), 150},
                     {resText(4069, L"详情"), 50}});
  SetImageList(&icons, LVSIL_SMALL);
  for (uint64_t i = 0; i < gConflictAnalysisLength(conflicts); ++i) {
    gConflictNode* node = gConflictAnalysisEntry(conflicts, i);
    int row = InsertItem(static_cast<int>(i), text(gConflictNodePath(node)).c_str());
    // The entry's index goes into the item data; the other methods reach the node through it and
    // not through the row number.
    SetItemData(row, static_cast<DWORD_PTR>(i));
    SetItemText(row, kTypeColumn, text(gConflictNodeType(node)).c_str());
    SetItemText(row, kActionColumn, solutionName(gConflictNodeSolution(node)).c_str());
    SetItemText(row, kDetailsColumn, L"...");
  }
}

bool CConflictList::dropDownVisible() const {
  return dropDown && dropDown->m_hWnd && dropDown->IsWindowVisible();
}

void CConflictList::hideDropDown() {
  if (dropDown && dropDown->m_hWnd) {
    dropDown->ShowDropDown(false);
    dropDown->ShowWindow(SW_HIDE);
  }
}

// The combo box is created at the first use as a child of the list and then reused, merely hidden
// between uses. Its notifications therefore arrive in this class's OnCommand.
void CConflictList::openDropDown(int row) {
  if (!dropDown) {
    dropDown = std::make_unique<CComboBox>();
    dropDown->Create(CBS_DROPDOWNLIST | WS_CHILD, RECT{0, 0, 100, 24}, this, kDropDownId);
    dropDown->SetFont(GetFont());
    // The order of these two entries matters: the entry's index is used directly as the solution
    // number, both when preselecting here and in applySolution.
    dropDown->AddString(solutionName(gConflictUseTheirs).c_str());
    dropDown->AddString(solutionName(gConflictUseOurs).c_str());
  }
  // -2 means that no selected row has been seen yet, -1 that the rows differ. Solutions 0, 0, 1
  // take it from -2 to 0, 0 and then -1, and a mixed result stays at -1 whatever follows.
  int shared = -2;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemState(i, LVIS_SELECTED)) {
      int solution = gConflictNodeSolution(gConflictAnalysisEntry(analysis, GetItemData(i)));
      shared = shared == -2 || shared == solution ? solution : -1;
    }
  dropDown->SetCurSel(shared >= 0 ? shared : -1);
  RECT cell{};
  // The combo box is laid exactly over the action cell of the clicked row, although the choice
  // will apply to all selected rows.
  GetSubItemRect(row, kActionColumn, LVIR_BOUNDS, cell);
  dropDown->MoveWindow(&cell);
  dropDown->ShowWindow(SW_SHOW);
  dropDown->ShowDropDown(true);
}

// Writes the solution to the nodes, which the resolve command reads, and repeats its name in the
// cells. Both have to change together, since the cells are not refreshed from the nodes later.
void CConflictList::applySolution(int entry) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemState(i, LVIS_SELECTED)) {
      gConflictNodeSetSolution(gConflictAnalysisEntry(analysis, GetItemData(i)), entry);
      SetItemText(i, kActionColumn, solutionName(entry).c_str());
    }
  hideDropDown();
}

bool CConflictList::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A mere change of the selection is swallowed without effect, so moving through the entries
  // changes no node. The choice is applied once, when the drop-down closes; with no entry chosen
  // it is just hidden.
  if (LOWORD(wParam) == kDropDownId && (HIWORD(wParam) == CBN_CLOSEUP || HIWORD(wParam) == CBN_SELCHANGE)) {
    int chosen = dropDown ? dropDown->GetCurSel() : -1;
    if (HIWORD(wParam) == CBN_CLOSEUP)
      chosen >= 0 ? applySolution(chosen) : hideDropDown();
    return true;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

// Remembers a press on an action or details cell and keeps it from the base class, which would
// otherwise handle it as an ordinary row click.
void CConflictList::OnLButtonDown(UINT flags, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  // Only rows that are already selected react here. Passing the press on would reduce a multiple
  // selection to this row, and the drop-down could no longer serve several rows. A press on an
  // unselected row selects it first, and the next click opens the drop-down.
  if (hit.iItem >= 0 && hit.iSubItem == kActionColumn && GetItemState(hit.iItem, LVIS_SELECTED)) {
    pressedRow = hit.iItem;
    return;
  }
  if (hit.iItem >= 0 && hit.iSubItem == kDetailsColumn) {
    pressedRow = hit.iItem;
    return;
  }
  pressedRow = -1;
  CListCtrl::OnLButtonDown(flags, point);
}

// Completes a click only when the button is released on the row where it was pressed; anything
// else goes to the base class.
void CConflictList::OnLButtonUp(UINT flags, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  const int pressed = pressedRow;
  // Reset before acting, because showDetails runs a modal dialog and no stale press should remain
  // behind it.
  pressedRow = -1;
  if (pressed >= 0 && hit.iItem == pressed) {
    if (hit.iSubItem == kActionColumn && GetItemState(pressed, LVIS_SELECTED)) {
      openDropDown(pressed);
      return;
    }
    if (hit.iSubItem == kDetailsColumn) {
      // Index -1 addresses all items, so this clears the whole selection before the pressed row
      // becomes the only selected and focused one. It is needed because the press was withheld
      // from the base class.
      SetItemState(-1, 0, LVIS_SELECTED);
      SetItemState(pressed, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      showDetails(pressed);
      return;
    }
  }
  CListCtrl::OnLButtonUp(flags, point);
}

void CConflictList::OnLButtonDblClk(UINT, CPoint point) {
  int row = HitTest(point);
  // HitTest answers -1 beside the rows, where a double click does nothing.
  if (row >= 0)
    showDetails(row);
}

bool CConflictList::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  POINT point;
  ::GetCursorPos(&point);
  // The message carries no position, so the pointer is asked for in screen coordinates and
  // converted for the hit test.
  ScreenToClient(&point);
  LVHITTESTINFO test{};
  test.pt = point;
  SubItemHitTest(&test);
  if (test.iItem >= 0 && test.iSubItem == kDetailsColumn) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    // Answering true ends the handling; the default would put the normal cursor back.
    return true;
  }
  return CListCtrl::OnSetCursor(window, hit, message);
}

// Modal, and the dialog gets the node itself, which stays owned by the analysis.
void CConflictList::showDetails(int row) {
  CConflictDetailDlg dialog(gConflictAnalysisEntry(analysis, GetItemData(row)));
  dialog.DoModal();
}

// Paints a whole row, background first and then each cell. A row that is a drop target is shown in
// the same colours as a selected one.
void CConflictList::DrawItem(DRAWITEMSTRUCT* item) {
  CDC dc(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const bool highlighted = (item->itemState & ODS_SELECTED) || GetItemState(row, LVIS_DROPHILITED);
  dc.FillSolidRect(&item->rcItem, ::GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc.SetTextColor(::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  for (int column = kPathColumn; column <= kDetailsColumn; ++column) {
    RECT cell{};
    // LVIR_LABEL matters for column 0, where LVIR_BOUNDS would give the rectangle of the entire
    // row.
    GetSubItemRect(row, column, LVIR_LABEL, cell);
    std::wstring shown = GetItemText(row, column);
    // The file icon's place (an image list draws nothing headless).
    if (column == kPathColumn)
      cell.left += 16;
    cell.left += 6;
    cell.right -= 6;
    if (column == kPathColumn || column == kActionColumn) {
      // DT_PATH_ELLIPSIS preserves the part after the last backslash when it shortens a text, so
      // the slashes of the path are turned round first. Only this drawn copy changes; the item
      // text keeps its slashes.
      std::replace(shown.begin(), shown.end(), L'/', L'\\');
      dc.DrawText(shown, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS);
    } else if (column == kDetailsColumn && row == hoveredRow) {
      dc.SetTextColor(highlighted ? RGB(255, 0, 0) : RGB(0, 0, 255));
      dc.DrawText(L". . .", &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    } else {
      dc.DrawText(shown, &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    if (column == kActionColumn) {
      // A small triangle pointing down at the cell's right end.
      const int middle = (cell.top + cell.bottom) / 2, right = cell.right - 6;
      ::MoveToEx(dc.m_hDC, right - 11, middle - 2, nullptr);
      ::LineTo(dc.m_hDC, right - 3, middle - 2);
      ::LineTo(dc.m_hDC, right - 7, middle + 2);
      ::LineTo(dc.m_hDC, right - 11, middle - 2);
    }
  }
}

CConflictResolveDlg::CConflictResolveDlg(const std::wstring& folder, gConflictAnalysis* conflicts)
    : CAcUiDialogEx(kTemplateId), path(folder), analysis(conflicts) {}

void CConflictResolveDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kList, list);
}

bool CConflictResolveDlg::OnInitDialog() {
  // The base call comes first, as its data exchange attaches the list that setAnalysis fills
  // below.
  CAcUiDialogEx::OnInitDialog();
  SetDlgItemText(kPathLabel, (resText(4056, L"当前目录 : ") + path).c_str());
  const DLGCTLINFO anchors[] = {{kPathLabel, QDUI_ELASTICX, 100}, {kList, QDUI_ELASTICX, 100},
                                {kList, QDUI_ELASTICY, 100},      {IDOK, QDUI_MOVEX, 100},
                                {IDOK, QDUI_MOVEY, 100},          {IDCANCEL, QDUI_MOVEX, 100},
                                {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, sizeof anchors / sizeof anchors[0]);
  list.setAnalysis(analysis);
  return true;
}

bool CConflictResolveDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    // Return stays with the control that has the focus.
    ::TranslateMessage(message);
    ::DispatchMessageW(message);
    return true;
  }
  // While the drop-down is open, Escape closes just that. Without this check the base class would
  // get the key and could close the dialog with it.
  if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE && list.dropDownVisible()) {
    list.hideDropDown();
    return true;
  }
  return CAcUiDialogEx::PreTranslateMessage(message);
}

BEGIN_MESSAGE_MAP(CConflictDetailDlg, CAcUiDialogEx)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CConflictDetailDlg::CConflictDetailDlg(gConflictNode* conflict) : CAcUiDialogEx(kTemplateId), node(conflict) {}

void CConflictDetailDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kTheirsList, theirs);
  DDX_Control(exchange, kOursList, ours);
}

// Fills both lists from the node, then divides the space measured from the template's labels and
// button. The node is only read here.
bool CConflictDetailDlg::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  for (CListCtrl* list : {&theirs, &ours}) {
    // The image list has to be set for the icon indices given to InsertItem below to mean
    // anything.
    list->SetImageList(&icons, LVSIL_SMALL);
    addColumns(*list, {{resText(4070, L"文件"), 200}, {resText(4071, L"状态"), 100}});
  }
  SetDlgItemText(kPathLabel, (L"/" + text(gConflictNodePath(node))).c_str());
  SetDlgItemText(kTypeLabel, text(gConflictNodeType(node)).c_str());
  for (uint64_t i = 0; i < gConflictNodeTheirCount(node); ++i) {
    std::wstring item = text(gConflictNodeTheirPath(node, i));
    int row = theirs.InsertItem(static_cast<int>(i), item.c_str(), icons.getIconIndex(item));
    theirs.SetItemText(row, 1, text(gStatusName(gConflictNodeTheirStatus(node, i))).c_str());
  }
  for (uint64_t i = 0; i < gConflictNodeOurCount(node); ++i) {
    std::wstring item = text(gConflictNodeOurPath(node, i));
    int row = ours.InsertItem(static_cast<int>(i), item.c_str(), icons.getIconIndex(item));
    ours.SetItemText(row, 1, text(gStatusName(gConflictNodeOurStatus(node, i))).c_str());
  }
  // The lists share the width below the labels, the left one first.
  RECT client, label = controlRect(*this, kRightLabel), close = controlRect(*this, IDCANCEL);
  GetClientRect(&client);
  const int left = 10, right = client.right - 10, top = label.bottom + 6, bottom = close.top - 6;
  // For a client width of 620, left is 10, right is 610 and half is (600 - 6) / 2 = 297. The left
  // list spans 10 to 307 and the right one 313 to 610, leaving the 6 pixels that serve as the
  // splitter.
  const int half = (right - left - 6) / 2;
  place(*this, kTheirsList, RECT{left, top, left + half, bottom});
  place(*this, kOursList, RECT{left + half + 6, top, right, bottom});
  place(*this, kRightLabel, RECT{left + half + 6, label.top, right, label.bottom});
  // The amounts are percentages of the dialog's growth. At 50 each list takes half of the added
  // width, and the right list also moves by that half, so the gap keeps its width.
  const DLGCTLINFO anchors[] = {
      {kPathLabel, QDUI_ELASTICX, 100}, {kTypeLabel, QDUI_ELASTICX, 100},  {kTheirsList, QDUI_ELASTICX, 50},
      {kOursList, QDUI_ELASTICX, 50},   {kRightLabel, QDUI_ELASTICX, 50},  {kLeftLabel, QDUI_ELASTICX, 50},
      {kTheirsList, QDUI_ELASTICY, 100}, {kOursList, QDUI_ELASTICY, 100},  {kOursList, QDUI_MOVEX, 50},
      {kRightLabel, QDUI_MOVEX, 50},    {IDCANCEL, QDUI_MOVEX, 100},       {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, sizeof anchors / sizeof anchors[0]);
  return true;
}

// The splitter has no window of its own: it is the strip between the lists, measured anew from
// their current places so that it stays right after a drag or a resize.
RECT CConflictDetailDlg::gap() const {
  RECT left = controlRect(*this, kTheirsList), right = controlRect(*this, kOursList);
  return RECT{left.right, left.top, right.left, left.bottom};
}

void CConflictDetailDlg::splitAt(int x) {
  RECT client, left = controlRect(*this, kTheirsList), right = controlRect(*this, kOursList),
               label = controlRect(*this, kRightLabel);
  GetClientRect(&client);
  // Keeps the pointer more than 30 pixels from either side. With a client width of 620, positions
  // 31 to 589 are accepted; others leave the lists where they are.
  if (x <= 10 + 20 || x >= client.right - 10 - 20)
    return;
  // Only the inner edges move. The outer edges are taken from the current places, and the right
  // label follows its list.
  place(*this, kTheirsList, RECT{left.left, left.top, x - 3, left.bottom});
  place(*this, kOursList, RECT{x + 3, right.top, right.right, right.bottom});
  place(*this, kRightLabel, RECT{x + 3, label.top, label.right, label.bottom});
}

void CConflictDetailDlg::OnLButtonDown(UINT, CPoint point) {
  RECT between = gap();
  if (point.x >= between.left && point.x < between.right && point.y >= between.top && point.y < between.bottom) {
    dragging = true;
    // The capture keeps mouse messages coming here while the pointer is over the lists, which are
    // windows of their own.
    SetCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
  }
}

void CConflictDetailDlg::OnMouseMove(UINT, CPoint point) {
  if (dragging) {
    splitAt(point.x);
    return;
  }
  RECT between = gap();
  if (point.x >= between.left && point.x < between.right && point.y >= between.top && point.y < between.bottom)
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
}

void CConflictDetailDlg::OnLButtonUp(UINT, CPoint) {
  if (dragging) {
    // A release without a drag is ignored, so a capture held by someone else is not given up.
    dragging = false;
    ::ReleaseCapture();
  }
}
