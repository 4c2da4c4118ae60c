// The pop-up that shows a text its item cuts short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "mfc/Dc.h"
#include "util/TextTools.h"
#include "util/TipWnd.h"
#include "win/Gdi.h"
#include "win/PopupWindow.h"

namespace {

int widthIn(HDC dc, const std::wstring& text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

class TipWnd : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(tip.create(nullptr)); }

  RECT placed() const {
    RECT rect{};
    ::GetWindowRect(tip.m_hWnd, &rect);
    return rect;
  }

  // A text at least that many pixels wide in the pop-up's own context.
  std::wstring textWiderThan(int pixels) {
    CClientDC dc(&tip);
    std::wstring text;
    while (widthIn(dc.m_hDC, text) <= pixels)
      text += L"The quick brown fox ";
    return text;
  }

  CTipWnd tip;
};

TEST_F(TipWnd, ShowsOnlyATextWiderThanItsRoomWrappedAtTheMaximumWidth) {
  const std::wstring longText = textWiderThan(700);
  EXPECT_FALSE(tip.setTipText(L"fits", POINT{100, 200}, 400));
  EXPECT_FALSE(tip.IsWindowVisible());

  ASSERT_TRUE(tip.setTipText(longText, POINT{100, 200}, 400));
  EXPECT_TRUE(tip.IsWindowVisible());
  // Each line closes on the character that takes it to 345 pixels.
  CClientDC own(&tip);
  std::wstring joined;
  ASSERT_GE(tip.lines().size(), 3u);
  for (size_t i = 0; i + 1 < tip.lines().size(); ++i) {
    const std::wstring& line = tip.lines()[i];
    EXPECT_GE(widthIn(own.m_hDC, line), 345) << i;
    EXPECT_LT(widthIn(own.m_hDC, line.substr(0, line.size() - 1)), 345) << i;
  }
  for (const std::wstring& line : tip.lines())
    joined += line;
  EXPECT_EQ(joined, longText);

  // 12 pixels wider than the widest line in the status font, 6 taller than the lines.
  CClientDC dc(&tip);
  ::SelectObject(dc.m_hDC, tip.m_font.GetSafeHandle());
  int widest = 0;
  for (const std::wstring& line : tip.lines())
    widest = std::max(widest, widthIn(dc.m_hDC, line));
  const RECT rect = placed();
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 200);
  EXPECT_EQ(rect.right - rect.left, widest + 12);
  EXPECT_EQ(rect.bottom - rect.top, static_cast<int>(tip.lines().size()) * tip.lineHeight() + 6);
  EXPECT_EQ(qvwin::layeredAlpha(tip.m_hWnd), 255);

  // While shown, the same text in another case or a new text at the same
  // place changes nothing.
  EXPECT_FALSE(tip.setTipText(textWiderThan(500) + L"!", POINT{100, 200}, 10));
  std::wstring upper = longText;
  std::transform(upper.begin(), upper.end(), upper.begin(), towupper);
  EXPECT_FALSE(tip.setTipText(upper, POINT{5, 5}, 10));
  EXPECT_EQ(tip.text(), longText);
  EXPECT_EQ(placed().left, 100);

  // The pointer on the pop-up hides it.
  tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(TipWnd, StaysOnTheWorkAreaAndPaintsItsBandsBorderAndLines) {
  ASSERT_TRUE(tip.setTipText(textWiderThan(400), POINT{1900, 40}, 100));
  const RECT rect = placed();
  EXPECT_EQ(rect.right, ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(rect.top, 40);

  std::vector<COLORREF> bands;
  bool border = false;
  for (const qvwin::PaintOperation& operation : qvwin::paintedOperations(tip.m_hWnd)) {
    if (operation.name == L"FillRect")
      bands.push_back(operation.value);
    border = border || (operation.name == L"RoundRect" && operation.value == tip.textColour);
  }
  ASSERT_EQ(bands.size(), 15u);
  EXPECT_EQ(bands.front(), RGB(239, 230, 240));
  EXPECT_EQ(bands.back(), RGB(253, 253, 254));
  EXPECT_TRUE(border);

  const std::vector<qvwin::TextDraw> drawn = qvwin::paintedText(tip.m_hWnd);
  ASSERT_EQ(drawn.size(), tip.lines().size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].text, tip.lines()[i]);
    EXPECT_EQ(drawn[i].rect.left, 6);
    EXPECT_EQ(drawn[i].rect.top, 3 + static_cast<int>(i) * tip.lineHeight());
    EXPECT_EQ(drawn[i].color, tip.textColour);
  }

  // Rounded corners: the corner pixel is outside the window's region.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(tip.m_hWnd, region), 0);
  EXPECT_FALSE(::PtInRegion(region, 0, 0));
  EXPECT_TRUE(::PtInRegion(region, 2, 5));
  EXPECT_TRUE(::PtInRegion(region, (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2));
  ::DeleteObject(region);
}

}  // namespace
