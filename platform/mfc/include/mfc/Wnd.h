// A window object attached to a window handle. Attaching a window routes
// its messages through the object's message maps (the window is
// subclassed); what no map handles goes to the window's own procedure.
// Objects are found from handles only while attached (FromHandle gives
// null for a handle no object holds).
//
// Modal loops (RunModalLoop) pump the thread's messages, offering each to
// PreTranslateMessage of its window and of the windows above it first, as
// MFC's message pump does. When a loop has nothing left to do, the user
// acts (unless the window waits for work, HasPendingWork): a dialog's
// driver (mfc/DialogDriver.h) is called once; a loop still
// running after it (or without one) writes one line to the notices, sends
// Escape once, and then ends with IDCANCEL. So a loop never waits for a
// user who is not there.
#pragma once
#include <string>

#include "mfc/MessageMap.h"
#include "win/Gdi.h"

class CDataExchange;

// The kinds of OnCtlColor.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Sent to the window of a modal loop whenever its messages have run out
// (also after a driver's action, mfc/DialogDriver.h), for its idle work.
#define WM_KICKIDLE 0x036A

#define WF_MODALLOOP 0x0008
#define WF_CONTINUEMODAL 0x0010
#define MLF_NOIDLEMSG 0x0001

class QVMFC_API CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

public:
  CWnd() = default;
  // Destroys a window still attached.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND window);

  // Attaches without subclassing (the object sees no messages).
  bool Attach(HWND window);
  HWND Detach();
  // Attaches and routes the window's messages through the maps.
  bool SubclassWindow(HWND window);
  bool SubclassDlgItem(UINT id, CWnd* parent);
  // Creates the window subclassed by this object; rect is in the parent's
  // client coordinates, id the control id of a child.
  bool CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);
  bool Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual bool DestroyWindow();

  CWnd* GetDlgItem(int id) const;
  std::wstring GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const wchar_t* text);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  // The icon of the window's caption (WM_SETICON), kept for the record.
  HICON SetIcon(HICON icon, bool big);
  CWnd* GetParent() const;
  int GetDlgCtrlID() const;
  void SetWindowText(const wchar_t* text);
  std::wstring GetWindowText() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  bool ModifyStyle(DWORD remove, DWORD add);
  void SetFont(HFONT font, bool redraw = true);
  HFONT GetFont() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  // The mouse goes to this window while a button is held.
  CWnd* SetCapture();
  static CWnd* GetCapture();
  bool IsWindowEnabled() const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void CheckRadioButton(int first, int last, int check);
  void SetRedraw(bool redraw = true);
  void MoveWindow(int x, int y, int width, int height, bool repaint = true);
  void MoveWindow(const RECT* rect, bool repaint = true);
  bool SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  bool ShowWindow(int command);
  bool IsWindowVisible() const;
  bool EnableWindow(bool enable = true);
  void Invalidate(bool erase = true);
  void InvalidateRect(const RECT* rect, bool erase = true);
  void UpdateWindow();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* procedure = nullptr);
  bool KillTimer(UINT_PTR id);
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  bool UpdateData(bool saveAndValidate = true);

  // Runs the thread's messages until EndModalLoop; returns its result.
  int RunModalLoop(DWORD flags = 0);
  virtual bool ContinueModal();
  // True while work outside the user's hands (a worker thread) will still
  // send the window messages: an idle modal loop then waits for them
  // instead of turning to the user.
  virtual bool HasPendingWork() const { return false; }
  virtual void EndModalLoop(int result);
  // Offers the message to this window before it is dispatched; true when
  // the window took it.
  virtual bool PreTranslateMessage(MSG* message);
  // Offers the message to the window it is for and to those above it, up
  // to a top-level window; true when one took it.
  static bool WalkPreTranslateTree(MSG* message);
  // A notification this control sent its parent, offered back to it;
  // true when the control handled it (the parent then does not).
  virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The procedure of every subclassed window.
  static LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  // WF_MODALLOOP while RunModalLoop runs, WF_CONTINUEMODAL until it is to
  // end.
  UINT m_nFlags = 0;
  int m_nModalResult = 0;

protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // True when a map handled the message.
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange*) {}
  // May change how the window is made (its class, styles, place) before
  // CreateEx makes it.
  virtual bool PreCreateWindow(CREATESTRUCTW&) { return true; }
  // Called after the window has gone and the object is detached.
  virtual void PostNcDestroy() {}
  // Called as the object is attached, before it sees any message.
  virtual void PreSubclassWindow() {}
  // The reflected-message entries of this object's maps.
  bool ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The default processing of the message being handled.
  LRESULT Default();

  void OnPaint() { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnMButtonDown(UINT, CPoint) { Default(); }
  void OnMButtonUp(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  bool OnMouseWheel(UINT, short, CPoint) { return Default() != 0; }
  void OnSize(UINT, int, int) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  bool OnEraseBkgnd(HDC) { return Default() != 0; }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnDestroy() { Default(); }
  int OnCreate(CREATESTRUCTW*) { return static_cast<int>(Default()); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  bool OnSetCursor(CWnd*, UINT, UINT) { return Default() != 0; }
  void OnSysColorChange() { Default(); }
  HBRUSH OnCtlColor(class CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  void OnHScroll(UINT, int, CWnd*) { Default(); }
  void OnVScroll(UINT, int, CWnd*) { Default(); }
  void OnTimer(UINT_PTR) { Default(); }

private:
  WNDPROC m_superProcedure = nullptr;
};

namespace qvmfc {
// Sends WM_KICKIDLE to the window of the innermost modal loop running.
QVMFC_API void kickIdle();
}  // namespace qvmfc

// Stands for a window for the length of a call: its object when one holds
// it, else a temporary object attached to it (null for no window).
class QVMFC_API CTempWnd {
public:
  explicit CTempWnd(HWND window);
  ~CTempWnd();
  CTempWnd(const CTempWnd&) = delete;
  CTempWnd& operator=(const CTempWnd&) = delete;
  CWnd* get() const { return m_window; }

private:
  CWnd m_temporary;
  CWnd* m_window = nullptr;
};
