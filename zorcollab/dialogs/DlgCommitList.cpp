/*
 * Two input dialogs that remember something between uses. The commit dialog shows the changes in a
 * checkable list below a message edit, and OnOK leaves the trimmed message and the checked indices
 * in its members once both are present. Its edit and list are children of the dialog, not of the
 * splitter, so layOut has to place them over the panes after each resize and each splitter drag.
 * The name dialog checks a typed name and keeps a short history of earlier ones in the dialog
 * data.
 */
#include "dialogs/DlgCommitList.h"

#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "mfc/DialogDriver.h"

using zorcollab::resText;
using zorcollab::trimmed;

// The splitter creates its panes from the run-time class, which requires dynamic creation.
IMPLEMENT_DYNCREATE(CDummyPane, CButton)

namespace {

RECT rectOf(HWND window, HWND parent) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.left));
  ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect.right));
  return rect;
}

void place(HWND window, const RECT& rect) {
  ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

}  // namespace

void CSplitterWndEx2::OnDrawSplitter(CDC* dc, ESplitType type, const RECT& rect) {
  if (!dc || type == splitBorder)
    return CSplitterWndEx::OnDrawSplitter(dc, type, rect);
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

// The base class has to run first, because it moves the panes that layOut then measures. The edit
// and the list would otherwise stay at their old places, as the splitter does not know them.
void CSplitterWndEx2::StopTracking(bool accept) {
  CSplitterWndEx::StopTracking(accept);
  if (!accept)
    return;
  if (auto* dialog = dynamic_cast<CDlgCommitList*>(GetParent())) {
    RECT client;
    dialog->GetClientRect(&client);
    dialog->layOut(client.right, client.bottom);
  }
}

bool CDummyPane::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.lpszClass = L"Button";
  cs.style |= BS_GROUPBOX;
  return true;
}

// The pane's parent is the splitter and the splitter's parent is the dialog, so commands reaching
// a pane are handed two levels up.
bool CDummyPane::OnCommand(WPARAM wParam, LPARAM) {
  CWnd* dialog = CWnd::FromHandle(::GetParent(::GetParent(m_hWnd)));
  return dialog && dialog->OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BEGIN_MESSAGE_MAP(CDlgCommitList, CAcUiDialogEx)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_GETMINMAXINFO()
  ON_BN_CLICKED(CDlgCommitList::kSelectAll, onSelectAll)
END_MESSAGE_MAP()

CDlgCommitList::CDlgCommitList(ChangeEntries* changes, CIconList* icons)
    : CAcUiDialogEx(kTemplateId), entries(changes), list(icons) {}

bool CDlgCommitList::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  RECT client, cancel;
  GetClientRect(&client);
  // All spacing is derived from the Cancel button's place in the template. In a client area of 600
  // by 400 with the button at 510..590 and 365..390, gapRight is 10, gapLeft 90, gapBottom 10 and
  // gapTop 35. This must be measured before layOut first moves the button.
  cancel = rectOf(::GetDlgItem(m_hWnd, IDCANCEL), m_hWnd);
  margins.gapRight = client.right - cancel.right;
  margins.gapLeft = client.right - cancel.left;
  margins.gapBottom = client.bottom - cancel.bottom;
  margins.gapTop = margins.gapBottom + (cancel.bottom - cancel.top);
  messageEdit.SubclassDlgItem(kMessageEdit, this);
  list.SubclassDlgItem(kList, this);
  DWORD upper = 200;
  // The stored height of the upper pane replaces the 200 when there is one; OnDestroy writes it.
  GetDialogData(L"Row", upper);
  if (!splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
      !splitter.CreateView(0, 0, RUNTIME_CLASS(CDummyPane), SIZE{client.right, static_cast<LONG>(upper)}, nullptr) ||
      !splitter.CreateView(1, 0, RUNTIME_CLASS(CDummyPane), SIZE{client.right, client.bottom - 100}, nullptr))
    return false;
  // The panes lie behind the edit and the list: a frame with a caption each.
  const HFONT font = GetFont();
  splitter.GetPane(0, 0)->SetFont(font);
  splitter.GetPane(1, 0)->SetFont(font);
  splitter.GetPane(0, 0)->SetWindowText(resText(3021, L"信息：").c_str());
  splitter.GetPane(1, 0)->SetWindowText(resText(3022, L"变更列表：").c_str());
  list.fill(true, entries);
  ::SendMessageW(::GetDlgItem(m_hWnd, kSelectAll), BM_SETSTYLE, BS_AUTO3STATE, TRUE);
  ::SendMessageW(::GetDlgItem(m_hWnd, kSelectAll), BM_SETCHECK, BST_CHECKED, 0);
  layOut(client.right, client.bottom);
  return true;
}

