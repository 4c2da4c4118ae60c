#include "tips/TextStatic.h"

BEGIN_MESSAGE_MAP(CQvCStatic, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CQvText::~CQvText() {
  if (style.font)
    DeleteObject(style.font);
}

void CQvCStatic::addText(const TextStyle& style) {
  texts.push_back(std::make_unique<CQvText>(m_hWnd, style, listener));
}

CSize CQvCStatic::measure(CDC& dc, const CQvText& piece, RECT& rect) {
  HGDIOBJ previous = dc.SelectObject(piece.style.font);
  dc.DrawText(piece.style.text, &rect, piece.style.format | DT_CALCRECT);
  dc.SelectObject(previous);
  return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

// The pieces are measured twice, each in the rectangle the measure before
// left behind: once for the height of the block, which is then centred
// vertically, and once to place them. A piece on a new line starts 10
// pixels from the left and 6 below the line before; the next piece on a
// line starts 6 pixels after the text before.
void CQvCStatic::layout(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  RECT measuring = client;
  int height = 0;
  for (const auto& piece : texts) {
    int h = measure(dc, *piece, measuring).cy;
    height = piece->style.newLine ? height + 6 + h : h;
  }
  measuring = client;
  int top = (client.bottom - height) / 2;
  int bottom = top + height;
  int x = client.left + 10;
  int carry = 0;
  for (const auto& piece : texts) {
    CSize size = measure(dc, *piece, measuring);
    TextStyle& style = piece->style;
    int left;
    if (!style.newLine) {
      left = x + carry;
      style.drawRect = RECT{left, top, left + size.cx + 6, top + size.cy};
      x = client.left;
      carry = left + size.cx + 6;
    } else {
      top = bottom + 6;
      left = client.left + 10;
      style.drawRect = RECT{left, top, client.right, top + size.cy};
      x = left;
    }
    bottom = top + size.cy;
    style.hitRect = RECT{origin.left + left, origin.top + top, origin.left + left + size.cx, origin.top + bottom};
  }
}

void CQvCStatic::OnPaint() {
  CPaintDC dc(this);
  if (m_needsLayout) {
    m_needsLayout = false;
    layout(dc);
  }
  for (const auto& piece : texts) {
    const TextStyle& style = piece->style;
    HGDIOBJ previous = dc.SelectObject(style.font);
    dc.SetTextColor(style.hovered == 1 ? style.hoverColor : style.normalColor);
    dc.SetBkMode(TRANSPARENT);
    RECT rect = style.drawRect;
    dc.DrawText(style.text, &rect, style.format);
    dc.SelectObject(previous);
  }
}

void CQvCStatic::onMouseMove(CPoint point) {
  for (const auto& piece : texts) {
    TextStyle& style = piece->style;
    bool inside = CRect(style.hitRect).PtInRect(point);
    if (inside && !style.link.empty()) {
      style.hovered = 1;
      InvalidateRect(&style.drawRect, true);
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    } else if (!inside) {
      style.hovered = 0;
      InvalidateRect(&style.drawRect, true);
    }
  }
}

void CQvCStatic::onClick(CPoint point) {
  for (const auto& piece : texts)
    if (CRect(piece->style.hitRect).PtInRect(point) && piece->listener && !piece->style.link.empty())
      piece->listener->onTextAction(L"OpenUrl", piece->style.link);
}
