/*
 * Shows a message box with a warning, a description, a check box and a column of item buttons, and
 * records which item was clicked. The setters and AddItem store what is to be shown, and
 * OnInitDialog turns it into controls. OnCommand maps a click back to an item index, relying on
 * the same kFirstItemId-plus-index ids that OnInitDialog gave the buttons, and closes the dialog.
 */
#include "sharedkit/QvSelectMessageboxDlg.h"

#include "DialogTexts.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CQvSelectMessageboxDlg, CQvUiDialog)

CQvSelectMessageboxDlg::CQvSelectMessageboxDlg(CWnd* parent, HINSTANCE, int mode)
    : CQvUiDialog(kTemplateId, parent), m_mode(mode) {}

void CQvSelectMessageboxDlg::SetSymbolType(int type) { m_symbol = type; }
void CQvSelectMessageboxDlg::SetWindowWidth(int width) { m_width = width; }
void CQvSelectMessageboxDlg::SetTitle(const wchar_t* title) { m_title = title ? title : L""; }
void CQvSelectMessageboxDlg::SetWarningText(const wchar_t* text) { m_warning = text ? text : L""; }
void CQvSelectMessageboxDlg::SetWarningDescription(const wchar_t* text) { m_description = text ? text : L""; }
void CQvSelectMessageboxDlg::SetCheckText(const wchar_t* text) { m_checkText = text ? text : L""; }
void CQvSelectMessageboxDlg::SetCancelText(const wchar_t* text) { m_cancelText = text ? text : L""; }
void CQvSelectMessageboxDlg::SetCheckChangeCallback(CheckChanged callback) { m_checkChanged = callback; }

// Returns the zero-based index of the new item, which is what SetFocusItem and EnableItem take.
// Buttons are created in OnInitDialog, so items must be added before the dialog opens.
int CQvSelectMessageboxDlg::AddItem(const wchar_t* text, const wchar_t* secondText) {
  m_items.push_back({text ? text : L"", secondText ? secondText : L""});
  return static_cast<int>(m_items.size()) - 1;
}

// Before the window exists the index is just remembered; OnInitDialog calls this again once the
// buttons are there.
void CQvSelectMessageboxDlg::SetFocusItem(int index) {
  m_focusItem = index;
  if (m_hWnd)
    ::SetFocus(::GetDlgItem(m_hWnd, static_cast<int>(kFirstItemId) + index));
}

void CQvSelectMessageboxDlg::EnableItem(int index, bool enable) {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size())
    return;
  m_items[static_cast<size_t>(index)].enabled = enable;
  if (m_hWnd)
    ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(kFirstItemId) + index), enable);
}

bool CQvSelectMessageboxDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  qvsharedkit::setCaptionAndWidth(*this, m_title, m_width);
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kWarningId), m_warning.c_str());
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kDescriptionId), m_description.c_str());
  qvsharedkit::showText(*this, kCheckId, m_checkText);
  qvsharedkit::showText(*this, IDCANCEL, m_cancelText);
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    std::wstring caption = item.secondText.empty() ? item.text : item.text + L"\n" + item.secondText;
    // Rows are 40 apart and buttons 34 high, so item 2 runs from 190 to 224.
    const int top = 110 + 40 * static_cast<int>(i);
    HWND button = ::CreateWindowExW(0, L"Button", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, top, 360,
                                    34, m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kFirstItemId + i)),
                                    nullptr, nullptr);
    ::EnableWindow(button, item.enabled);
  }
  if (m_focusItem >= 0) {
    SetFocusItem(m_focusItem);
    // False keeps the focus just set; true would let the dialog manager choose its default
    // control.
    return false;
  }
  return true;
}

bool CQvSelectMessageboxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id == kCheckId) {
    // Stored before the callback runs, so m_checked is already current when the callback receives
    // the dialog.
    m_checked = ::IsDlgButtonChecked(m_hWnd, kCheckId) == BST_CHECKED;
    if (m_checkChanged)
      m_checkChanged(this);
    return true;
  }
  if (HIWORD(wParam) == BN_CLICKED && id >= kFirstItemId && id < kFirstItemId + m_items.size()) {
    m_selected = static_cast<int>(id - kFirstItemId);
    // The result 1 says that an item was chosen; which one is in m_selected.
    EndDialog(1);
    return true;
  }
  return CQvUiDialog::OnCommand(wParam, lParam);
}
