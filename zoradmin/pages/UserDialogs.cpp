/*
 * Runs the modal dialogs that create an account, change one, reset a password and choose accounts
 * from a list. Each takes the server session from its caller, and the two that work on an existing
 * account also borrow its JSON record, which must outlive the dialog. OnOK checks the input and
 * sends the request; returning without EndDialog keeps the dialog open for a correction. Results
 * pass back through the DoModal code and the public fields login and chosen.
 */
#include "pages/UserDialogs.h"

#include "app/Texts.h"
#include "controls/Layout.h"
#include "mfc/DialogDriver.h"
#include "zor/admin.h"
#include "zor/json.h"
#include "zor/regex.h"

namespace {

const int kAccepted = 100;
const int kExists = 104;
const int kInvalidName = 106;
const wchar_t kPasswordCharacter = L'\x25CF';

// An empty field is passed to the server as null. The pointer is into the string itself, so the
// argument must be a variable that outlives the call.
const wchar_t* orNone(const std::wstring& text) {
  return text.empty() ? nullptr : text.c_str();
}

bool checked(CWnd& dialog, int id) {
  return dialog.IsDlgButtonChecked(id) == BST_CHECKED;
}

void enable(CWnd& dialog, int id, bool on) {
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, id), on);
}

}  // namespace

bool IsMailAddress(const std::wstring& text) {
  return gRegexMatchW(text.c_str(), L"^([a-zA-Z0-9_\\.\\-])+\\@(([a-zA-Z0-9\\-])+\\.)+([a-zA-Z0-9]{2,4})+$");
}

BEGIN_MESSAGE_MAP(CNewUserDlg, CBaseDialog)
  ON_EN_CHANGE(kLogin, UpdateButtons)
  ON_EN_CHANGE(kPassword, UpdateButtons)
END_MESSAGE_MAP()

CNewUserDlg::CNewUserDlg(gAdminSession* session) : CBaseDialog(kTemplateId), m_session(session) {}

bool CNewUserDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_edits[0].SubclassDlgItem(kLogin, this);
  m_edits[1].SubclassDlgItem(kName, this);
  m_edits[2].SubclassDlgItem(kPassword, this);
  m_edits[2].SetPasswordChar(kPasswordCharacter);
  // No change notice has come yet, so the state of OK is set once by hand.
  UpdateButtons();
  return true;
}

// Runs on each change of login or password, so OnOK can count on both being filled in.
void CNewUserDlg::UpdateButtons() {
  enable(*this, IDOK, !GetDlgItemText(kLogin).empty() && !GetDlgItemText(kPassword).empty());
}

void CNewUserDlg::OnOK() {
  const std::wstring mail = GetDlgItemText(kMail);
  // Mail is optional: only a non-empty address is checked, and before anything is sent.
  if (!mail.empty() && !IsMailAddress(mail)) {
    zoradmin::message(zoradmin::text(2604, L"邮箱地址输入有误!"));
    return;
  }
  // Kept in the public field because the caller fetches the new account by it after the dialog has
  // closed.
  login = GetDlgItemText(kLogin);
  const std::wstring name = GetDlgItemText(kName);
  const int32_t result = gAdminCreateUser(m_session, login.c_str(), orNone(name), GetDlgItemText(kPassword).c_str(),
                                          orNone(mail), checked(*this, kPower), checked(*this, kLocked));
  if (result == kInvalidName) {
    zoradmin::message(zoradmin::invalidNameText());
    return;
  }
  if (result == kExists) {
    zoradmin::message(zoradmin::text(2308, L"已有同名用户，登录名不能重复!"));
    return;
  }
  EndDialog(IDOK);
}

CModUserDlg::CModUserDlg(const gJson* record, gAdminSession* session)
    : CBaseDialog(kTemplateId), m_record(record), m_session(session) {}

