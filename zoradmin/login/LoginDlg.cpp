/*
 * Logs an administrator in and keeps the list of recent servers and the saved login for the next
 * start. OnInitDialog fills the combo boxes from the profile, and a change of host or port looks
 * for a saved login of that server. The flag savedLoginShown links the steps: while it is set,
 * OnOK takes the stored code instead of the password box, and typing in either box clears it. On
 * success the session stays in the dialog until TakeSession. CPasswordDlg opens a short session of
 * its own to change a password.
 */
#include "login/LoginDlg.h"

#include <algorithm>
#include <cwctype>

#include "app/Texts.h"
#include "mfc/DialogDriver.h"
#include "mfc/WinApp.h"
#include "zor/admin.h"
#include "zor/login.h"

// Stands in the password box for a stored code, so the code itself is not put there. OnOK goes by
// savedLoginShown and does not compare this text.
const wchar_t kSavedLoginFiller[] = L"*saved***";

namespace {

const wchar_t kStoreKind[] = L"server";
const wchar_t kRecent[] = L"RecentSvrs";
const wchar_t kSettings[] = L"Settings";
const wchar_t kMark[] = L"ZOR_ADMIN";

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  return text;
}

// The chosen entry of a combo box, else what its field holds.
std::wstring chosen(const CComboBox& combo) {
  std::wstring text;
  int at = combo.GetCurSel();
  if (at >= 0)
    combo.GetLBText(at, text);
  else
    text = combo.GetWindowText();
  return text;
}

void addAndSelect(CComboBox& combo, const std::wstring& text) {
  if (text.empty())
    return;
  // A text already in the list is selected again instead of being added twice.
  int at = combo.FindStringExact(-1, text.c_str());
  if (at == CB_ERR)
    at = combo.AddString(text.c_str());
  combo.SetCurSel(at);
}

void enable(CWnd& dialog, int id, bool on) {
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, id), on);
}

std::wstring loginFailed() {
  return zoradmin::text(2600,
                        L"登录失败 - \r\n服务器地址或者用户名密码有错误;\r\n"
                        L"权限不足:管理员或者高级用户可以使用此工具.");
}

CWinApp* app() {
  return AfxGetApp();
}

}  // namespace

BEGIN_MESSAGE_MAP(CLoginDlg, CBaseDialog)
  ON_CBN_CLOSEUP(kHostCombo, OnServerChanged)
  ON_CBN_EDITCHANGE(kHostCombo, OnServerChanged)
  ON_CBN_CLOSEUP(kPortCombo, OnServerChanged)
  ON_CBN_EDITCHANGE(kPortCombo, OnServerChanged)
  ON_EN_CHANGE(kLoginEdit, OnLoginChanged)
  ON_EN_CHANGE(kPasswordEdit, OnPasswordChanged)
  ON_BN_CLICKED(kChangePassword, OnChangePassword)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg() : CBaseDialog(kTemplateId) {}

CLoginDlg::~CLoginDlg() {
  // Ends a session that was not taken. TakeSession clears the member, so a session handed over
  // does not end with the dialog.
  gAdminLogoutRms(m_session);
}

gAdminSession* CLoginDlg::TakeSession() {
  gAdminSession* session = m_session;
  m_session = nullptr;
  return session;
}

std::wstring CLoginDlg::GetServerUrl(bool* supported) const {
  if (supported)
    *supported = true;
  std::wstring host = chosen(m_hosts);
  // An empty host gives an empty URL and leaves `supported` true, so callers have to test both.
  if (host.empty())
    return std::wstring();
  const size_t scheme = host.find(L"://");
  if (scheme == std::wstring::npos)
    host = L"http://" + host;
  else if (supported && lower(host.substr(0, scheme)) != L"http")
    *supported = false;
  return host + L":" + chosen(m_ports);
}

void CLoginDlg::AddRecentServer(const std::wstring& url) {
  std::wstring text = lower(url);
  if (text.compare(0, 7, L"http://") == 0)
    text.erase(0, 7);
  size_t colon = text.rfind(L':');
  // The colon of a kept scheme ("https://") is no port's.
  if (colon != std::wstring::npos && text.compare(colon, 3, L"://") == 0)
    colon = std::wstring::npos;
  addAndSelect(m_hosts, colon == std::wstring::npos ? text : text.substr(0, colon));
  if (colon != std::wstring::npos)
    addAndSelect(m_ports, text.substr(colon + 1));
}

