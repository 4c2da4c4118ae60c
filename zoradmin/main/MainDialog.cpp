/*
 * Runs the tabbed window of one login and owns what is shared there, the admin session and the
 * image list. OnInitDialog attaches the three page objects to the tab control, and the department
 * page reaches back to this dialog for session and images. Closing and logging out both end the
 * session before the dialog ends, and differ in the result they return. In idle time the pages'
 * command states are brought up to date.
 */
#include "main/MainDialog.h"

#include "app/Texts.h"
#include "win/Icon.h"
#include "zor/admin.h"

CZorMainDialog* g_pCurrentMainDialog = nullptr;

namespace {

// A window property that marks this window; its value need only be non-null, since GetPropW
// returns null for a missing one.
const wchar_t kMark[] = L"ZOR_ADMIN";

// A window below the parent with the control id (toolbar buttons lie a
// level deeper than the page's own controls).
HWND findDescendant(HWND parent, int id) {
  if (!parent)
    return nullptr;
  // A direct child wins over a control with the same id further down.
  if (HWND direct = ::GetDlgItem(parent, id))
    return direct;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (HWND found = findDescendant(child, id))
      return found;
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZorMainDialog, CZorPropertySheet)
  ON_MESSAGE(WM_CLOSE, OnClose)
  ON_BN_CLICKED(kLogout, OnLogout)
  ON_BN_CLICKED(kRefresh, OnRefresh)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CZorMainDialog::CZorMainDialog(const std::wstring& server, const std::wstring& login)
    : CZorPropertySheet(kTemplateId),
      m_server(server),
      m_login(login),
      m_users(std::make_unique<CZorPageUser>()),
      m_groups(std::make_unique<CZorPageGroup>()),
      m_projects(std::make_unique<CZorPageProject>()) {
  CreateImageList();
}

void CZorMainDialog::CreateImageList() {
  // 33 images: icons 2201-2231, then the export and import icons.
  m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 26, 5);
  // An icon's place is its image index: 2201 becomes 0, 2202 the user image 1, 2210 the department
  // image 9, and the two after the loop 31 and 32. An icon added in between would shift the later
  // ones.
  for (int id = 2201; id <= 2231; ++id)
    m_images.Add(LoadIconW(zoradmin::resources(), MAKEINTRESOURCEW(id)));
  m_images.Add(LoadIconW(zoradmin::resources(), MAKEINTRESOURCEW(2341)));
  m_images.Add(LoadIconW(zoradmin::resources(), MAKEINTRESOURCEW(2342)));
}

CZorMainDialog::~CZorMainDialog() {
  Logout();
  // The pages' windows go before the objects that handle them.
  DestroyWindow();
}

// Must run before the dialog opens, because the department page fills its tree from the session
// while it initialises. The old session is ended first, so never pass the one already held.
void CZorMainDialog::SetSession(gAdminSession* session) {
  Logout();
  m_session = session;
}

// Clearing the pointer lets the destructor call this again after a close or logout without ending
// the session twice.
void CZorMainDialog::Logout() {
  gAdminLogoutRms(m_session);
  m_session = nullptr;
}

bool CZorMainDialog::OnInitDialog() {
  CZorPropertySheet::OnInitDialog();
  ::SetPropW(m_hWnd, kMark, reinterpret_cast<HANDLE>(1));
  m_tabControl.SubclassDlgItem(kTabs, this);
  AddPage(0, zoradmin::text(2248, L"项目设置"), CZorPageProject::kTemplateId, m_projects.get());
  AddPage(1, zoradmin::text(2249, L"用户管理"), CZorPageUser::kTemplateId, m_users.get());
  AddPage(2, zoradmin::text(2250, L"部门管理"), CZorPageGroup::kTemplateId, m_groups.get());
  m_tabControl.SelectPage(0);
  // Extra width is split between the two texts: the server's takes 50, the login's starts 50
  // further right and takes the other 50, and the buttons move by the full 100.
  static const ControlTag kLayout[] = {
      {kTabs, kGrowHeight, 100},  {kTabs, kGrowWidth, 100},    {kServerText, kGrowWidth, 50},
      {2018, kMoveRight, 50},     {2021, kMoveRight, 50},      {kLoginText, kMoveRight, 50},
      {kLoginText, kGrowWidth, 50}, {kLogout, kMoveRight, 100}, {kRefresh, kMoveRight, 100},
  };
  AddControlTags(kLayout);
  SetDlgItemText(kServerText, m_server.c_str());
  SetDlgItemText(kLoginText, m_login.c_str());
  return true;
}

void CZorMainDialog::OnDestroy() {
  ::RemovePropW(m_hWnd, kMark);
  Default();
}

LRESULT CZorMainDialog::OnClose(WPARAM, LPARAM) {
  Logout();
  EndDialog(IDOK);
  return 0;
}

void CZorMainDialog::OnLogout() {
  Logout();
  EndDialog(kLoggedOut);
}

HWND CZorMainDialog::GetDriverControlWindow(const std::wstring& name) {
  if (HWND own = CZorPropertySheet::GetDriverControlWindow(name))
    return own;
  // At most nine digits, so 999999999 is the largest id and std::stoi cannot overflow.
  if (name.empty() || name.size() > 9 || name.find_first_not_of(L"0123456789") != std::wstring::npos)
    return nullptr;
  const int id = std::stoi(name);
  // An id of the dialog itself that the base class did not answer for must not match a page's
  // control by chance.
  if (::GetDlgItem(m_hWnd, id))
    return nullptr;
  for (CZorPropertyPage* page : m_tabControl.pages)
    if (HWND control = page ? findDescendant(page->m_hWnd, id) : nullptr)
      return control;
  return nullptr;
}

void CZorMainDialog::OnRefresh() {
  m_users->List().LoadUsers(m_session, &m_images);
  m_groups->Tree().Fill(m_session, &m_images);
  CZorPageProject& projects = *m_projects;
  std::wstring remembered;
  if (projects.ProjectBox().GetCurSel() >= 0)
    projects.ProjectBox().GetLBText(projects.ProjectBox().GetCurSel(), remembered);
  projects.LoadProjectList();
  if (projects.ProjectBox().GetCount() > 0) {
    // With nothing remembered the first project is taken. Otherwise the entry is searched by its
    // text, and -1 stays when it is gone, which clears the selection before the reload.
    int chosen = remembered.empty() ? 0 : -1;
    for (int i = 0; chosen < 0 && i < projects.ProjectBox().GetCount(); ++i) {
      std::wstring entry;
      projects.ProjectBox().GetLBText(i, entry);
      if (entry == remembered)
        chosen = i;
    }
    projects.ProjectBox().SetCurSel(chosen);
    projects.ReloadProject();
  }
}

LRESULT CZorMainDialog::OnKickIdle(WPARAM, LPARAM) {
  m_users->UpdateCommandStates();
  m_groups->UpdateCommandStates();
  m_projects->UpdateCommandStates();
  return 0;
}

// A minimised window reports a tiny size; a layout computed from it would squash the controls.
void CZorMainDialog::OnSize(UINT type, int width, int height) {
  if (type == SIZE_MINIMIZED || IsIconic(m_hWnd)) {
    Default();
    return;
  }
  CZorPropertySheet::OnSize(type, width, height);
}
