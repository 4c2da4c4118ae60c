// A window object attached to a window handle. Attaching a window routes
// its messages through the object's message maps (the window is
// subclassed); what no map handles goes to the window's own procedure.
// Objects are found from handles only while attached (FromHandle gives
// null for a handle no object holds).
#pragma once
#include <string>

#include "mfc/MessageMap.h"
#include "win/Gdi.h"

class CDataExchange;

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
  virtual bool DestroyWindow();

  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  int GetDlgCtrlID() const;
  void SetWindowText(const wchar_t* text);
  std::wstring GetWindowText() const;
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
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  bool UpdateData(bool saveAndValidate = true);

  // The procedure of every subclassed window.
  static LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // True when a map handled the message.
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange*) {}
  // Called after the window has gone and the object is detached.
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled.
  LRESULT Default();

  void OnPaint() { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }

private:
  WNDPROC m_superProcedure = nullptr;
};
