/*
 * Opens dialogs from small DCL sources and checks how tiles turn attributes into controls, take
 * and return values, and report what the user does. Tiles are reached by key through the handle,
 * before or during the run of the dialog. Where user input matters, a test installs a driver that
 * plays the user and registers its actions, and then calls start; the reports collect in "seen",
 * or a test's onAction reacts to them.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "tiles/EditTile.h"
#include "tiles/ValueTiles.h"
#include "win/Controls.h"

namespace DCLNamespace {
namespace {

class Tiles : public testing::DialogFixture {
 protected:
  // Adds ok_cancel, because a dialog without a default or cancel button is refused when it is
  // looked up. The action passed to open also receives events of tiles without one of their own,
  // so clicking cancel is recorded too.
  DialogHandle* openSource(const std::string& tiles) {
    int32_t id = load("d : dialog { " + tiles + " ok_cancel; }");
    return id ? open(id, L"d", record) : nullptr;
  }
  // The key must exist in the dialog, since the lookup is not checked for null.
  HWND window(DialogHandle* handle, const wchar_t* key) { return handle->dialog->tileByKey(key)->owner->m_hWnd; }
  // Windows starts a new group at a control with WS_GROUP, and automatic radio buttons exclude one
  // another within a group.
  bool grouped(DialogHandle* handle, const wchar_t* key) {
    return (GetWindowLongPtrW(window(handle, key), GWL_STYLE) & WS_GROUP) != 0;
  }
};

TEST_F(Tiles, RadioButtonsFormRunsThatAnotherControlBreaks) {
  DialogHandle* handle = openSource(
      ": row { : radio_button { key = \"a\"; label = \"A\"; } : radio_button { key = \"b\"; label = \"B\"; } "
      ": radio_button { key = \"c\"; label = \"C\"; } : text { label = \"T\"; } "
      ": radio_button { key = \"d\"; label = \"D\"; } : radio_button { key = \"e\"; label = \"E\"; } }");
  ASSERT_NE(handle, nullptr);
  std::vector<bool> groups;
  for (const wchar_t* key : {L"a", L"b", L"c", L"d", L"e"})
    groups.push_back(grouped(handle, key));
  // The text splits the five buttons into the runs a to c and d to e, and the first button of each
  // run carries the group style.
  EXPECT_EQ(groups, (std::vector<bool>{true, false, false, true, false}));
  // Selecting b, then d, then c clears b, which shares a run with c, but leaves d alone. Read from
  // a to e, that gives 00110.
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"b", L"1"), 5100);
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"d", L"1"), 5100);
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"c", L""), 5100) << "any value but \"0\" selects";
  std::wstring states;
  for (const wchar_t* key : {L"a", L"b", L"c", L"d", L"e"})
    states += tile(handle, key);
  EXPECT_EQ(states, L"00110") << "a run is checked alone; the other run keeps its button";
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"c", L"0"), 5100);
  EXPECT_EQ(tile(handle, L"c"), L"0");
  EXPECT_EQ(tile(handle, L"b"), L"0") << "unchecking checks no other";
}

TEST_F(Tiles, RadioClustersSelectByKey) {
  DialogHandle* handle = openSource(
      ": radio_column { key = \"r\"; value = \"b\"; : radio_button { key = \"a\"; label = \"A\"; } "
      ": radio_button { key = \"B\"; label = \"B\"; } }"
      ": radio_row { key = \"empty\"; : radio_button { key = \"x\"; label = \"X\"; } }");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(tile(handle, L"r"), L"B") << "the value matches a key ignoring case";
  // An unknown key is accepted with the usual success code but leaves the selection as it was.
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"r", L"nothing"), 5100);
  EXPECT_EQ(tile(handle, L"r"), L"B");
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"r", L"a"), 5100);
  EXPECT_EQ(tile(handle, L"B"), L"0");
  // This cluster was given no value, so none of its buttons is selected and there is no key to
  // return.
  EXPECT_EQ(tile(handle, L"empty"), L"<failed>") << "no selection";
  // Mode 1 on the cluster disables the buttons inside it.
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"r", 1), 5100);
  EXPECT_FALSE(IsWindowEnabled(window(handle, L"a")));
  EXPECT_FALSE(IsWindowEnabled(window(handle, L"B")));
}

TEST_F(Tiles, TogglesTextsAndButtonsKeepTheirValues) {
  DialogHandle* handle = openSource(
      ": toggle { key = \"t\"; label = \"T\"; value = \"1\"; } "
      ": column { children_alignment = centered; : text { key = \"c\"; value = \"Centred\"; } } "
      ": row { : text { key = \"l\"; value = \"Left\"; alignment = centered; } } "
      ": button { key = \"m\"; label = \"Open\"; mnemonic = \"p\"; }"
      ": button { key = \"n\"; label = \"&Open\"; mnemonic = \"O\"; }");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(tile(handle, L"t"), L"1");
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"t", L"true"), 5100);
  EXPECT_EQ(tile(handle, L"t"), L"0") << "only \"1\" checks";
  // The first text is centred through children_alignment of its column. The second asks for
  // centring itself, but inside a row that must not change the text style.
  EXPECT_EQ(GetWindowLongPtrW(window(handle, L"c"), GWL_STYLE) & SS_CENTER, SS_CENTER);
  EXPECT_EQ(GetWindowLongPtrW(window(handle, L"l"), GWL_STYLE) & (SS_CENTER | SS_RIGHT), 0);
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"c", L"New"), 5100);
  EXPECT_EQ(tile(handle, L"c"), L"New");
  // The mnemonic puts an ampersand before the matching letter, so "p" turns "Open" into "O&pen". A
  // label that already has one is left as it is.
  EXPECT_EQ(handle->dialog->tileByKey(L"m")->owner->GetWindowText(), L"O&pen");
  EXPECT_EQ(handle->dialog->tileByKey(L"n")->owner->GetWindowText(), L"&Open");
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"t", 7), -5001);
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"m", 1), 5100);
  EXPECT_FALSE(IsWindowEnabled(window(handle, L"m")));
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"m", L"x"), -5001) << "a button has no set_tile";
}

TEST_F(Tiles, SlidersMapTheirRangeAndReportDrags) {
  DialogHandle* handle = openSource(
      ": slider { key = \"v\"; layout = vertical; min_value = 0; max_value = 100; value = 30; } "
      ": slider { key = \"h\"; min_value = 5; max_value = 5; } "
      ": slider { key = \"s\"; min_value = 0; max_value = 100; small_increment = 1; big_increment = 10; "
      "value = 95; }");
  ASSERT_NE(handle, nullptr);
  auto* vertical = static_cast<DCLSlider*>(handle->dialog->tileByKey(L"v"));
  // A vertical slider runs from top to bottom, so its position is mirrored: 0 + 100 - 30 = 70. The
  // tile still reports 30, and setting 80 moves the thumb to 20.
  EXPECT_EQ(vertical->GetScrollPos(), 70);
  EXPECT_EQ(tile(handle, L"v"), L"30");
  lsp_dlg_set_tile(handle, L"v", L"80");
  EXPECT_EQ(vertical->GetScrollPos(), 20);
  // Equal limits leave no range, so 0 to 10000 takes their place. The steps not given become a
  // hundredth and a tenth of it, 100 and 1000.
  auto* plain = static_cast<DCLSlider*>(handle->dialog->tileByKey(L"h"));
  EXPECT_EQ(plain->minValue, 0);
  EXPECT_EQ(plain->maxValue, 10000);
  EXPECT_EQ(plain->smallIncrement, 100);
  EXPECT_EQ(plain->bigIncrement, 1000);
  lsp_dlg_action_tile(handle, L"s", record);
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    // From 95 a page step of 10 stops at the maximum, 100, so the line step after it has nowhere
    // to go. The drag to 40 is reported with reason 3, and the click on cancel makes the third
    // record.
    qvmfc::scrollControl(dialog, L"s", SB_PAGERIGHT);
    qvmfc::scrollControl(dialog, L"s", SB_LINERIGHT);
    qvmfc::dragThumb(dialog, L"s", 40);
    qvmfc::clickControl(dialog, L"cancel");
  });
  start(handle);
  ASSERT_EQ(seen.size(), 3u) << "at the end a line step changes nothing and reports nothing";
  EXPECT_EQ(seen[0].value, L"100");
  EXPECT_EQ(seen[0].reason, 1);
  EXPECT_EQ(seen[1].value, L"40");
  EXPECT_EQ(seen[1].reason, 3);
}

TEST_F(Tiles, EditBoxesTakeLimitAndReportText) {
  DialogHandle* handle = openSource(
      ": edit_box { key = \"a\"; edit_limit = 5; } : edit_box { key = \"p\"; password_char = \"*\"; } "
      ": edit_box { key = \"n\"; is_tab_stop = false; }");
  ASSERT_NE(handle, nullptr);
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    qvmfc::typeText(dialog, L"a", L"abcdefg");
    qvmfc::typeText(dialog, L"p", L"secret");
    qvmfc::clickControl(dialog, L"accept");
  });
  std::wstring typed, hidden;
  // Both values are read inside the callback, while the dialog is still open. Seven letters are
  // typed into "a" but its limit keeps five, and the password box returns the real text, not the
  // mask.
  onAction = [&](ActionPacket* packet) {
    if ((*packet->tile)->key == L"accept") {
      typed = tile(packet->dialog, L"a");
      hidden = tile(packet->dialog, L"p");
      lsp_dlg_done_dialog(packet->dialog, 1);
    }
  };
  lsp_dlg_action_tile(handle, L"accept", record);
  EXPECT_EQ(start(handle), 1);
  EXPECT_EQ(typed, L"abcde");
  EXPECT_EQ(hidden, L"secret");
  handle = openSource(": edit_box { key = \"n\"; is_tab_stop = false; }");
  EXPECT_EQ(GetWindowLongPtrW(window(handle, L"n"), GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(Tiles, AnEditBoxReportsLosingTheFocusOnceAndNotWhileAnActionHoldsIt) {
  DialogHandle* handle = openSource(
      ": edit_box { key = \"a\"; value = \"first\"; } : edit_box { key = \"c\"; } "
      ": button { key = \"b\"; label = \"B\"; }");
  ASSERT_NE(handle, nullptr);
  lsp_dlg_action_tile(handle, L"a", record);
  lsp_dlg_action_tile(handle, L"c", record);
  lsp_dlg_action_tile(handle, L"b", record);
  onAction = [](ActionPacket* packet) {
    DCLObject* tile = *packet->tile;
    // Reason 2 is the report of a lost focus.
    if (tile->key == L"a" && packet->reason == 2) {
      // The action moves the focus to c, then on to the button.
      lsp_dlg_mode_tile(packet->dialog, L"c", 2);
      lsp_dlg_mode_tile(packet->dialog, L"b", 2);
    }
  };
  // Focus moves before the loop fire nothing.
  lsp_dlg_mode_tile(handle, L"a", 3);
  lsp_dlg_mode_tile(handle, L"b", 2);
  EXPECT_TRUE(seen.empty());
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    // Moving from a to b makes a report its text. During that action c gains and loses the focus,
    // so its own report has to wait until the action returns. Moving on to b does not make a
    // report again, which leaves the order a, c, cancel.
    qvmfc::focusControl(dialog, L"a");
    qvmfc::focusControl(dialog, L"b");
    qvmfc::clickControl(dialog, L"cancel");
  });
  start(handle);
  std::vector<std::wstring> order;
  for (const auto& s : seen)
    order.push_back(s.key + L":" + std::to_wstring(s.reason) + L":" + s.value);
  EXPECT_EQ(order, (std::vector<std::wstring>{L"a:2:first", L"c:2:", L"cancel:1:1"}))
      << "c's lost focus comes once the callback has returned";
}

TEST_F(Tiles, TheLastDefaultButtonWinsAndTheInitialFocusChecksItsRadioButton) {
  int32_t id = load(
      "d : dialog { initial_focus = \"r2\"; : radio_row { : radio_button { key = \"r1\"; label = \"1\"; } "
      ": radio_button { key = \"r2\"; label = \"2\"; } } : button { key = \"first\"; label = \"F\"; "
      "is_default = true; } : button { key = \"second\"; label = \"S\"; is_default = true; } cancel_button; }");
  DialogHandle* handle = open(id);
  ASSERT_NE(handle, nullptr);
  // Two buttons claim to be the default, and the one defined later is kept.
  EXPECT_EQ(handle->dialog->defaultTile, handle->dialog->tileByKey(L"second"));
  std::wstring checked;
  bool focused = false;
  qvmfc::setDialogDriver(L"d", [&](CDialog& dialog) {
    // The initial focus lands on a radio button, which also checks it. The driver reads both facts
    // while the dialog runs, inside start, so the locals it captures by reference are still alive.
    checked = tile(handle, L"r2");
    focused = CWnd::GetFocus() == dialog.GetDriverControl(L"r2");
    qvmfc::clickControl(dialog, L"cancel");
  });
  EXPECT_EQ(start(handle), 0);
  EXPECT_EQ(checked, L"1");
  EXPECT_TRUE(focused);
}

}  // namespace
}  // namespace DCLNamespace
