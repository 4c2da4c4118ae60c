/*
 * Ties C++ objects to window handles and routes window messages to them. Attach enters the pair in
 * a process-wide map, and SubclassWindow also installs AfxWndProc, which finds the object again
 * and passes each message through WindowProc and OnWndMsg to a message map entry, or else to the
 * window's earlier procedure. Detach undoes both steps, at WM_NCDESTROY or from the destructor.
 * RunModalLoop pumps the thread's messages and, once nothing is left to do, lets a dialog driver
 * act as the user.
 */
#include "mfc/Wnd.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// A handle has at most one object. The lock covers the map only, not the lifetime of an object
// that a lookup returns.
struct HandleMap {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> windows;
};

HandleMap& handleMap() {
  // The map is never freed, so window objects destroyed during static destruction can still detach
  // from it.
  static auto* instance = new HandleMap;
  return *instance;
}

// The message each thread is handling, for Default().
thread_local MSG t_current{};

}  // namespace

// Derived parts are already gone here, so messages sent during this destruction reach only CWnd's
// own virtual methods. A subclassed window detaches itself at WM_NCDESTROY, which makes the final
// Detach a no-op; it matters for windows that were only attached or no longer exist.
CWnd::~CWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
  Detach();
}

CWnd* CWnd::FromHandle(HWND window) {
  HandleMap& map = handleMap();
  std::lock_guard<std::mutex> guard(map.lock);
  auto it = map.windows.find(window);
  return it == map.windows.end() ? nullptr : it->second;
}

// Fails when this object already has a window, the handle is not a live window, or another object
// holds the handle; m_hWnd then stays as it was. Messages are not redirected: that takes
// SubclassWindow.
bool CWnd::Attach(HWND window) {
  if (m_hWnd || !::IsWindow(window))
    return false;
  HandleMap& map = handleMap();
  std::lock_guard<std::mutex> guard(map.lock);
  if (!map.windows.emplace(window, this).second)
    return false;
  m_hWnd = window;
  return true;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (!window)
    return nullptr;
  // m_superProcedure is null for a window that was only attached, so its procedure is left alone.
  if (m_superProcedure && ::IsWindow(window))
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProcedure));
  m_superProcedure = nullptr;
  {
    HandleMap& map = handleMap();
    std::lock_guard<std::mutex> guard(map.lock);
    map.windows.erase(window);
  }
  m_hWnd = nullptr;
  return window;
}

bool CWnd::SubclassWindow(HWND window) {
  if (!Attach(window))
    return false;
  // Runs with m_hWnd set but before AfxWndProc is installed, so messages sent from an override
  // still go to the old procedure.
  PreSubclassWindow();
  m_superProcedure = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
  return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A missing control gives a null handle, which Attach refuses.
  return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

bool CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
  if (m_hWnd)
    return false;
  CREATESTRUCTW cs{};
  cs.lpszClass = className ? className : L"AfxWnd";
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.dwExStyle = exStyle;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  // For a child window the menu slot carries the control id; for other windows the id is dropped.
  cs.hMenu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr;
  // An override may change cs in place, and the creation below uses the changed values; returning
  // false cancels it.
  if (!PreCreateWindow(cs))
    return false;
  // The object takes the window before WM_CREATE, as MFC's creation hook
  // does, so that its maps see the creation.
  qvwin::hookNextWindowCreate([](HWND made, void* object) { static_cast<CWnd*>(object)->SubclassWindow(made); },
                              this);
  HWND window = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, nullptr);
  // Cleared in case no window was made, so that a later, unrelated creation is not bound to this
  // object.
  qvwin::hookNextWindowCreate(nullptr, nullptr);
  if (!window)
    return false;
  // Normally the hook has already attached the window. If neither the hook nor this second try
  // succeeds, the window is destroyed rather than left without an object.
  if (m_hWnd != window && !SubclassWindow(window)) {
    ::DestroyWindow(window);
    return false;
  }
  return true;
}

bool CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style, rect, parent, id);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void* procedure) {
  return ::SetTimer(m_hWnd, id, elapse, procedure);
}

bool CWnd::KillTimer(UINT_PTR id) {
  return ::KillTimer(m_hWnd, id) != 0;
}

bool CWnd::DestroyWindow() {
  return m_hWnd && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = FromHandle(window);
  if (!object)
    return ::DefWindowProcW(window, message, wParam, lParam);
  // Handlers can send further messages, so the outer one is saved and put back. A WM_PAINT handler
  // that sends WM_SETFONT and then calls Default() still passes on WM_PAINT.
  MSG outer = t_current;
  t_current = MSG{window, message, wParam, lParam, 0, {0, 0}};
  LRESULT result;
  // The last message bypasses WindowProc and the message maps. The order matters: DefWindowProc
  // needs the handle and procedure that Detach clears, and PostNcDestroy comes last because an
  // override may delete the object, which is not touched afterwards.
  if (message == WM_NCDESTROY) {
    result = object->DefWindowProc(message, wParam, lParam);
    object->Detach();
    object->PostNcDestroy();
  } else {
    result = object->WindowProc(message, wParam, lParam);
  }
  t_current = outer;
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result))
    result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Returns false when nobody took the message, which makes WindowProc call DefWindowProc.
