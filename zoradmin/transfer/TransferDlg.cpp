/*
 * Runs a derived dialog's Work on a worker thread while the dialog's own thread keeps handling
 * input. OnOK starts the thread, WorkerMain calls Work and then posts kWorkerDone, and
 * OnWorkerDone ends the run with Finished. The threads share m_state: cancel goes to the worker,
 * counter comes back and is shown by OnTimer.
 */
#include "transfer/TransferDlg.h"

#include "app/Texts.h"
#include "com/Automation.h"
#include "win/Handle.h"
#include "win/Message.h"
#include "win/Thread.h"
#include "zor/global.h"

namespace {

const UINT kWorkerDone = WM_APP + 43;
const UINT kProgressPeriod = 50;

std::wstring closeText() {
  return zoradmin::text(3136, L"关闭");
}

}  // namespace

BEGIN_MESSAGE_MAP(CTransferDlg, CBaseDialog)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_MESSAGE(kWorkerDone, OnWorkerDone)
END_MESSAGE_MAP()

CTransferDlg::CTransferDlg(UINT templateId, gAdminSession* session, UINT progressId, UINT timerId)
    : CBaseDialog(templateId), m_session(session), m_progressId(progressId), m_timerId(timerId) {}

CTransferDlg::~CTransferDlg() {
  if (m_worker) {
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
  }
}

bool CTransferDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_progress.SubclassDlgItem(m_progressId, this);
  m_progress.ShowWindow(SW_HIDE);
  // The button stays disabled until the derived dialog has something to work on and enables it.
  Enable(IDOK, false);
  return true;
}

void CTransferDlg::Enable(UINT id, bool on) {
  ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), on);
}

void CTransferDlg::SetProgressUpper(int upper) {
  m_upper = upper;
  m_progress.SetRange32(0, upper);
}

void CTransferDlg::OnOK() {
  if (m_running) {
    m_state.cancel = true;
    return;
  }
  // The caption serves as the state: once it reads as the close text, a click ends the dialog
  // instead of starting another run.
  if (GetDlgItemText(IDOK) == closeText()) {
    EndDialog(IDOK);
    return;
  }
  if (m_worker) {
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
    m_worker = nullptr;
  }
  // Set before the thread exists, so that a quick second click cancels instead of starting a
  // second worker.
  m_running = true;
  m_progress.ShowWindow(SW_SHOW);
  SetDlgItemText(IDOK, zoradmin::text(1122, L"取消").c_str());
  m_state.cancel = false;
  m_state.counter = 0;
  ::KillTimer(m_hWnd, m_timerId);
  ::SetTimer(m_hWnd, m_timerId, kProgressPeriod, nullptr);
  m_worker = CreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
  // Without a thread no done message will arrive, so the running state is undone here.
  if (!m_worker) {
    m_running = false;
    SetDlgItemText(IDOK, closeText().c_str());
  }
}

void CTransferDlg::OnCancel() {
  if (m_running) {
    m_state.cancel = true;
    return;
  }
  CBaseDialog::OnCancel();
}

DWORD CTransferDlg::WorkerMain(void* parameter) {
  auto* dialog = static_cast<CTransferDlg*>(parameter);
  CoInitialize(nullptr);
  gThreadInit();
  dialog->Work();
  gThreadCleanup();
  CoUninitialize();
  // The caption is sent, not posted, so the string stays alive until the dialog's thread has
  // copied it. That thread must therefore keep handling messages while the worker ends.
  const std::wstring close = closeText();
  ::SendMessageW(::GetDlgItem(dialog->m_hWnd, IDOK), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(close.c_str()));
  // The work counts as running until the dialog has taken the done message,
  // so whoever waits for it also sees the last count shown.
  ::PostMessageW(dialog->m_hWnd, kWorkerDone, 0, 0);
  return 0;
}

LRESULT CTransferDlg::OnTimer(WPARAM id, LPARAM) {
  if (id != m_timerId)
    return Default();
  if (m_running)
    m_progress.SetPos(m_state.counter);
  else
    ::KillTimer(m_hWnd, m_timerId);
  return 0;
}

LRESULT CTransferDlg::OnWorkerDone(WPARAM, LPARAM) {
  m_running = false;
  // The last count is shown whether or not a tick came after it.
  m_progress.SetPos(m_state.counter);
  Finished();
  return 0;
}

void CTransferDlg::OnDestroy() {
  ::KillTimer(m_hWnd, m_timerId);
  CBaseDialog::OnDestroy();
}
