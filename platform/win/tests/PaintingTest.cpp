// Regions and stretched copies between memory device contexts.
#include <gtest/gtest.h>

#include "win/Gdi.h"

namespace {

TEST(Regions, HoldTheirPointsAlsoWhenCombined) {
  HRGN rect = CreateRectRgn(0, 0, 10, 10);
  HRGN disc = CreateEllipticRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so an empty one is made first to receive the
  // result.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(CombineRgn(both, rect, disc, RGN_AND), COMPLEXREGION);
  HRGN rectOnly = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(CombineRgn(rectOnly, rect, disc, RGN_DIFF), COMPLEXREGION);
  // The right edge is exclusive: x = 10 is outside the rectangle but inside the disc. Point 5,0 is
  // a corner of the disc's bounding box, which the ellipse does not reach.
  struct Case {
    HRGN region;
    int x, y;
    bool inside;
  } cases[] = {
      {rect, 0, 0, true},      {rect, 9, 9, true},      {rect, 10, 5, false},   {disc, 10, 5, true},
      {disc, 5, 0, false},     {both, 9, 5, true},      {both, 2, 5, false},    {both, 12, 5, false},
      {rectOnly, 2, 5, true},  {rectOnly, 9, 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PtInRegion(c.region, c.x, c.y) != FALSE, c.inside) << c.x << "," << c.y;
  // The combination keeps its shape when its parts go.
  DeleteObject(rect);
  DeleteObject(disc);
  EXPECT_TRUE(PtInRegion(both, 9, 5));
  // The source region was deleted above, so the copy fails with 0.
  EXPECT_EQ(CombineRgn(both, rect, nullptr, RGN_COPY), 0);
  DeleteObject(both);
  DeleteObject(rectOnly);
  EXPECT_FALSE(PtInRegion(both, 9, 5));
}

TEST(StretchBlt, ScalesTheSourceToTheTarget) {
  HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
  HBITMAP small = CreateCompatibleBitmap(nullptr, 2, 2), large = CreateCompatibleBitmap(nullptr, 4, 6);
  SelectObject(source, small);
  SelectObject(target, large);
  SetPixel(source, 1, 0, RGB(255, 0, 0));
  SetPixel(source, 0, 1, RGB(0, 0, 255));
  // Each source pixel covers 2 by 3 target pixels: target 3,2 reads source 3/2, 2/3 = 1,0, which
  // is red, and 1,3 reads 0,1, which is blue.
  ASSERT_TRUE(StretchBlt(target, 0, 0, 4, 6, source, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(target, 3, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(target, 2, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(target, 1, 3), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(target, 3, 5), RGB(0, 0, 0));
  // A source without width cannot be scaled.
  EXPECT_FALSE(StretchBlt(target, 0, 0, 4, 6, source, 0, 0, 0, 2, SRCCOPY));
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  // The contexts go first, since a bitmap should not be deleted while it is selected into one.
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(small);
  DeleteObject(large);
}

}  // namespace
