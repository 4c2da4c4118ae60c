/*
 * Checks list boxes and popup lists: where their items come from, how a selection is set and read,
 * and which actions a user's choice triggers. Items arrive through the list attribute or through a
 * start_list, add_list, end_list run, which works on one current list at a time. The tests read
 * items back from the control and selections through the tile's value, so both sides of a tile are
 * covered.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "tiles/ListTiles.h"

namespace DCLNamespace {
namespace {

class Lists : public testing::DialogFixture {
 protected:
  DialogHandle* openSource(const std::string& tiles) {
    int32_t id = load("d : dialog { " + tiles + " ok_cancel; }");
    return id ? open(id, L"d", record) : nullptr;
  }
  // Reads the window control and not the tile's own data, so it shows what a user would see. A
  // tile that is neither a list box nor a popup list gives no items. GetText and GetLBText write
  // straight into the string just appended.
  std::vector<std::wstring> items(DialogHandle* handle, const wchar_t* key) {
    CWnd* window = handle->dialog->tileByKey(key)->owner;
    std::vector<std::wstring> texts;
    if (auto* list = dynamic_cast<CListBox*>(window)) {
      for (int i = 0; i < list->GetCount(); ++i)
        list->GetText(i, texts.emplace_back());
    } else if (auto* popup = dynamic_cast<CComboBox*>(window)) {
      for (int i = 0; i < popup->GetCount(); ++i)
        popup->GetLBText(i, texts.emplace_back());
    }
    return texts;
  }
  // Operation 1 changes the item at the index, 2 appends and 3 starts a new list. The method
  // returns void because ASSERT_EQ needs that, and a failed start leaves this method but not the
  // calling test.
  void fill(DialogHandle* handle, const wchar_t* key, int32_t operation, int32_t index,
            std::vector<const wchar_t*> texts) {
    ASSERT_EQ(lsp_dlg_start_list(handle, key, operation, index), 5100);
    for (const wchar_t* text : texts)
      EXPECT_EQ(lsp_dlg_add_list(text), 5100);
    EXPECT_EQ(lsp_dlg_end_list(), 5100);
  }
};

TEST_F(Lists, ItemsComeFromTheListAttributeAndTheListProtocol) {
  // Items are trimmed and blank ones dropped, so "  one \n\n two\tcol\n " gives "one" and
  // "two\tcol".
  DialogHandle* handle = openSource(
      ": list_box { key = \"l\"; list = \"  one \\n\\n two\\tcol\\n \"; } "
      ": list_box { key = \"t\"; tabs = \"10 20\"; tab_truncate = true; } "
      ": list_box { key = \"x\"; tabs = \"4 x 9\"; }");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(items(handle, L"l"), (std::vector<std::wstring>{L"one", L"two\tcol"}));
  fill(handle, L"l", 2, 0, {L"a\tb"});
  EXPECT_EQ(items(handle, L"l").back(), L"ab") << "without tabs added items lose theirs";
  fill(handle, L"l", 1, 0, {L"first", L"again"});
  EXPECT_EQ(items(handle, L"l").front(), L"again") << "a change run replaces one index";
  // With an index of -1 the texts are accepted but change nothing, so the count stays at 3: the
  // two original items and the appended one.
  fill(handle, L"l", 1, -1, {L"nowhere"});
  EXPECT_EQ(items(handle, L"l").size(), 3u);
  // Stops at 10 and 20 make columns of 10 characters, and truncation leaves 9 characters in each
  // so that the tab still fits. The last column has no stop after it and keeps its full text.
  fill(handle, L"t", 3, 0, {L"abcdefghijkl\tsecond column\tthird"});
  EXPECT_EQ(items(handle, L"t"), (std::vector<std::wstring>{L"abcdefghi\tsecond co\tthird"}));
  auto* partial = static_cast<DCLListBox*>(handle->dialog->tileByKey(L"x"));
  EXPECT_EQ(partial->tabStops, (std::vector<int32_t>{4})) << "reading stops at the first non-number";
  ASSERT_EQ(lsp_dlg_start_list(handle, L"l", 2, 0), 5100);
  // The accept button is no list, so this start fails while the list l is still open.
  EXPECT_EQ(lsp_dlg_start_list(handle, L"accept", 3, 0), -5001);
  EXPECT_EQ(lsp_dlg_add_list(L"kept"), 5100) << "the current list stays when start_list fails";
  EXPECT_EQ(lsp_dlg_end_list(), 5100);
  EXPECT_EQ(items(handle, L"l").back(), L"kept");
}

TEST_F(Lists, MoreThanThirtyTabStopsUseTheFirstThirty) {
  std::string tabs;
  // Stops 2, 4 and so on up to 70; the check below is on the number kept, not on their values.
  for (int i = 1; i <= 35; ++i)
    tabs += std::to_string(i * 2) + " ";
  DialogHandle* handle = openSource(": list_box { key = \"l\"; tabs = \"" + tabs + "\"; }");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<DCLListBox*>(handle->dialog->tileByKey(L"l"))->tabStops.size(), 30u);
}

TEST_F(Lists, ListBoxSelectionsSingleAndMultiple) {
  DialogHandle* handle = openSource(
      ": list_box { key = \"s\"; list = \"a\\nb\\nc\\nd\\ne\\nf\"; value = \"2 5\"; } "
      ": list_box { key = \"m\"; multiple_select = true; list = \"a\\nb\\nc\\nd\"; value = \"0\"; }");
  ASSERT_NE(handle, nullptr);
  // A single selection takes the first number of "2 5" and ignores the rest.
  EXPECT_EQ(tile(handle, L"s"), L"2");
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"m", L"1 3"), 5100);
  EXPECT_EQ(tile(handle, L"m"), L"0 1 3") << "earlier selections stay";
  // Item 2 exists and is selected before 9, beyond the four items, is refused. A failed call can
  // therefore still have changed the selection.
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"m", L"2 9"), -5001);
  EXPECT_EQ(tile(handle, L"m"), L"0 1 2 3") << "pieces before the refused one stay applied";
  // The two kinds clear differently: -1 empties a multiple selection, while a single one is
  // cleared by an empty text and refuses -1.
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"m", L"-1"), 5100);
  EXPECT_EQ(tile(handle, L"m"), L"");
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"s", L""), 5100);
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"s", L"-1"), -5001);
  EXPECT_EQ(tile(handle, L"s"), L"");
}

TEST_F(Lists, PopupListsRememberTheirFirstValueForOneNewList) {
  struct Case {
    const char* tile;
    std::vector<std::wstring> selections;  // after three new lists
  };
  // A value given in the source is applied again to the first new list and then forgotten, so
  // later lists have no selection. Without a value, item 0 is selected each time.
  const Case cases[] = {
      {": popup_list { key = \"p\"; list = \"a\\nb\\nc\"; value = \"2\"; }", {L"2", L"", L""}},
      {": popup_list { key = \"p\"; list = \"a\\nb\\nc\"; }", {L"0", L"0", L"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    DialogHandle* handle = openSource(c.tile);
    ASSERT_NE(handle, nullptr);
    std::vector<std::wstring> selections;
    for (int run = 0; run < 3; ++run) {
      // Three items in each new list, so that the remembered index 2 exists.
      fill(handle, L"p", 3, 0, {L"x", L"y", L"z"});
      selections.push_back(tile(handle, L"p"));
    }
    EXPECT_EQ(selections, c.selections);
  }
}

TEST_F(Lists, SelectionsAndDoubleClicksReachTheAction) {
  DialogHandle* handle = openSource(
      ": list_box { key = \"l\"; list = \"a\\nb\\nc\"; } : popup_list { key = \"p\"; list = \"x\\ny\"; }");
  ASSERT_NE(handle, nullptr);
  lsp_dlg_action_tile(handle, L"l", record);
  lsp_dlg_action_tile(handle, L"p", record);
  lsp_dlg_action_tile(handle, L"accept", record);
  onAction = [](ActionPacket* packet) {
    if ((*packet->tile)->key == L"accept")
      lsp_dlg_done_dialog(packet->dialog, 1);
  };
  // The list box is selected last, so that Return acts in it and not in the popup list.
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    qvmfc::selectItem(dialog, L"p", 1);
    qvmfc::selectItem(dialog, L"l", 2);
    qvmfc::pressKey(dialog, VK_RETURN);
  });
  EXPECT_EQ(start(handle), 1) << "Return in the list double-clicks it and presses the default button";
  std::vector<std::wstring> order;
  for (const auto& s : seen)
    order.push_back(s.key + L":" + std::to_wstring(s.reason) + L":" + s.value);
  // Choosing an item gives reason 1 with its index as the value. Return adds reason 4 for the list
  // and then accept, whose action closes the dialog with status 1.
  EXPECT_EQ(order, (std::vector<std::wstring>{L"p:1:1", L"l:1:2", L"l:4:2", L"accept:1:1"}));
}

}  // namespace
}  // namespace DCLNamespace
