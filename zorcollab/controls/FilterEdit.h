// A search box: a search icon at its left, a clear button at its right
// while it holds text, and a grey cue text while it is empty and not
// focused. Clearing it with the button tells the owner (message 1630).
#pragma once
#include <string>

#include "mfc/Controls.h"

#define WM_FILTER_CLEARED (WM_USER + 606)

class CFilterEdit : public CEdit {
public:
  enum : UINT { kSearchIcon = 5192, kClearIcon = 5193, kClearIconPressed = 5194 };

  CFilterEdit();
  ~CFilterEdit() override;

  // Loads the three icons from the current resource module at the
  // screen's scale and lays the box out.
  void loadIcons();

  std::wstring cueText;
  HICON searchIcon = nullptr, clearIcon = nullptr, clearIconPressed = nullptr;
  SIZE searchIconSize{0, 0}, clearIconSize{0, 0};
  RECT textRect{}, clearRect{}, searchRect{};
  bool clearPressed = false;
  COLORREF backgroundColour;

protected:
  void PreSubclassWindow() override;
  void layOut();
  bool OnEraseBkgnd(HDC dc);
  void OnPaint();
  bool OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSize(UINT type, int width, int height);
  void OnSysColorChange();
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
  bool onStateChanged();

  DECLARE_MESSAGE_MAP()
};

#define WM_LINK_CLICKED (WM_USER + 607)

// A text that behaves like a link: underlined while the pointer rests on
// it; a click tells the owner (message 1631).
class CHyperLink : public CStatic {
public:
  std::wstring linkText;
  bool hovered = false;

protected:
  void PreSubclassWindow() override;
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  bool OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnPaint();
  void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()
};