void CDlgCommitList::layOut(int width, int height) {
  // Size messages can arrive while the dialog is still being created, before the margins are
  // measured and the splitter exists.
  if (!splitter.m_hWnd)
    return;
  const Margins& m = margins;
  RECT cancel{width - m.gapLeft, height - m.gapTop, width - m.gapRight, height - m.gapBottom};
  place(::GetDlgItem(m_hWnd, IDCANCEL), cancel);
  // Shifting by gapLeft, which is the button width plus the right margin, puts OK beside Cancel
  // with that margin between them: with 90, 510..590 becomes 420..500.
  RECT ok{cancel.left - m.gapLeft, cancel.top, cancel.right - m.gapLeft, cancel.bottom};
  place(::GetDlgItem(m_hWnd, IDOK), ok);
  HWND all = ::GetDlgItem(m_hWnd, kSelectAll);
  RECT box = rectOf(all, m_hWnd);
  place(all, RECT{m.gapRight, cancel.top, m.gapRight + (box.right - box.left), cancel.bottom});
  splitter.MoveWindow(m.gapRight, m.gapBottom, width - 2 * m.gapRight, cancel.top - 2 * m.gapBottom);
  // The edit and the list fill their panes below the panes' captions.
  const struct {
    CWnd* pane;
    HWND control;
  } parts[] = {{splitter.GetPane(0, 0), messageEdit.m_hWnd}, {splitter.GetPane(1, 0), list.m_hWnd}};
  for (const auto& part : parts) {
    RECT pane;
    part.pane->GetClientRect(&pane);
    // The pane's rectangle goes through screen coordinates into the dialog's, since the control
    // placed over it is a child of the dialog.
    part.pane->ClientToScreen(&pane);
    ScreenToClient(&pane);
    place(part.control, RECT{pane.left + m.gapRight, pane.top + 2 * m.gapBottom, pane.right - m.gapRight,
                             pane.bottom - m.gapBottom});
  }
  Invalidate();
}

void CDlgCommitList::OnSize(UINT type, int width, int height) {
  CAcUiDialogEx::OnSize(type, width, height);
  layOut(width, height);
}

void CDlgCommitList::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize = POINT{500, 300};
}

void CDlgCommitList::onSelectAll() {
  HWND box = ::GetDlgItem(m_hWnd, kSelectAll);
  UINT state = static_cast<UINT>(::SendMessageW(box, BM_GETCHECK, 0, 0));
  // An automatic three-state box goes from checked to indeterminate on a click. That state is
  // meant for mixed lists and not as a user's choice, so it is turned into unchecked and the click
  // works as a plain toggle.
  if (state == BST_INDETERMINATE) {
    state = BST_UNCHECKED;
    ::SendMessageW(box, BM_SETCHECK, state, 0);
  }
  list.setAllChecks(state == BST_CHECKED);
}

// Each failed check returns without EndDialog, so the dialog stays open with the user's input.
void CDlgCommitList::OnOK() {
  message = trimmed(messageEdit.GetWindowText());
  if (message.empty()) {
    AfxMessageBox(resText(3023, L"请输入日志。").c_str(), MB_OK);
    zorcollab::editSelectAndScroll(messageEdit, 0, -1);
    messageEdit.SetFocus();
    return;
  }
  selection.clear();
  if (list.checkedIndices(selection) == 0) {
    AfxMessageBox(resText(3024, L"请选择需要提交的文件。").c_str(), MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// Saves the height of the upper pane before the base class handles the destruction. Without a
// splitter window nothing is stored.
void CDlgCommitList::OnDestroy() {
  int upper = 0, minimum = 0;
  splitter.GetRowInfo(0, upper, minimum);
  if (splitter.m_hWnd)
    SetDialogData(L"Row", static_cast<DWORD>(upper));
  CAcUiDialogEx::OnDestroy();
}

CDlgInput::CDlgInput(const std::wstring& purpose) : CAcUiDialogEx(kTemplateId) {
  SetDialogName((L"ZOR Explorer: Input " + purpose).c_str());
}

// Answers the string id of the message to show, or 0 for a usable name. "a/b" and ".." give 3026,
// while ".a" passes. The empty test must come first, since an empty name would also match the
// dots-only test.
int CDlgInput::nameError(const std::wstring& name) {
  if (name.empty())
    return 3025;
  if (name.find_first_of(L"\\<>/?\":;*|,=`") != std::wstring::npos)
    return 3026;
  // A name of dots only would be the folder itself or its parent.
  if (name.find_first_not_of(L'.') == std::wstring::npos)
    return 3026;
  return 0;
}

bool CDlgInput::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  if (!title.empty())
    SetWindowText(title.c_str());
  names.SubclassDlgItem(kNameCombo, this);
  // Empty slots are skipped, so the history need not be full.
  for (int i = 1; i <= 10; ++i) {
    std::wstring cached;
    if (GetDialogData((L"Cache" + std::to_wstring(i)).c_str(), cached))
      names.AddString(cached.c_str());
  }
  names.SetWindowText(value.c_str());
  return true;
}

void CDlgInput::OnOK() {
  value = trimmed(names.GetWindowText());
  if (int error = nameError(value)) {
    AfxMessageBox((error == 3025 ? resText(3025, L"请输入名称。") : resText(3026, L"名称包含非法字符。")).c_str(),
                  MB_OK);
    names.SetFocus();
    return;
  }
  // Puts the new name first and moves the earlier ones down without repeating it. With A, B, C in
  // the list and B entered, the slots become B, A, C. Counting stops at ten, so a new name pushes
  // the last of ten old ones out.
  SetDialogData(L"Cache1", value.c_str());
  int stored = 1;
  for (int i = 0; i < names.GetCount() && stored < 10; ++i) {
    std::wstring cached;
    names.GetLBText(i, cached);
    if (cached != value)
      SetDialogData((L"Cache" + std::to_wstring(++stored)).c_str(), cached.c_str());
  }
  EndDialog(IDOK);
}