// Notifications from a control are offered to the control's own object first, and reach this
// window's map only if it declines.
bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    *result = 0;
    return OnCommand(wParam, lParam);
  }
  if (message == WM_DRAWITEM || message == WM_HSCROLL || message == WM_VSCROLL) {
    // lParam is null for a window's own scroll bars, so those messages go straight to the map. The
    // check against this keeps a window from reflecting a message to itself.
    HWND control = message == WM_DRAWITEM ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem
                                          : reinterpret_cast<HWND>(lParam);
    CWnd* child = control ? FromHandle(control) : nullptr;
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result))
      return true;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* child = header ? FromHandle(header->hwndFrom) : nullptr;
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result))
      return true;
    // Notifications are matched by code and control id, other messages by their number alone.
    const AFX_MSGMAP_ENTRY* entry = header ? FindEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom)) : nullptr;
    if (!entry)
      return false;
    *result = entry->pfn(this, wParam, lParam);
    return true;
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
  if (!entry)
    return false;
  *result = entry->pfn(this, wParam, lParam);
  return true;
}

// lParam is null for menu and accelerator commands, which therefore skip reflection. The low word
// of wParam is the id and the high word the code: 0x01000064 is id 100 with code 256.
bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* control = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
  LRESULT ignored = 0;
  if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored))
    return true;
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Reflected entries sit in the control's own map at WM_REFLECT_BASE plus the message, apart from
// its entries for the plain message. Commands and notifications are also matched by their code,
// the rest by code 0. An nID of 1 marks the _EX kind: if its handler returns 0, this returns false
// and the parent's map is tried next.
bool CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = message == WM_COMMAND ? HIWORD(wParam)
              : message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code
                                     : 0;
  const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_REFLECT_BASE + message, code, 0);
  if (!entry)
    return false;
  LRESULT handled = entry->pfn(this, wParam, lParam);
  // A reflected notification of the _EX kind reaches the parent too unless
  // the control says it took it; a notification's own result is then lost,
  // as in MFC, so the _EX kind serves notifications whose result is unused.
  if ((message == WM_NOTIFY || message == WM_COMMAND) && entry->nID == 1)
    return handled != 0;
  if (result)
    *result = handled;
  return true;
}

// Needs the procedure saved by SubclassWindow, so it must not be called after Detach has cleared
// it.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_superProcedure, m_hWnd, message, wParam, lParam);
}

// Passes on the parameters as they arrived, even if the handler has changed its own copies.
LRESULT CWnd::Default() {
  return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}

std::wstring CWnd::GetDlgItemText(int id) const {
  HWND control = ::GetDlgItem(m_hWnd, id);
  // One more than the length leaves room for the terminator. A missing control has length 0 and
  // yields an empty string.
  std::vector<wchar_t> buffer(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1);
  ::GetWindowTextW(control, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void CWnd::SetDlgItemText(int id, const wchar_t* text) {
  ::SetWindowTextW(::GetDlgItem(m_hWnd, id), text);
}

void CWnd::CheckDlgButton(int id, UINT check) {
  ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  return ::IsDlgButtonChecked(m_hWnd, id);
}

HICON CWnd::SetIcon(HICON icon, bool big) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}

int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
}

DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

// Returns whether the style changed. Bits named in both arguments end up set: style 5 with remove
// 1 and add 2 becomes 6.
bool CWnd::ModifyStyle(DWORD remove, DWORD add) {
  DWORD style = GetStyle();
  DWORD changed = (style & ~remove) | add;
  if (changed == style)
    return false;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, changed);
  return true;
}

void CWnd::SetFont(HFONT font, bool redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  if (redraw)
    Invalidate();
}

HFONT CWnd::GetFont() const {
  return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
}

CWnd* CWnd::SetFocus() {
  // Returns the object of the window that had the focus before, or null if that window has no
  // object.
  return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture() {
  return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
  return FromHandle(::GetCapture());
}

bool CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}

void CWnd::ScreenToClient(POINT* point) const {
  ::ScreenToClient(m_hWnd, point);
}

