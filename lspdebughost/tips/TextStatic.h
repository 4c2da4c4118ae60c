// A static control that lays out pieces of text, each with its own font
// and colours, and turns pieces that carry a link into hyperlinks: over
// one the cursor is a hand and the piece takes its hover colour, and a
// click reports the link to the listener.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mfc/Controls.h"
#include "mfc/Dc.h"

struct TextStyle {
  BYTE hovered = 0;
  BYTE newLine = 0;  // the piece begins a new line
  UINT format = DT_VCENTER | DT_WORDBREAK;
  HFONT font = nullptr;  // owned by the piece once made
  RECT hitRect{};        // in the parent dialog's client coordinates
  RECT drawRect{};       // in the control's client coordinates
  COLORREF normalColor = 0;
  COLORREF hoverColor = 0;
  std::wstring link;
  std::wstring text;
};

class CQvTextListenerForStatic {
public:
  virtual void onTextAction(const std::wstring& action, const std::wstring& value) = 0;

protected:
  ~CQvTextListenerForStatic() = default;
};

class CQvText {
public:
  CQvText(HWND owner, const TextStyle& style, CQvTextListenerForStatic* listener)
      : owner(owner), style(style), listener(listener) {}
  virtual ~CQvText();
  CQvText(const CQvText&) = delete;
  CQvText& operator=(const CQvText&) = delete;

  HWND owner;
  TextStyle style;
  CQvTextListenerForStatic* listener;
};

class CQvCStatic : public CStatic {
public:
  void addText(const TextStyle& style);
  void setListener(CQvTextListenerForStatic* textListener) { listener = textListener; }
  void setOrigin(const RECT& rect) { origin = rect; }
  bool needsLayout() const { return m_needsLayout; }
  const std::vector<std::unique_ptr<CQvText>>& pieces() const { return texts; }

  // The point in the parent dialog's client coordinates.
  void onMouseMove(CPoint point);
  void onClick(CPoint point);

protected:
  void OnPaint();

private:
  void layout(CDC& dc);
  // Measures the piece in the rectangle (which keeps the measurement).
  CSize measure(CDC& dc, const CQvText& piece, RECT& rect);

  bool m_needsLayout = true;
  RECT origin{};
  std::vector<std::unique_ptr<CQvText>> texts;
  CQvTextListenerForStatic* listener = nullptr;

  DECLARE_MESSAGE_MAP()
};
