/*
 * Checks an account against a server, remembers accepted logins and changes passwords. Both login
 * dialogs fill their fields from the login store and keep a flag, usingSaved, that says whether
 * the fields still show the stored login; any edit by the user clears it. On OK the flag decides
 * whether the stored code or the typed text goes to the server. Fields, store and host list are
 * updated only after the server accepts, and a refused login leaves the dialog open for another
 * try.
 */
#include "projects/LoginDlg.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/ModuleState.h"
#include "core/ResText.h"
#include "mfc/DialogDriver.h"
#include "projects/ClientSettings.h"
#include "win/Icon.h"
#include "zor/admin.h"
#include "zor/login.h"

using namespace zorcollab;

const wchar_t kSavedPasswordPlaceholder[] = L"sfmrbjmse";

namespace {

const wchar_t kServerKey[] = L"server";
const COLORREF kWhite = 0xFFFFFF;

std::wstring loginFailed() {
  return resText(3004, L"登录失败，请确认服务器地址以及用户名密码输入正确。");
}

// Sets the same icon twice, as the large and as the small one.
void whiteWithIcon(CDialogEx& dialog) {
  dialog.SetBackgroundColor(kWhite);
  HICON icon = LoadIconW(resourcesOrOwn(), MAKEINTRESOURCEW(100));
  dialog.SetIcon(icon, true);
  dialog.SetIcon(icon, false);
}

std::wstring textOf(const CWnd& dialog, int id) {
  return dialog.GetDlgItemText(id);
}

void enable(const CWnd& dialog, int id, bool on) {
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, id), on);
}

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  return text;
}

// The combo's selected item, else what its field holds.
std::wstring chosenText(const CComboBox& combo) {
  int selected = combo.GetCurSel();
  std::wstring text;
  if (selected >= 0)
    combo.GetLBText(selected, text);
  else
    text = combo.GetWindowText();
  return text;
}

// The search starts before the first item and ignores case, so a known text is selected, not added
// again. Empty text leaves the selection as it was.
void addAndSelect(CComboBox& combo, const std::wstring& text) {
  if (text.empty())
    return;
  int at = combo.FindStringExact(-1, text.c_str());
  if (at == CB_ERR)
    at = combo.AddString(text.c_str());
  combo.SetCurSel(at);
}

// A checked login: the account and its password, or the saved account and
// code when the saved login is shown. False when the saved one is gone.
bool takeLogin(const std::wstring& server, bool usingSaved, std::wstring& account, std::wstring& secret) {
  // Typed values are already in account and secret, so they pass through unchanged. For a saved
  // login both are replaced from the store, as the password box holds only the placeholder.
  if (!usingSaved)
    return true;
  wchar_t savedAccount[G_LOGIN_TEXT_MAX] = L"", savedCode[G_LOGIN_TEXT_MAX] = L"";
  if (!gCookieRead(server.c_str(), kServerKey, savedAccount, savedCode))
    return false;
  account = savedAccount;
  secret = savedCode;
  return true;
}

// Shows the login saved for the server (when it may be shown): its account
// and the placeholder; else empty fields. True when a saved one is shown.
bool showSavedLogin(CWnd& dialog, const std::wstring& server, bool allowed, int accountId, int passwordId) {
  wchar_t savedAccount[G_LOGIN_TEXT_MAX] = L"", savedCode[G_LOGIN_TEXT_MAX] = L"";
  const bool found = allowed && gCookieRead(server.c_str(), kServerKey, savedAccount, savedCode);
  // The account has to be written before the password: setting it raises EN_CHANGE, whose handler
  // empties the password box. Both writes also clear usingSaved through those handlers, so callers
  // must assign the returned value to it afterwards.
  dialog.SetDlgItemText(accountId, found ? savedAccount : L"");
  dialog.SetDlgItemText(passwordId, found ? kSavedPasswordPlaceholder : L"");
  return found;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLoginDlg, CDialogEx)
  ON_CBN_CLOSEUP(kServerCombo, onServerChanged)
  ON_CBN_EDITCHANGE(kServerCombo, onServerChanged)
  ON_CBN_CLOSEUP(kPortCombo, onServerChanged)
  ON_CBN_EDITCHANGE(kPortCombo, onServerChanged)
  ON_EN_CHANGE(kAccountEdit, onAccountChanged)
  ON_EN_CHANGE(kPasswordEdit, onPasswordChanged)
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(const wchar_t* server) : CDialogEx(kTemplateId), serverUrl(server ? server : L"") {}

void CLoginDlg::addServer(const std::wstring& url) {
  std::wstring text = lower(url);
  if (text.compare(0, 7, L"http://") == 0)
    text.erase(0, 7);
  size_t colon = text.rfind(L':');
  // The colon of a kept scheme ("https://") is no port's.
  if (colon != std::wstring::npos && text.compare(colon, 3, L"://") == 0)
    colon = std::wstring::npos;
  addAndSelect(servers, colon == std::wstring::npos ? text : text.substr(0, colon));
  if (colon != std::wstring::npos)
    addAndSelect(ports, text.substr(colon + 1));
}

