/*
 * Runs a tabbed options dialog whose pages come from the host and from loaded modules.
 * OnInitDialog puts the fixed host pages first, gathers module tabs through m_extension, then
 * creates the windows; from there m_pages drives tab changes and the OK, Cancel, Apply and Help
 * calls. A page that marks itself dirty through SetDirty enables the Apply button by way of its
 * parent. qvhostRunOptionsDialog wraps the modal run and sends the modules a message when it is
 * over.
 */
#include "host/TabDialog.h"

#include "mfc/App.h"
#include "oda/RxDynamicLinker.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CQdUiTabChildDialog, CQdUiDialog)
IMPLEMENT_DYNAMIC(CQvUiTabChildDialog, CQdUiTabChildDialog)
IMPLEMENT_DYNAMIC(CQvOptionsDialog, CQvUiDialog)

BEGIN_MESSAGE_MAP(CQvOptionsDialog, CQvUiDialog)
  ON_BN_CLICKED(QVUI_OPTIONS_APPLY, OnApply)
  ON_BN_CLICKED(CQvOptionsDialog::kHelpId, OnHelp)
END_MESSAGE_MAP()

const wchar_t* const CQvOptionsDialog::kHostPageTitles[] = {
    L"Files", L"Display", L"Open and Save", L"Plot and Publish", L"System", L"User Preferences", L"Drafting",
    L"Selection"};
// Must match the number of titles above, since the loop in OnInitDialog indexes them up to this
// count.
const int CQvOptionsDialog::kHostPageCount = 8;

void CQdUiTabChildDialog::SetDirty(bool dirty) {
  m_dirty = dirty;
  if (auto* main = dynamic_cast<CQvOptionsDialog*>(GetMainDialog()); main && dirty)
    main->OnPageDirty();
}

CWnd* CQdUiTabChildDialog::GetMainDialog() const {
  return GetParent();
}

bool CQvUiTabExtensionManager::AddTab(HINSTANCE resources, UINT templateId, const wchar_t* title,
                                      CQdUiTabChildDialog* page) {
  if (!page)
    return false;
  // The page is kept as a bare pointer, so it must outlive the dialog's use of it.
  m_tabs.push_back({resources, templateId, title ? title : L"", page});
  return true;
}

CQvOptionsDialog::CQvOptionsDialog(int startTab) : CQvUiDialog(kTemplateId), m_startTab(startTab) {
  SetDialogName(L"OptionsDialog");
}

CQvOptionsDialog::~CQvOptionsDialog() = default;

std::wstring CQvOptionsDialog::GetTabTitle(int tab) const {
  return tab >= 0 && tab < GetTabCount() ? m_pages[static_cast<size_t>(tab)].title : std::wstring();
}

CQdUiTabChildDialog* CQvOptionsDialog::GetPage(int tab) const {
  return tab >= 0 && tab < GetTabCount() ? m_pages[static_cast<size_t>(tab)].page : nullptr;
}

// The old page is hidden and told first, so the two pages are not shown together. Asking for the
// tab that is already active succeeds without a second OnTabActivation.
bool CQvOptionsDialog::SetActiveTab(int tab) {
  if (tab < 0 || tab >= GetTabCount())
    return false;
  if (m_active == tab)
    return true;
  if (CQdUiTabChildDialog* old = GetPage(m_active)) {
    old->ShowWindow(SW_HIDE);
    old->OnTabActivation(false);
  }
  m_active = tab;
  CQdUiTabChildDialog* page = GetPage(tab);
  page->ShowWindow(SW_SHOW);
  page->OnTabActivation(true);
  return true;
}

HWND CQvOptionsDialog::GetDriverControlWindow(const std::wstring& name) {
  CQdUiTabChildDialog* page = GetPage(m_active);
  // At most nine digits pass, so std::stoi cannot overflow: 999999999 fits in a 32-bit int.
  if (!page || name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos || name.size() > 9)
    return nullptr;
  return ::GetDlgItem(page->m_hWnd, std::stoi(name));
}

void CQvOptionsDialog::OnPageDirty() {
  ::EnableWindow(::GetDlgItem(m_hWnd, QVUI_OPTIONS_APPLY), TRUE);
}

bool CQvOptionsDialog::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  for (int i = 0; i < kHostPageCount; ++i) {
    m_hostPages.push_back(std::make_unique<CQdUiTabChildDialog>(kPageTemplateId));
    m_pages.push_back({kHostPageTitles[i], m_hostPages.back().get()});
  }
  // Sent before the copy loop below, as tabs that receivers add to m_extension must be there by
  // then.
  odrxDynamicLinker()->sendAppMessage(14, &m_extension);
  for (const CQvUiTabExtensionManager::Tab& tab : m_extension.tabs())
    m_pages.push_back({tab.title, tab.page});
  // Each page is made from its own module's resources.
  const HINSTANCE before = AfxGetResourceHandle();
  for (size_t i = 0; i < m_pages.size(); ++i) {
    const bool hostPage = i < static_cast<size_t>(kHostPageCount);
    // With eight host pages, entry 8 is tab 0 of the extension.
    const CQvUiTabExtensionManager::Tab* tab = hostPage ? nullptr : &m_extension.tabs()[i - kHostPageCount];
    if (tab)
      AfxSetResourceHandle(tab->resources);
    m_pages[i].page->Create(hostPage ? kPageTemplateId : tab->templateId, this);
    // Put back at once, or the next host page would be looked up in this module's resources.
    AfxSetResourceHandle(before);
    m_pages[i].page->ShowWindow(SW_HIDE);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, QVUI_OPTIONS_APPLY), FALSE);
  SetActiveTab(m_startTab >= 0 && m_startTab < GetTabCount() ? m_startTab : 0);
  return true;
}

void CQvOptionsDialog::OnOK() {
  for (const Page& page : m_pages)
    if (page.page->m_hWnd)
      page.page->OnMainDialogOK();
  EndDialog(IDOK);
}

void CQvOptionsDialog::OnCancel() {
  for (const Page& page : m_pages)
    if (page.page->m_hWnd)
      page.page->OnMainDialogCancel();
  EndDialog(IDCANCEL);
}

void CQvOptionsDialog::OnApply() {
  for (const Page& page : m_pages)
    if (page.page->m_hWnd) {
      page.page->OnMainDialogApply();
      page.page->SetDirty(false);
    }
  ::EnableWindow(::GetDlgItem(m_hWnd, QVUI_OPTIONS_APPLY), FALSE);
}

void CQvOptionsDialog::OnHelp() {
  if (CQdUiTabChildDialog* page = GetPage(m_active))
    page->OnMainDialogHelp();
}

INT_PTR qvhostRunOptionsDialog(int startTab) {
  INT_PTR result;
  {
    // The inner scope destroys the dialog and its host pages before the closing message goes out.
    CQvOptionsDialog dialog(startTab);
    result = dialog.DoModal();
  }
  CQvUiTabExtensionManager ended(L"OptionsDialog");
  odrxDynamicLinker()->sendAppMessage(15, &ended);
  return result;
}