// Fills the fields through CZorUserList::Cell, where column 0 is the login, 1 the name and 2 the
// mail, so they start with the same text as the list shows.
bool CModUserDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_name.SubclassDlgItem(kName, this);
  SetDlgItemText(kTitle,
                 zoradmin::format(2310, L"修改用户 %s :", CompactText(CZorUserList::Cell(m_record, 0), this)).c_str());
  SetDlgItemText(kName, CZorUserList::Cell(m_record, 1).c_str());
  SetDlgItemText(kMail, CZorUserList::Cell(m_record, 2).c_str());
  CheckDlgButton(kPower, gJsonPathGetBool(m_record, L"user.power") ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kLocked, gJsonPathGetBool(m_record, L"user.lock") ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void CModUserDlg::OnOK() {
  const std::wstring login = CZorUserList::Cell(m_record, 0);
  // Without a login there is no account to address; IDCANCEL keeps the caller from fetching it
  // again.
  if (login.empty()) {
    EndDialog(IDCANCEL);
    return;
  }
  const std::wstring name = GetDlgItemText(kName), mail = GetDlgItemText(kMail);
  if (!mail.empty() && !IsMailAddress(mail)) {
    zoradmin::message(zoradmin::text(2604, L"邮箱地址输入有误!"));
    return;
  }
  const bool power = checked(*this, kPower), locked = checked(*this, kLocked);
  // Compared exactly: a change of letter case is a change.
  if (name == CZorUserList::Cell(m_record, 1) && mail == CZorUserList::Cell(m_record, 2) &&
      power == gJsonPathGetBool(m_record, L"user.power") && locked == gJsonPathGetBool(m_record, L"user.lock")) {
    // Nothing was changed, so success is reported without a request. A name or mail missing from
    // the record reads as empty text and so equals an empty field.
    zoradmin::message(zoradmin::text(2312, L"用户修改成功!"));
    EndDialog(IDOK);
    return;
  }
  const int32_t result =
      gAdminModifyUser(m_session, login.c_str(), nullptr, orNone(name), orNone(mail), power, locked);
  if (result == kInvalidName) {
    zoradmin::message(zoradmin::invalidNameText());
    return;
  }
  // Both outcomes close with IDOK, and CZorPageUser then reads the record again, so the list shows
  // what the server holds even after a refusal.
  zoradmin::message(result == kAccepted ? zoradmin::text(2312, L"用户修改成功!")
                                        : zoradmin::text(2311, L"用户修改请求被拒绝!"));
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CRestPwdDlg, CBaseDialog)
  ON_EN_CHANGE(kPassword, UpdateButtons)
  ON_EN_CHANGE(kRepeat, UpdateButtons)
END_MESSAGE_MAP()

CRestPwdDlg::CRestPwdDlg(const gJson* record, gAdminSession* session)
    : CBaseDialog(kTemplateId), m_record(record), m_session(session) {}

bool CRestPwdDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetDlgItemText(kTitle, zoradmin::format(2313, L"重置用户 %s 的密码:",
                                          CompactText(CZorUserList::Cell(m_record, 0), this))
                             .c_str());
  m_edits[0].SubclassDlgItem(kPassword, this);
  m_edits[1].SubclassDlgItem(kRepeat, this);
  for (CZorEditEx& edit : m_edits)
    edit.SetPasswordChar(kPasswordCharacter);
  UpdateButtons();
  return true;
}

// Asks only that both fields are filled. Whether they agree is tested in OnOK, so no message
// appears while the user is still typing the second one.
void CRestPwdDlg::UpdateButtons() {
  enable(*this, IDOK, !GetDlgItemText(kPassword).empty() && !GetDlgItemText(kRepeat).empty());
}

void CRestPwdDlg::OnOK() {
  const std::wstring password = GetDlgItemText(kPassword);
  if (password != GetDlgItemText(kRepeat)) {
    zoradmin::message(zoradmin::text(2601, L"两次输入不一致!"));
    return;
  }
  // A refusal leaves the dialog open with both entries in place, so the user can try another
  // password.
  if (gAdminResetPassword(m_session, CZorUserList::Cell(m_record, 0).c_str(), password.c_str()) != kAccepted) {
    zoradmin::message(zoradmin::text(2314, L"密码重置失败!"));
    return;
  }
  zoradmin::message(zoradmin::text(2315, L"用户密码已经重置!"));
  EndDialog(IDOK);
}

CUserListDlg::CUserListDlg(gAdminSession* session, CImageList* images)
    : CBaseDialog(kTemplateId), m_session(session), m_images(images) {}

bool CUserListDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  static const ControlTag kLayout[] = {{kList, kGrowWidth, 100}, {kList, kGrowHeight, 100},
                                       {2054, kMoveDown, 100},   {2054, kGrowWidth, 100},
                                       {IDOK, kMoveRight, 100},  {IDOK, kMoveDown, 100},
                                       {IDCANCEL, kMoveRight, 100}, {IDCANCEL, kMoveDown, 100}};
  AddControlTags(kLayout);
  // The list has to be attached to its control before LoadUsers, which inserts columns and sets
  // the row count in that window.
  m_list.SubclassDlgItem(kList, this);
  m_list.LoadUsers(m_session, m_images);
  return true;
}

// OK with no row selected is allowed and leaves chosen empty, which AddUsers in the role tree
// treats as nothing to add.
void CUserListDlg::OnOK() {
  chosen.clear();
  for (int row : m_list.SelectedRows())
    chosen.push_back(m_list.ShownLogin(row));
  EndDialog(IDOK);
}
