// The keyboard of the table dialogs' combo boxes steps over separators.
#include <gtest/gtest.h>

#include "util/ComboxEx.h"
#include "win/Message.h"

namespace {

TEST(ComboxEx, KeysStepOverSeparatorsAndNeedASelectionToGoBackOrToAnEnd) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0));
  CQvComboxEx combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 150, 100}, &parent, 100));
  // The keyboard compares exactly: the marker in other letters is an item.
  for (const wchar_t* text : {L"A", CQvComboxEx::kSeparator, L"B", L"-%^!&&$$$~xxz", CQvComboxEx::kSeparator})
    combo.AddString(text);
  const struct {
    int selected;
    UINT key;
    int expected;
  } cases[] = {
      {0, VK_DOWN, 2},  {2, VK_UP, 0},   {0, VK_RIGHT, 2}, {2, VK_LEFT, 0},   {-1, VK_DOWN, 0},
      {-1, VK_UP, -1},  {-1, VK_HOME, -1}, {-1, VK_END, -1}, {0, VK_END, 3},   {3, VK_HOME, 0},
      {3, VK_DOWN, 3},  {0, VK_UP, 0},   {0, VK_NEXT, 0},  {2, VK_PRIOR, 2},
  };
  for (const auto& c : cases) {
    combo.SetCurSel(c.selected);
    combo.SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(combo.GetCurSel(), c.expected) << c.selected << " key " << c.key;
  }
  parent.DestroyWindow();
}

}  // namespace
