// A small pop-up showing the whole of a text that its item cuts short:
// shown only when the text is wider than the room it had, wrapped into
// lines of at most maxWidth pixels, kept on the work area, and hidden as
// soon as the mouse moves onto it.
#pragma once
#include <string>
#include <vector>

#include "mfc/GdiObjects.h"
#include "mfc/Wnd.h"

// A pop-up in the system's status font that makes itself a fully opaque
// layered window.
class CDynWndEx : public CWnd {
  DECLARE_DYNAMIC(CDynWndEx)

public:
  // Makes the layered window fully opaque once; later calls do nothing.
  void makeOpaque();

  CFont m_font;
  // -1 until the layered attributes are set (and after destruction), 0 once set.
  int m_layered = -1;
  bool m_topmost = false;

protected:
  int OnCreate(CREATESTRUCTW* create);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

class CTipWnd : public CDynWndEx {
  DECLARE_DYNAMIC(CTipWnd)

public:
  CTipWnd();
  ~CTipWnd() override;

  // Makes the pop-up window over its owner (hidden, no size yet).
  bool create(CWnd* owner);
  // Shows the text at the screen position when it is wider than fitWidth,
  // else hides the pop-up; true when it was shown with the new text. While
  // shown, the same text (case ignored) or the same position changes nothing.
  bool setTipText(const std::wstring& text, POINT position, int fitWidth);

  COLORREF backgroundColour = 0xF0E6EF;
  COLORREF textColour = 0x646464;
  int maxWidth = 345;

  const std::wstring& text() const { return m_text; }
  const std::vector<std::wstring>& lines() const { return m_lines; }
  int lineHeight() const { return m_lineHeight; }

protected:
  void OnSize(UINT type, int width, int height);
  bool OnEraseBkgnd(HDC) { return true; }
  void OnPaint();
  void OnMouseMove(UINT flags, CPoint point);

private:
  void wrap();
  void show();

  int m_fitWidth = 0;
  std::wstring m_text;
  POINT m_position{0, 0};
  int m_lineHeight = 10;
  std::vector<std::wstring> m_lines;

  DECLARE_MESSAGE_MAP()
};
