#include "mfc/Wnd.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

struct HandleMap {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> windows;
};

HandleMap& handleMap() {
  static auto* instance = new HandleMap;
  return *instance;
}

// The message each thread is handling, for Default().
thread_local MSG t_current{};

}  // namespace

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
  m_superProcedure = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
  return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

bool CWnd::DestroyWindow() {
  return m_hWnd && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = FromHandle(window);
  if (!object)
    return ::DefWindowProcW(window, message, wParam, lParam);
  MSG outer = t_current;
  t_current = MSG{window, message, wParam, lParam, 0, {0, 0}};
  LRESULT result;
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

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    *result = 0;
    return OnCommand(wParam, lParam);
  }
  const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
  if (!entry)
    return false;
  *result = entry->pfn(this, wParam, lParam);
  return true;
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM) {
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_superProcedure, m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}

CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}

int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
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

bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetWindowRect(RECT* rect) const {
  ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
  ::GetClientRect(m_hWnd, rect);
}

bool CWnd::ShowWindow(int command) {
  return ::ShowWindow(m_hWnd, command);
}

bool CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}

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

bool CWnd::UpdateData(bool saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return true;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  if (!control.m_hWnd)
    control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}