// Relies on RECT being laid out as two consecutive points, left with top and right with bottom.
void CWnd::ScreenToClient(RECT* rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ClientToScreen(POINT* point) const {
  ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(RECT* rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  ::CheckRadioButton(m_hWnd, first, last, check);
}

void CWnd::SetRedraw(bool redraw) {
  SendMessage(WM_SETREDRAW, redraw);
}

void CWnd::SetWindowText(const wchar_t* text) {
  ::SetWindowTextW(m_hWnd, text);
}

std::wstring CWnd::GetWindowText() const {
  std::vector<wchar_t> buffer(static_cast<size_t>(::GetWindowTextLengthW(m_hWnd)) + 1);
  ::GetWindowTextW(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, bool repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// A null insertAfter is the same as HWND_TOP; SWP_NOZORDER in flags keeps the present order.
bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetWindowRect(RECT* rect) const {
  ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
  ::GetClientRect(m_hWnd, rect);
}

// The result tells whether the window was visible before, not whether the call succeeded.
bool CWnd::ShowWindow(int command) {
  return ::ShowWindow(m_hWnd, command);
}

bool CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}

// The result tells whether the window was disabled before the call.
bool CWnd::EnableWindow(bool enable) {
  return ::EnableWindow(m_hWnd, enable);
}

void CWnd::Invalidate(bool erase) {
  ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, bool erase) {
  ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

namespace {
// The windows whose modal loops run on this thread, innermost last.
thread_local std::vector<HWND> t_modalWindows;
}  // namespace

namespace qvmfc {
// Gives the innermost modal window on this thread a round of idle work, and does nothing when no
// modal loop is running.
void kickIdle() {
  if (!t_modalWindows.empty() && ::IsWindow(t_modalWindows.back()))
    ::SendMessageW(t_modalWindows.back(), WM_KICKIDLE, 0, 0);
}
}  // namespace qvmfc

// Runs until EndModalLoop clears WF_CONTINUEMODAL, then returns its result. When the queue is
// empty and no work is pending, an idle turn follows: turn 0 calls the driver, turn 1 issues a
// notice and presses Escape, and turn 2 ends the loop with IDCANCEL. idleTurns is not reset by
// later messages, so a dialog that stays open gets three idle turns at most.
int CWnd::RunModalLoop(DWORD) {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  int idleTurns = 0;
  bool driven = false;
  t_modalWindows.push_back(m_hWnd);
  // Pops the entry on every way out, exceptions included, so that kickIdle does not address a loop
  // that has ended.
  struct Leave {
    ~Leave() { t_modalWindows.pop_back(); }
  } leave;
  while (ContinueModal()) {
    MSG message;
    if (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        // The quit message was posted again just above so that an outer loop on this thread ends
        // too; this loop returns -1.
        EndModalLoop(-1);
        break;
      }
      if (!WalkPreTranslateTree(&message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      continue;
    }
    // Work on its way (a worker thread's messages): wait for it.
    if (HasPendingWork()) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
      continue;
    }
    // Nothing left to do: the window's idle work, then the user's turn.
    ::SendMessageW(m_hWnd, WM_KICKIDLE, 0, idleTurns);
    // The idle work may itself have ended the loop, and then the driver must not run.
    if (!ContinueModal())
      break;
    switch (idleTurns++) {
      case 0:
        // Messages the driver posts are handled before the next idle turn; driven is kept for the
        // wording of that turn's notice.
        driven = qvmfc::driveModalLoop(*this);
        break;
      case 1:
        qvmfc::notice(qvmfc::abandonedLoopNotice(*this, driven));
        qvmfc::pressKeyIn(*this, VK_ESCAPE);
        break;
      default:
        EndModalLoop(IDCANCEL);
        break;
    }
  }
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

bool CWnd::ContinueModal() {
  return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Only records the result and clears the flag; the loop stops when it next checks ContinueModal.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  m_nFlags &= ~WF_CONTINUEMODAL;
}

bool CWnd::PreTranslateMessage(MSG*) {
  return false;
}

// Asks the message's window and then its parents, up to and including the first that is not a
// child window. Stopping there matters because GetParent returns the owner of a popup, which
// should not see the popup's keys. True means the message is consumed and must not be dispatched.
bool CWnd::WalkPreTranslateTree(MSG* message) {
  for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
    CWnd* object = FromHandle(window);
    if (object && object->PreTranslateMessage(message))
      return true;
    if (!(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
      break;
  }
  return false;
}

// The exchange steps report failure through m_failed, since DoDataExchange returns nothing.
bool CWnd::UpdateData(bool saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return !exchange.m_failed;
}

// Binds the control on the first exchange only; later ones find m_hWnd set and leave it alone.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  if (!control.m_hWnd)
    control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

// Prefers the object already mapped to the handle. Otherwise the temporary one is attached without
// subclassing, so it receives no messages; a null or dead handle leaves m_window null.
CTempWnd::CTempWnd(HWND window) {
  m_window = CWnd::FromHandle(window);
  if (!m_window && window && m_temporary.Attach(window))
    m_window = &m_temporary;
}

// Must let go before m_temporary is destroyed, because the CWnd destructor would destroy a window
// that is still attached.
CTempWnd::~CTempWnd() {
  m_temporary.Detach();
}
