/*
 * Shows a text in a pop-up when the room it had was too narrow for it. setTipText measures the
 * text, then passes a wide one through wrap, which fills m_lines, and show, which sizes and places
 * the window; OnPaint draws from m_lines and from the m_lineHeight that show worked out. The
 * window must exist before any text is set: creating it runs OnCreate, which makes the font that
 * show and OnPaint select.
 */
#include "util/TipWnd.h"

#include <algorithm>

#include "mfc/Dc.h"
#include "mfc/MessageMap.h"
#include "oda/OdString.h"
#include "util/TextTools.h"
#include "win/Error.h"
#include "win/PopupWindow.h"

IMPLEMENT_DYNAMIC(CDynWndEx, CWnd)
IMPLEMENT_DYNAMIC(CTipWnd, CDynWndEx)

BEGIN_MESSAGE_MAP(CDynWndEx, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTipWnd, CDynWndEx)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kTipClass[] = L"QvTableTipWnd";
// DT_VCENTER | DT_WORDBREAK | DT_EXTERNALLEADING | DT_NOPREFIX | DT_EDITCONTROL
constexpr UINT kLineFormat = 0x2A14;
constexpr int kBands = 15;

int widthOf(CDC& dc, const std::wstring& text) { return TableCmdUtil::getTextWidth(&dc, OdString(text.c_str())); }

}  // namespace

int CDynWndEx::OnCreate(CREATESTRUCTW* create) {
  if (CWnd::OnCreate(create) == -1)
    return -1;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Stays zeroed until one of the two sources fills it: the status font, or the stock system font
  // when the metrics can't be read.
  LOGFONTW font{};
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font = metrics.lfStatusFont;
  else
    ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
  m_font.CreateFontIndirect(&font);
  SetFont(m_font, true);
  makeOpaque();
  ::UpdateWindow(m_hWnd);
  return 0;
}

void CDynWndEx::OnDestroy() {
  CWnd::OnDestroy();
  // A window created later on the same object needs its attributes set anew; with 0 left here,
  // makeOpaque would return early and the layered window would stay invisible.
  m_layered = -1;
}

void CDynWndEx::makeOpaque() {
  if (m_layered == 0)
    return;
  m_layered = 0;
  ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
}

CTipWnd::CTipWnd() { m_topmost = true; }

CTipWnd::~CTipWnd() {
  if (m_hWnd)
    DestroyWindow();
}

bool CTipWnd::create(CWnd* owner) {
  WNDCLASSW tipClass{};
  // The gradient and border depend on the client size, so a change of width or height must repaint
  // the whole window.
  tipClass.style = CS_HREDRAW | CS_VREDRAW;
  tipClass.lpfnWndProc = DefWindowProcW;
  tipClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  tipClass.lpszClassName = kTipClass;
  // Registered by the first pop-up; the others find it there.
  ::RegisterClassW(&tipClass);
  return CreateEx(WS_EX_LAYERED, kTipClass, L"", WS_POPUP | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, owner, 0);
}

bool CTipWnd::setTipText(const std::wstring& text, POINT position, int fitWidth) {
  // Compared with m_position as show left it, which may be further left than the point passed in.
  // A hidden pop-up skips this test, so the same text can come up again.
  if (IsWindowVisible() &&
      (OdString(text.c_str()).iCompare(m_text.c_str()) == 0 || (position.x == m_position.x && position.y == m_position.y)))
    return false;
  m_text = text;
  m_position = position;
  m_fitWidth = fitWidth;
  {
    // Measured in the window's own context, without the status font.
    CClientDC dc(this);
    // An exact fit counts as fitting: with fitWidth 100, a text of 100 pixels hides the pop-up and
    // one of 101 shows it.
    if (widthOf(dc, m_text) <= m_fitWidth) {
      ShowWindow(SW_HIDE);
      return false;
    }
  }
  wrap();
  show();
  return true;
}

// A line closes on the character that takes it to maxWidth.
void CTipWnd::wrap() {
  m_lines.clear();
  CClientDC dc(this);
  std::wstring line;
  // With maxWidth 345, a line at 340 stays open; a character that brings it to 347 is kept on it
  // and closes it. Breaks fall between characters, not words.
  for (wchar_t character : m_text) {
    line += character;
    if (widthOf(dc, line) >= maxWidth) {
      m_lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty())
    m_lines.push_back(line);
}

void CTipWnd::show() {
  int widest = 0;
  {
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(&m_font);
    for (const std::wstring& line : m_lines) {
      SIZE size{};
      ::GetTextExtentPoint32W(dc.m_hDC, line.c_str(), static_cast<int>(line.size()), &size);
      // Only grows, from 10 upwards, and carries over from one tip to the next.
      m_lineHeight = std::max<int>(m_lineHeight, size.cy);
      widest = std::max<int>(widest, size.cx);
    }
    dc.SelectObject(old);
  }
  // Six pixels on each side; OnPaint starts its text at the same inset.
  const int width = widest + 12;
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // On a work area from 0 to 1920, a tip 200 wide at x 1800 moves to 1720.
  if (m_position.x + width > work.right - work.left)
    m_position.x = work.right - work.left - width;
  makeOpaque();
  ::UpdateWindow(m_hWnd);
  ::SetWindowPos(m_hWnd, m_topmost ? HWND_TOPMOST : HWND_TOP, m_position.x, m_position.y, width,
                 static_cast<int>(m_lines.size()) * m_lineHeight + 6, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The system owns the region once it is set, so it is not deleted here.
void CTipWnd::OnSize(UINT type, int width, int height) {
  ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, width, height, 5, 5), TRUE);
  CWnd::OnSize(type, width, height);
}

void CTipWnd::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  // A gradient of bands from a pale lilac at the bottom to near white.
  const double band = (client.bottom - client.top) / static_cast<double>(kBands);
  // At height 30 a band is 2 pixels: band 0 covers 28 to 30 in RGB(239, 230, 240), band 14 covers
  // 0 to 2 in RGB(253, 253, 254). Truncated edges may overlap but leave no gap.
  for (int i = 0; i < kBands; ++i) {
    const int bottom = static_cast<int>(client.bottom - i * band);
    const RECT rect{client.left, static_cast<int>(bottom - band), client.right, bottom};
    dc.FillSolidRect(&rect, RGB((i + 239) % 255, static_cast<int>(i * 5 / 3.0 + 230) % 255, (i + 240) % 255));
  }
  CPen border;
  border.CreatePen(PS_SOLID, 1, textColour);
  HGDIOBJ oldPen = dc.SelectObject(&border);
  // Without the empty brush, RoundRect would fill its inside and cover the gradient.
  HGDIOBJ oldBrush = dc.SelectObject(::GetStockObject(NULL_BRUSH));
  ::RoundRect(dc.m_hDC, 0, 0, client.right - 1, client.bottom - 1, 5, 5);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);

  HGDIOBJ oldFont = dc.SelectObject(&m_font);
  dc.SetTextColor(textColour);
  dc.SetBkMode(TRANSPARENT);
  // The 3 pixels above the text, with 3 below, are the 6 that show adds to the height.
  RECT line{client.left + 6, client.top + 3, client.right, client.top + 3 + m_lineHeight};
  for (const std::wstring& text : m_lines) {
    RECT drawn = line;
    dc.DrawText(text, &drawn, kLineFormat);
    line.top += m_lineHeight;
    line.bottom += m_lineHeight;
  }
  dc.SelectObject(oldFont);
}

void CTipWnd::OnMouseMove(UINT flags, CPoint point) {
  ShowWindow(SW_HIDE);
  CWnd::OnMouseMove(flags, point);
}
