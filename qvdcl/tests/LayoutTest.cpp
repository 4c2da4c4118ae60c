/*
 * Checks dialog layout in two stages: the natural size of each tile, and the position and size
 * after the layout passes. A test writes a small dialog source, loads it, builds a record tree
 * from it and looks a tile up by its key. Sizes in the sources are in characters and the expected
 * ones in pixels, so most numbers follow from the 5 x 13 character plus fixed margins and gaps.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "layout/LayoutTree.h"
#include "win/Window.h"

namespace DCLNamespace {
namespace {

using testing::TempFolder;

// Under the stand-in's fixed metrics the dialog font's average character
// is 5 x 13 pixels.
class Layout : public testing::WithResourceModule {
 protected:
  // The text metrics are taken through this window; without one, measuring fails with -1, as the
  // first test shows.
  void SetUp() override {
    WithResourceModule::SetUp();
    window_ = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    WithResourceModule::TearDown();
  }

  // Lays out the dialog "d" of the source; with passes false only the
  // natural sizes are measured.
  const LayoutRecord* layOut(const std::string& body, bool passes = true) {
    // Each call replaces root_, so a record returned by an earlier call must not be used after the
    // next one.
    int32_t id = testing::loadPath(loader_, folder_.write("layout.dcl", "d : dialog { " + body + " }"));
    EXPECT_NE(id, 0) << ::testing::PrintToString(testing::takeMessages(loader_.messages()));
    // The failure is already reported with the loader's messages. Null can be passed straight on
    // to find, which returns null for it.
    if (id == 0)
      return nullptr;
    CalcTools_MFC metrics(window_);
    root_ = buildLayoutTree(metrics, *loader_.dialogFile(id)->at(L"d"));
    if (passes)
      layOutDialog(*root_);
    return root_.get();
  }

  // Searches depth first and returns the first match. A repeated key attribute counts with its
  // last value, and a record without a key is passed over while its children are still searched.
  static const LayoutRecord* find(const LayoutRecord* record, const std::wstring& key) {
    if (!record)
      return nullptr;
    const std::wstring* own = lastAttribute(*record->definition, L"key");
    if (own && *own == key)
      return record;
    for (const auto& child : record->children)
      if (const LayoutRecord* found = find(child.get(), key))
        return found;
    return nullptr;
  }

  HWND window_ = nullptr;
  TempFolder folder_;
  DCLLoader loader_;
  // Declared after the loader and so destroyed before it, since the tree is built from the
  // loader's dialog definitions.
  std::unique_ptr<LayoutRecord> root_;
};

TEST_F(Layout, TheFixedMetricsGiveFiveByThirteenCharacters) {
  CalcTools_MFC metrics(window_);
  int w = 0, h = 0;
  metrics.charSize(w, h, false);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 13);
  // The last argument picks the fixed-width font, whose characters are 8 x 15. That is why a
  // fixed-width list box of 10 x 2 characters measures 80 x 30 below.
  metrics.charSize(w, h, true);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 15);
  metrics.measureText(L"", w, h, false);
  EXPECT_EQ(w, 5) << "an empty text measures as \"a\"";
  CalcTools_MFC windowless(nullptr);
  windowless.measureText(L"x", w, h, false);
  EXPECT_EQ(w, -1);
  // The average is taken over 52 letters, and -1 / 52 is 0 in integer division.
  windowless.charSize(w, h, false);
  EXPECT_EQ(w, 0) << "an unmeasurable text averages -1 / 52";
}

// A labelWidth or editWidth of -1 means that the tile got no such part.
struct NaturalCase {
  const char* tile;
  int width, height;
  int labelWidth, editWidth;
};

TEST_F(Layout, EachTileTypeHasItsNaturalSize) {
  // Some rows worked out: a button of 10 x 3 characters is 50 x 39. The edit box with a label is
  // 31 for "Name" plus 45 for the edit field, so 76. The list box of height 4 has one more line
  // for its label, 5 * 13 = 65. A toggle ignores its width and adds the label to a box of 15, so
  // 15 + 13 = 28. An image of width 10 with an aspect ratio of 0.5 is 50 wide and 25 high, while a
  // ratio or width of 0 leaves the size at -1.
  const NaturalCase cases[] = {
      {": button { key = \"t\"; label = \"OK\"; }", 37, 22, 13, -1},
      {": button { key = \"t\"; label = \"OK\"; width = 10; height = 3; }", 50, 39, 13, -1},
      {": edit_box { key = \"t\"; width = 10; }", 50, 19, -1, -1},
      {": edit_box { key = \"t\"; label = \"Name\"; edit_width = 8; }", 76, 19, 31, 45},
      {": edit_box { key = \"t\"; label = \"\"; }", 50, 19, -1, -1},
      {": popup_list { key = \"t\"; height = 20; }", 50, 23, -1, -1},
      {": popup_list { key = \"t\"; edit_width = 0; }", 50, 23, -1, 50},
      {": popup_list { key = \"t\"; edit_width = 12; }", 74, 23, -1, 74},
      {": list_box { key = \"t\"; }", 40, 130, -1, -1},
      {": list_box { key = \"t\"; label = \"Li\"; height = 4; }", 40, 65, 7, -1},
      {": list_box { key = \"t\"; fixed_width_font = true; width = 10; height = 2; }", 80, 30, -1, -1},
      {": toggle { key = \"t\"; width = 30; }", 15, 15, -1, -1},
      {": toggle { key = \"t\"; label = \"Go\"; }", 28, 15, 13, -1},
      {": radio_button { key = \"t\"; label = \"Go\"; width = 6; }", 43, 15, 13, -1},
      {": slider { key = \"t\"; }", 68, 18, -1, -1},
      {": slider { key = \"t\"; layout = vertical; }", 18, 68, -1, -1},
      {": text { key = \"t\"; value = \"Hello\"; }", 2, 13, 2, -1},
      {": text { key = \"t\"; label = \"Hi\"; }", 9, 13, 9, -1},
      {": text { key = \"t\"; }", 6, 13, 6, -1},
      {": boxed_row { key = \"t\"; width = 5; : spacer { width = 1; } }", 33, 42, -1, -1},
      {": row { key = \"t\"; label = \"A\"; }", 32, 42, 6, -1},
      {": row { key = \"t\"; label = \"\"; }", 24, 21, 5, -1},
      {": image { key = \"t\"; width = 10; aspect_ratio = 0; }", 50, -1, -1, -1},
      {": image { key = \"t\"; width = 10; aspect_ratio = 0.5; }", 50, 25, -1, -1},
      {": image { key = \"t\"; width = 0; }", -1, -1, -1, -1},
      // Sizes are clamped, never wrapped round to negative ones.
      {": image { key = \"t\"; width = 1000000000000; height = 99999999999999999999; }", 1000000, 1000000, -1, -1},
      {": edit_box { key = \"t\"; edit_width = 1000000000000000; }", 1000000, 19, -1, 1000000},
  };
  for (const NaturalCase& c : cases) {
    SCOPED_TRACE(c.tile);
    // Measured without the passes, since those stretch tiles and would hide the natural size.
    const LayoutRecord* record = find(layOut(c.tile, false), L"t");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, c.width);
    EXPECT_EQ(record->height, c.height);
    EXPECT_EQ(record->labelWidth, c.labelWidth);
    EXPECT_EQ(record->editWidth, c.editWidth);
  }
}

TEST_F(Layout, AttributesAreReadExactlyAndTheLastOneWins) {
  const LayoutRecord* root = layOut(
      ": button { key = \"b\"; label = \"B\"; fixed_height = false; alignment = Centered; alignment = right; }"
      ": row { key = \"r\"; label = \"\"; boxed = true; horizontal_margin = none; }"
      ": text { key = \"c\"; alignment = Centered; }"
      ": toggle { key = \"x\"; Label = \"Capital\"; }",
      false);
  const LayoutRecord* button = find(root, L"b");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->fixedHeight, 1) << "a button is of fixed height whatever fixed_height says";
  // The capitalised Centered is no alignment value, and the later right replaces it. Tile c has
  // just the unknown word and so stays unset.
  EXPECT_EQ(button->alignment, kAlignRight);
  const LayoutRecord* row = find(root, L"r");
  // A plain row becomes boxed through the attribute, and none switches off one margin without
  // touching the other.
  EXPECT_TRUE(row->boxed);
  EXPECT_FALSE(row->horizontalMargin);
  EXPECT_TRUE(row->verticalMargin);
  EXPECT_EQ(find(root, L"c")->alignment, kAlignUnset);
  EXPECT_FALSE(find(root, L"x")->hasLabel) << "attribute names are case-sensitive";
  EXPECT_EQ(root->labelWidth, -1);
}

struct PlaceCase {
  const char* body;
  const wchar_t* key;
  int x, y, width, height;
};

TEST_F(Layout, ThePassesPlaceTilesAsNumbers) {
  // The heights 6.15 and 1.9 come out as 80 and 25 pixels. Each button takes 25 + 6 = 31, so b
  // starts at 2 + 31 + 18 = 51.
  const char* fixedColumn =
      ": column { height = 6.15; "
      "  : button { key = \"a\"; label = \"A\"; height = 1.9; fixed_height = true; } "
      "  : button { key = \"b\"; label = \"B\"; height = 1.9; fixed_height = true; } }";
  // The row is 40 * 5 = 200 wide and each button takes 30 + 8 = 38, which puts b at x = 89 and c
  // at x = 170.
  const char* fixedRow =
      ": row { width = 40; children_fixed_width = true; "
      "  : button { key = \"a\"; label = \"A\"; } : button { key = \"b\"; label = \"B\"; } "
      "  : button { key = \"c\"; label = \"C\"; } }";
  // The row asks for 50 pixels and the column for 10, and both grow. The column becomes 40 wide,
  // the width of toggle a, so c starts at 8 + 40 + 8 = 56. The toggles with the gap between them
  // make 15 + 6 + 15 = 36, which is also the height c is stretched to.
  const char* narrowRow =
      ": row { width = 10; : column { width = 2; "
      "  : toggle { key = \"a\"; label = \"Alpha\"; } : toggle { key = \"b\"; } } "
      "  : button { key = \"c\"; label = \"Wide button\"; } }";
  // The frame adds 8 pixels on either side of the button, 30 + 16 = 46, and the button starts 19
  // pixels below the top of the frame.
  const char* boxedRow =
      ": boxed_row { key = \"r\"; : button { key = \"a\"; label = \"A\"; fixed_width = true; } }";
  // The column of 30 * 5 = 150 pixels sets the dialog's width, and the row is spread over it too.
  // A button takes 38 x 28 with its gaps. In the row, of height 65, b is centred at 2 + (65 - 28)
  // / 2 = 20. In the column, right is 8 + 150 - 38 = 120 and centred is 8 + (150 - 38) / 2 = 64.
  // The column starts at 2 + 65 = 67, and its buttons follow 28 apart.
  const char* aligned =
      ": row { children_alignment = top; height = 5; children_fixed_width = true; children_fixed_height = true; "
      "  : button { key = \"a\"; label = \"A\"; } "
      "  : button { key = \"b\"; label = \"B\"; alignment = centered; } }"
      ": column { width = 30; children_alignment = right; "
      "  : button { key = \"c\"; label = \"C\"; fixed_width = true; } "
      "  : button { key = \"d\"; label = \"C\"; fixed_width = true; alignment = top; } "
      "  : button { key = \"e\"; label = \"E\"; fixed_width = true; alignment = centered; } }";
  // The button takes 30 + 8 = 38, and the spacer's -1 leaves the row 37 wide.
  const char* spacerRow =
      ": row { key = \"r\"; : button { key = \"a\"; label = \"A\"; fixed_width = true; } : spacer { } }";
  const PlaceCase cases[] = {
      // Two buttons of 25 + 6 in a column of 80: a gap of 18; both take
      // the column's width.
      {fixedColumn, L"a", 8, 2, 30, 25},
      {fixedColumn, L"b", 8, 51, 30, 25},
      // Fixed widths: 200 - 3 * 38 = 86 spare, gaps of 43.
      {fixedRow, L"a", 8, 2, 30, 22},
      {fixedRow, L"b", 8 + 38 + 43, 2, 30, 22},
      {fixedRow, L"c", 8 + 2 * (38 + 43), 2, 30, 22},
      // A row grows to hold its children; the column stretches its
      // toggles to its width, the row its button to its height.
      {narrowRow, L"a", 8, 2, 40, 15},
      {narrowRow, L"b", 8, 23, 40, 15},
      {narrowRow, L"c", 56, 2, 83, 36},
      // A boxed row: margins inside and outside the frame, children below
      // the title.
      {boxedRow, L"r", 8, 5, 46, 49},
      {boxedRow, L"a", 16, 24, 30, 22},
      // Alignments: a child's own wins; in a column top means left.
      {aligned, L"a", 8, 2, 30, 22},
      {aligned, L"b", 120, 20, 30, 22},
      {aligned, L"c", 120, 67, 30, 22},
      {aligned, L"d", 8, 95, 30, 22},
      {aligned, L"e", 64, 123, 30, 22},
      // A spacer without a width takes one pixel from its row.
      {spacerRow, L"r", 4, 2, 37, 28},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " / " + testing::utf8(c.key));
    // The whole dialog is laid out afresh for each case, so cases that share a body do not depend
    // on each other.
    const LayoutRecord* record = find(layOut(c.body), c.key);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, c.x);
    EXPECT_EQ(record->y, c.y);
    EXPECT_EQ(record->width, c.width);
    EXPECT_EQ(record->height, c.height);
  }
}

TEST_F(Layout, ARecordWithoutAClassFailsTheSizePass) {
  const LayoutRecord* root = layOut(": button { key = \"a\"; label = \"A\"; }", false);
  ASSERT_NE(root, nullptr);
  LayoutRecord broken;
  int32_t w = 0, h = 0;
  // A default record has no class, so measuring fails at the root itself.
  EXPECT_FALSE(measureTree(broken, w, h));
  // The same empty record is now a child of a sound tree, to show that a failure below reaches the
  // caller. It is added through root_ because layOut hands out a const pointer.
  root_->children.push_back(std::make_unique<LayoutRecord>());
  EXPECT_FALSE(measureTree(*root_, w, h));
  freeLayoutTree(*root_);
  EXPECT_TRUE(root_->children.empty());
}

}  // namespace
}  // namespace DCLNamespace
