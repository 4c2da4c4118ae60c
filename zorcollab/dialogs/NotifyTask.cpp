/*
 * Turns the library's notifications into messages to the progress dialog. The constructor fills
 * the function table with the free functions below; each gets the table pointer back, recovers the
 * task with taskOf and calls its method. Those methods run on the worker thread and use
 * SendMessage, so each waits until the dialog's thread has handled it. Without a progress dialog
 * rows and status texts are dropped, while questions are still asked.
 */
#include "core/ResText.h"
#include "dialogs/DlgProgress.h"
#include "dialogs/ProgressTask.h"
#include "host/Host.h"
#include "host/UiDialog.h"
#include "win/Icon.h"
#include "mfc/TaskDialog.h"
#include "zor/i18n.h"
#include "zor/vector.h"

namespace {

// gNotify is the second base of CNotifyTask, so this cast adjusts the address as well as the type.
// It holds only for tables that are part of a CNotifyTask.
CNotifyTask* taskOf(gNotify* notify) {
  return notify ? static_cast<CNotifyTask*>(notify) : nullptr;
}

std::wstring text(const wchar_t* value) {
  return value ? value : L"";
}

// A key without a translation is shown as it is.
std::wstring i18n(const wchar_t* key) {
  const wchar_t* found = gI18nTextLookup(gI18nCurrentLang(), key);
  return found ? found : key;
}

void onStart(gNotify* notify, const wchar_t* title, const wchar_t* value) {
  if (CNotifyTask* task = taskOf(notify))
    task->postRow(text(title), text(value));
}

void onPlain(gNotify* notify, const wchar_t* value) {
  if (CNotifyTask* task = taskOf(notify))
    task->postRow(text(value), L"");
}

// The table takes plain function pointers with no room for a label, so the key is a template
// argument and each label gets its own function.
template <const wchar_t* Key>
void onLabelled(gNotify* notify, const wchar_t* value) {
  if (CNotifyTask* task = taskOf(notify))
    task->postRow(i18n(Key), text(value));
}

// Named arrays, because a string literal cannot be a template argument.
constexpr wchar_t kInformation[] = L"action.sInfomation";
constexpr wchar_t kWarning[] = L"action.sWarning";
constexpr wchar_t kError[] = L"action.sError";

void onAction(gNotify* notify, const wchar_t* name, const wchar_t* value) {
  if (CNotifyTask* task = taskOf(notify))
    task->postRow(text(name), text(value));
}

void onProgress(gNotify* notify, const wchar_t* value) {
  if (CNotifyTask* task = taskOf(notify))
    task->showProgress(text(value));
}

// Reads the flag that the dialog's OnCancel sets. The operation stops only when the library asks
// here; without a dialog the answer is no.
bool onUserBreak(gNotify* notify) {
  CNotifyTask* task = taskOf(notify);
  return task && task->progressDialog && task->progressDialog->cancelRequested.load();
}

int onTaskDialog(gNotify* notify, gTaskDialog* description) {
  CNotifyTask* task = taskOf(notify);
  return task && description ? task->showTaskDialog(description) : 0;
}

}  // namespace

CNotifyTask::CNotifyTask() : gNotify{} {
  start = onStart;
  done = onPlain;
  cancel = onPlain;
  abort = onPlain;
  info = onLabelled<kInformation>;
  warning = onLabelled<kWarning>;
  error = onLabelled<kError>;
  action = onAction;
  progress = onProgress;
  isUsrbrk = onUserBreak;
  // Qualified because the method of the same name in CNotifyTask hides the table's slot.
  gNotify::showTaskDialog = onTaskDialog;
}

void CNotifyTask::prepareDialog(const std::wstring& title) {
  CDlgProgress* dialog = progressDialog;
  if (!dialog)
    return;
  ::SendMessageW(dialog->m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
  ::ShowWindow(::GetDlgItem(dialog->m_hWnd, CDlgProgress::kBarId), SW_HIDE);
  // A negative count makes OnPercent return at once and keeps OnRow from counting rows.
  dialog->expectedRows = -1;
  HWND list = ::GetDlgItem(dialog->m_hWnd, CDlgProgress::kListId);
  const std::wstring headings[2] = {zorcollab::resText(3132, L"操作"), zorcollab::resText(3137, L"文件")};
  const int widths[2] = {100, 500};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(headings[i].c_str());
    column.cx = widths[i];
    ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

void CNotifyTask::postRow(const std::wstring& first, const std::wstring& second) {
  if (!progressDialog)
    return;
  // A local is enough here: SendMessage returns after OnRow has read it. A posted message would
  // find it gone.
  std::vector<std::wstring> row{first, second};
  ::SendMessageW(progressDialog->m_hWnd, WM_PROGRESS_ROW, reinterpret_cast<WPARAM>(&row), 0);
}

void CNotifyTask::showProgress(const std::wstring& value) {
  if (progressDialog)
    ::SendMessageW(::GetDlgItem(progressDialog->m_hWnd, CDlgProgress::kStatusId), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(value.c_str()));
}

void CNotifyTask::setSucceeded() {
  if (progressDialog)
    progressDialog->succeeded = true;
}

// Questions are told apart by their id. With rememberAnswers on, a stored answer is returned
// without showing anything, and a new one is stored only when the user ticks the check box.
int CNotifyTask::showTaskDialog(gTaskDialog* description) {
  const std::wstring id = text(gTaskDialogId(description));
  if (rememberAnswers) {
    auto remembered = answers.find(id);
    if (remembered != answers.end())
      return remembered->second;
  }
  CTaskDialog dialog(text(gTaskDialogContent(description)).c_str(), text(gTaskDialogInstruction(description)).c_str(),
                     text(gTaskDialogTitle(description)).c_str(), 0, TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS);
  switch (gTaskDialogIcon(description)) {
    case gTaskIconInfo: dialog.SetMainIcon(TD_INFORMATION_ICON); break;
    case gTaskIconQuestion: dialog.SetMainIcon(IDI_QUESTION); break;
    case gTaskIconWarning: dialog.SetMainIcon(TD_WARNING_ICON); break;
    case gTaskIconError: dialog.SetMainIcon(TD_ERROR_ICON); break;
    default: dialog.SetMainIcon(MAKEINTRESOURCEW(100)); break;
  }
  if (rememberAnswers) {
    dialog.SetVerificationCheckboxText(
        zorcollab::resText(4072, L"当前操作过程中遇到此类型问题全部执行当前选择").c_str());
    dialog.SetVerificationCheckbox(false);
  }
  for (uint64_t i = 0; i < gTaskDialogButtonCount(description); ++i) {
    gTaskButton* button = gTaskDialogButtonAt(description, i);
    // Shifted by 100 to keep the library's ids clear of the standard ones: button 3 comes back as
    // 103 and is returned as 3, while closing the dialog gives IDCANCEL, which is 2.
    dialog.AddCommandControl(gTaskButtonId(button) + 100, text(gTaskButtonText(button)).c_str(), true);
  }
  HWND owner = progressDialog ? progressDialog->m_hWnd : qds_getmainhwnd();
  INT_PTR result = dialog.DoModal(owner);
  // Leaves before the answer is stored, so a dismissed question is asked again next time.
  if (result < 100)
    return 0;
  int chosen = static_cast<int>(result) - 100;
  if (rememberAnswers && dialog.GetVerificationCheckboxState())
    answers[id] = chosen;
  return chosen;
}