std::wstring CLoginDlg::composeServerUrl(bool& supported) const {
  supported = true;
  std::wstring text = chosenText(servers);
  if (text.empty())
    return std::wstring();
  size_t scheme = text.find(L"://");
  if (scheme == std::wstring::npos)
    text = L"http://" + text;
  else if (lower(text.substr(0, scheme)) != L"http")
    supported = false;
  return text + L":" + chosenText(ports);
}

void CLoginDlg::onServerChanged() {
  bool supported = true;
  std::wstring url = composeServerUrl(supported);
  // An unsupported scheme skips the lookup in the store and empties both fields. The assignment
  // comes after the fields are written, which undoes the clearing done by their change handlers.
  usingSaved = showSavedLogin(*this, url, supported, kAccountEdit, kPasswordEdit);
  updateOkButton();
}

// The scheme is not judged here: OK stays available for an unsupported one, and OnOK refuses it.
void CLoginDlg::updateOkButton() {
  bool supported = true;
  enable(*this, IDOK, !composeServerUrl(supported).empty() && !textOf(*this, kAccountEdit).empty() &&
                          !textOf(*this, kPasswordEdit).empty());
}

// A stored code belongs to its account, so editing the account drops the placeholder as well as
// the flag.
void CLoginDlg::onAccountChanged() {
  usingSaved = false;
  SetDlgItemText(kPasswordEdit, L"");
  updateOkButton();
}

// Once the box is edited its text counts as a typed password, even if part of the placeholder
// remains.
void CLoginDlg::onPasswordChanged() {
  usingSaved = false;
  updateOkButton();
}

bool CLoginDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  whiteWithIcon(*this);
  servers.SubclassDlgItem(kServerCombo, this);
  ports.SubclassDlgItem(kPortCombo, this);
  std::vector<std::wstring> hosts = readHostList();
  // Hosts come newest first and each addServer selects what it adds, so walking backwards leaves
  // the most recent server and port selected.
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it)
    addServer(*it);
  // The default port is needed only when no remembered host brought one.
  if (ports.GetCount() == 0)
    addAndSelect(ports, L"3001");
  // A server given by the caller is selected last, over the remembered ones, and then locked.
  if (!serverUrl.empty()) {
    addServer(serverUrl);
    servers.EnableWindow(false);
    ports.EnableWindow(false);
  }
  // Must follow the filling of the combos, since the saved login is looked up under the URL they
  // form.
  onServerChanged();
  if (servers.GetCurSel() >= 0)
    ::SetFocus(::GetDlgItem(m_hWnd, usingSaved ? IDOK : static_cast<int>(kAccountEdit)));
  else
    servers.SetFocus();
  // False tells the dialog manager to keep the focus set above.
  return false;
}