void CLoginDlg::LoadSavedLogin() {
  bool supported = true;
  const std::wstring url = GetServerUrl(&supported);
  wchar_t login[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  const bool found = supported && !url.empty() && gCookieRead(url.c_str(), kStoreKind, login, code);
  // Filling the boxes sends their change notices; the flag is set after.
  SetDlgItemText(kLoginEdit, found ? login : L"");
  // The login box has to be filled first: its change notice empties the password box and would
  // wipe out the filler.
  SetDlgItemText(kPasswordEdit, found ? kSavedLoginFiller : L"");
  savedLoginShown = found;
  UpdateButtons();
}

void CLoginDlg::UpdateButtons() {
  const bool server = !GetServerUrl().empty(), login = !GetDlgItemText(kLoginEdit).empty();
  // Logging in needs a password as well; changing it does not, since that dialog asks for the
  // current one.
  enable(*this, IDOK, server && login && !GetDlgItemText(kPasswordEdit).empty());
  enable(*this, kChangePassword, server && login);
}

bool CLoginDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  ::SetPropW(m_hWnd, kMark, reinterpret_cast<HANDLE>(1));
  m_hosts.SubclassDlgItem(kHostCombo, this);
  m_ports.SubclassDlgItem(kPortCombo, this);
  m_login.SubclassDlgItem(kLoginEdit, this);
  m_password.SubclassDlgItem(kPasswordEdit, this);
  recentServers.clear();
  const int count = app() ? static_cast<int>(app()->GetProfileInt(kRecent, L"count", 0)) : 0;
  for (int i = 0; i < count; ++i) {
    std::wstring url = app()->GetProfileString(kRecent, (L"Recent Server " + std::to_wstring(i)).c_str());
    if (!url.empty())
      recentServers.push_back(url);
  }
  // Each added server becomes the selected one, so the list is walked backwards: with a, b, c
  // stored, a is added last and ends up selected.
  for (auto it = recentServers.rbegin(); it != recentServers.rend(); ++it)
    AddRecentServer(*it);
  const bool save = app() && app()->GetProfileInt(kSettings, L"saveinfo", 0) != 0;
  CheckDlgButton(kSaveCheck, save ? BST_CHECKED : BST_UNCHECKED);
  // The default port is used only when no recent server supplied one.
  if (m_ports.GetCount() == 0)
    addAndSelect(m_ports, L"3001");
  // Needs the host and port chosen above, since the saved login is looked up by their URL.
  LoadSavedLogin();
  if (m_hosts.GetCurSel() < 0)
    m_hosts.SetFocus();
  else
    ::SetFocus(::GetDlgItem(m_hWnd, savedLoginShown ? IDOK : static_cast<int>(kLoginEdit)));
  // False keeps the focus set here; true would let the dialog manager move it to the first
  // control.
  return false;
}

// Window properties have to be removed before the window is gone. This one is the mark by which a
// second start finds the running window.
void CLoginDlg::OnDestroy() {
  ::RemovePropW(m_hWnd, kMark);
  Default();
}

void CLoginDlg::OnServerChanged() {
  LoadSavedLogin();
}

void CLoginDlg::OnLoginChanged() {
  // A stored code belongs to the login it was saved with, so editing the login drops it and a
  // password must be typed.
  savedLoginShown = false;
  SetDlgItemText(kPasswordEdit, L"");
  UpdateButtons();
}

void CLoginDlg::OnPasswordChanged() {
  savedLoginShown = false;
  UpdateButtons();
}

void CLoginDlg::OnChangePassword() {
  CPasswordDlg(GetServerUrl(), GetDlgItemText(kLoginEdit)).DoModal();
}

void CLoginDlg::RememberServer(const std::wstring& url) {
  const std::wstring key = lower(url);
  // An older entry for the same server is removed, letter case aside, before the URL goes to the
  // front: a, b, c with B used becomes B, a, c.
  recentServers.erase(std::remove_if(recentServers.begin(), recentServers.end(),
                                     [&](const std::wstring& entry) { return lower(entry) == key; }),
                      recentServers.end());
  recentServers.insert(recentServers.begin(), url);
  if (!app())
    return;
  // A null key deletes the whole section, so no numbered entries from a longer list remain beyond
  // the new count.
  app()->WriteProfileString(kRecent, nullptr, nullptr);
  app()->WriteProfileInt(kRecent, L"count", static_cast<int>(recentServers.size()));
  for (size_t i = 0; i < recentServers.size(); ++i)
    app()->WriteProfileString(kRecent, (L"Recent Server " + std::to_wstring(i)).c_str(), recentServers[i].c_str());
  app()->WriteProfileInt(kSettings, L"saveinfo", IsDlgButtonChecked(kSaveCheck) == BST_CHECKED ? 1 : 0);
}