void CLoginDlg::OnOK() {
  bool supported = true;
  std::wstring url = composeServerUrl(supported);
  std::wstring typedAccount = textOf(*this, kAccountEdit), secret = textOf(*this, kPasswordEdit);
  // The tests run in this order so that an unsupported scheme or a vanished saved login fails
  // before the server is asked. usingSaved is passed along to tell the service that the secret is
  // a stored code, not a password.
  if (!supported || !takeLogin(url, usingSaved, typedAccount, secret) ||
      gAdminCheckUser(url.c_str(), typedAccount.c_str(), secret.c_str(), usingSaved, false) != kLoginAccepted) {
    AfxMessageBox(loginFailed().c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // Only accepted servers enter the list of recent ones.
  pushHost(url);
  // A saved login is already in the store, so only a typed one is written.
  if (!usingSaved)
    gCookieWriteRaw(url.c_str(), kServerKey, typedAccount.c_str(), secret.c_str());
  // The members get the result only on success; after a refusal the caller's values are unchanged.
  serverUrl = url;
  account = typedAccount;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CProjectLoginDlg, CDialogEx)
  ON_EN_CHANGE(kAccountEdit, onAccountChanged)
  ON_EN_CHANGE(kPasswordEdit, onPasswordChanged)
END_MESSAGE_MAP()

CProjectLoginDlg::CProjectLoginDlg(const std::wstring& server) : CDialogEx(kTemplateId), serverUrl(server) {}

bool CProjectLoginDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  whiteWithIcon(*this);
  SetDlgItemText(kServerText, serverUrl.c_str());
  // A missing setting counts as 1, so the box starts ticked.
  const bool keep = getClientDWord(L"SaveLoginInfo", 1) != 0;
  CheckDlgButton(kKeepCheck, keep ? BST_CHECKED : BST_UNCHECKED);
  // With the box's setting off the fields start empty, even if the store holds a login for this
  // server.
  usingSaved = showSavedLogin(*this, serverUrl, keep, kAccountEdit, kPasswordEdit);
  updateOkButton();
  ::SetFocus(::GetDlgItem(m_hWnd, usingSaved ? IDOK : static_cast<int>(kAccountEdit)));
  return false;
}

void CProjectLoginDlg::updateOkButton() {
  enable(*this, IDOK,
         !serverUrl.empty() && !textOf(*this, kAccountEdit).empty() && !textOf(*this, kPasswordEdit).empty());
}

void CProjectLoginDlg::onAccountChanged() {
  usingSaved = false;
  SetDlgItemText(kPasswordEdit, L"");
  updateOkButton();
}

void CProjectLoginDlg::onPasswordChanged() {
  usingSaved = false;
  updateOkButton();
}

// Works like CLoginDlg::OnOK, but with a fixed server, so there is no scheme to test and no host
// to remember.
void CProjectLoginDlg::OnOK() {
  std::wstring typedAccount = textOf(*this, kAccountEdit), secret = textOf(*this, kPasswordEdit);
  if (!takeLogin(serverUrl, usingSaved, typedAccount, secret) ||
      gAdminCheckUser(serverUrl.c_str(), typedAccount.c_str(), secret.c_str(), usingSaved, false) != kLoginAccepted) {
    AfxMessageBox(loginFailed().c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  setClientDWord(L"SaveLoginInfo", IsDlgButtonChecked(kKeepCheck) == BST_CHECKED ? 1 : 0);
  if (!usingSaved)
    gCookieWriteRaw(serverUrl.c_str(), kServerKey, typedAccount.c_str(), secret.c_str());
  EndDialog(IDOK);
}

// Shown in the balloon tip only. The set that is enforced is spelled out in CPwdModifyDlg::OnOK,
// which also bars whitespace; the two must be kept in step.
const wchar_t CPwdModifyDlg::kForbidden[] = L"< > / \\ \" : ; ? * | , = ` @ & # $ ^ ~ %";

BEGIN_MESSAGE_MAP(CPwdModifyDlg, CDialogEx)
  ON_EN_CHANGE(kCurrentEdit, updateOkButton)
  ON_EN_CHANGE(kNewEdit, updateOkButton)
  ON_EN_CHANGE(kConfirmEdit, updateOkButton)
END_MESSAGE_MAP()

CPwdModifyDlg::CPwdModifyDlg(const std::wstring& server, const std::wstring& savedAccount)
    : CDialogEx(kTemplateId), serverUrl(server), account(savedAccount) {}

bool CPwdModifyDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  whiteWithIcon(*this);
  newPassword.SubclassDlgItem(kNewEdit, this);
  // Each box takes at most 64 typed characters.
  for (int id : {kCurrentEdit, kNewEdit, kConfirmEdit}) {
    SetDlgItemText(id, L"");
    ::SendMessageW(::GetDlgItem(m_hWnd, id), EM_LIMITTEXT, 64, 0);
  }
  enable(*this, IDOK, false);
  return true;
}

void CPwdModifyDlg::updateOkButton() {
  enable(*this, IDOK,
         !textOf(*this, kCurrentEdit).empty() && !textOf(*this, kNewEdit).empty() && !textOf(*this, kConfirmEdit).empty());
}

void CPwdModifyDlg::OnOK() {
  const std::wstring current = textOf(*this, kCurrentEdit), fresh = textOf(*this, kNewEdit),
                     confirmation = textOf(*this, kConfirmEdit);
  // Both local checks come before the login, so a mistyped new password costs no call to the
  // server.
  if (fresh != confirmation) {
    AfxMessageBox(resText(3005, L"两次输入密码不相同，请重新输入!").c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  if (fresh.find_first_of(L"<>/\\\":;?*|,=`@&#$^~% \t\r\n") != std::wstring::npos) {
    newPassword.ShowBalloonTip(resText(2232, L"无效字符").c_str(), kForbidden, TTI_NONE);
    return;
  }
  // Logging in with the current password proves it and yields the session that the reset needs.
  // The session is logged out on both paths, whether the login is refused or the reset has been
  // tried.
  gAdminSession* session = nullptr;
  if (gAdminLoginRms(serverUrl.c_str(), account.c_str(), current.c_str(), false, false, &session) != kLoginAccepted) {
    gAdminLogoutRms(session);
    AfxMessageBox(resText(3006, L"当前密码不正确，请检查输入!").c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  int32_t status = gAdminResetPassword(session, account.c_str(), fresh.c_str());
  gAdminLogoutRms(session);
  if (status != kLoginAccepted)
    return;
  AfxMessageBox(resText(3007, L"密码修改成功.").c_str(), MB_OK | MB_ICONINFORMATION);
  // Replaces the stored login, whose code was made from the old password, so the next saved login
  // matches the new one.
  gCookieWriteRaw(serverUrl.c_str(), kServerKey, account.c_str(), fresh.c_str());
  EndDialog(IDOK);
}