void CLoginDlg::OnOK() {
  bool supported = true;
  const std::wstring url = GetServerUrl(&supported);
  std::wstring login = GetDlgItemText(kLoginEdit), secret = GetDlgItemText(kPasswordEdit);
  const bool useSaved = savedLoginShown;
  bool ready = supported && !url.empty();
  // The password box holds only the filler here, so both login and code are read again from the
  // store. If that fails, `ready` turns false and the login counts as failed.
  if (ready && useSaved) {
    wchar_t savedLogin[G_LOGIN_TEXT_MAX] = L"", savedCode[G_LOGIN_TEXT_MAX] = L"";
    ready = gCookieRead(url.c_str(), kStoreKind, savedLogin, savedCode);
    login = savedLogin;
    secret = savedCode;
  }
  gAdminSession* session = nullptr;
  // When not ready, the server is not contacted. `useSaved` goes along because the secret is then
  // the stored code and not a typed password.
  if (!ready || gAdminLoginRms(url.c_str(), login.c_str(), secret.c_str(), useSaved, true, &session) != kAccepted) {
    gAdminLogoutRms(session);
    zoradmin::message(loginFailed());
    return;
  }
  // A session from an earlier success is ended before its pointer is overwritten.
  gAdminLogoutRms(m_session);
  m_session = session;
  serverUrl = url;
  loginName = login;
  // Reached only after an accepted login, so a mistyped address does not enter the recent list.
  RememberServer(url);
  if (IsDlgButtonChecked(kSaveCheck) == BST_CHECKED) {
    // A login taken from the store is there already; only a typed one is written. With the box
    // unchecked, the server's stored login is cleared instead.
    if (!useSaved && !login.empty() && !secret.empty())
      gCookieWriteRaw(url.c_str(), kStoreKind, login.c_str(), secret.c_str());
  } else {
    gCookieClear(url.c_str(), kStoreKind);
  }
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CPasswordDlg, CBaseDialog)
  ON_EN_CHANGE(kCurrentEdit, UpdateButtons)
  ON_EN_CHANGE(kNewEdit, UpdateButtons)
  ON_EN_CHANGE(kRepeatEdit, UpdateButtons)
END_MESSAGE_MAP()

CPasswordDlg::CPasswordDlg(const std::wstring& server, const std::wstring& login)
    : CBaseDialog(kTemplateId), m_server(server), m_loginName(login) {}

bool CPasswordDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const UINT ids[] = {kCurrentEdit, kNewEdit, kRepeatEdit};
  for (int i = 0; i < 3; ++i) {
    m_edits[i].SubclassDlgItem(ids[i], this);
    m_edits[i].SetPasswordChar(L'\x25CF');
  }
  // The boxes start empty, so OK stays disabled until all three hold text.
  UpdateButtons();
  return true;
}

void CPasswordDlg::UpdateButtons() {
  enable(*this, IDOK, !GetDlgItemText(kCurrentEdit).empty() && !GetDlgItemText(kNewEdit).empty() &&
                          !GetDlgItemText(kRepeatEdit).empty());
}

void CPasswordDlg::OnOK() {
  const std::wstring current = GetDlgItemText(kCurrentEdit), fresh = GetDlgItemText(kNewEdit);
  // Compared before the server is contacted, so a typing mistake costs no login.
  if (fresh != GetDlgItemText(kRepeatEdit)) {
    zoradmin::message(zoradmin::text(2601, L"两次输入密码不相同，请重新输入!"));
    return;
  }
  gAdminSession* session = nullptr;
  // Logging in with the current password both checks it and yields the session that the reset
  // needs.
  if (gAdminLoginRms(m_server.c_str(), m_loginName.c_str(), current.c_str(), false, true, &session) != kAccepted) {
    gAdminLogoutRms(session);
    zoradmin::message(zoradmin::text(2603, L"当前密码不正确，请检查输入!"));
    return;
  }
  const int32_t result = gAdminResetPassword(session, m_loginName.c_str(), fresh.c_str());
  // Ended before the result is looked at, so success and failure both release it.
  gAdminLogoutRms(session);
  if (result != kAccepted) {
    zoradmin::message(zoradmin::text(2330, L"密码修改失败，请检查输入格式或者网络连接已经断开。"));
    return;
  }
  zoradmin::message(zoradmin::text(2602, L"密码修改成功."));
  // Only success closes the dialog; after a failure it stays open for another try.
  EndDialog(IDOK);
}
