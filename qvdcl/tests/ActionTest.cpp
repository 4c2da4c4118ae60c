/*
 * Drives clicks through real dialogs and checks which callback they reach, which action text a
 * tile reports, when the deferred notifiers run and which tiles end a dialog. A test loads a
 * source, opens it, registers its callbacks and, except where it stays outside the loop, sets a
 * driver under the dialog's name and calls start. The driver's clicks then run inside the loop,
 * and the callbacks append to the fixture's static `seen` list. That list is read only after start
 * has returned, and SetUp empties it for the next test.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "support/CodePageText.h"
#include "tiles/DCLObject.h"
#include "win/Controls.h"

namespace DCLNamespace {
namespace {

class Actions : public testing::DialogFixture {};

// Serves as the dialog's default callback. It shares the list with record, so the "other:" prefix
// is what tells the two apart. Client data and action text are filled with constants here, not
// read from the packet.
void recordOther(ActionPacket* packet) {
  testing::DialogFixture::seen.push_back({L"other:" + (*packet->tile)->key, packet->value, packet->reason, 0, L""});
}

TEST_F(Actions, TheTilesCallbackElseTheRadioClustersElseTheDialogs) {
  int32_t id = load(
      "d : dialog { : radio_row { key = \"r\"; : radio_button { key = \"a\"; label = \"A\"; } "
      ": radio_button { key = \"b\"; label = \"B\"; } } "
      ": button { key = \"own\"; label = \"Own\"; } : button { key = \"none\"; label = \"None\"; } ok_cancel; }");
  DialogHandle* handle = open(id, L"d", recordOther);
  ASSERT_NE(handle, nullptr);
  // All three registrations use record, so the client data shows whose registration served a
  // click: 5 for own, 77 for the cluster r.
  lsp_dlg_action_tile(handle, L"own", record);
  lsp_dlg_action_tile(handle, L"a", record);
  lsp_dlg_action_tile(handle, L"r", record);
  lsp_dlg_client_data_tile(handle, L"r", 77);
  lsp_dlg_client_data_tile(handle, L"own", 5);
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    for (const wchar_t* key : {L"own", L"a", L"b", L"none", L"cancel"})
      qvmfc::clickControl(dialog, key);
  });
  // The last click, on cancel, still reaches the default callback before it ends the loop with 0,
  // so five clicks leave five entries.
  EXPECT_EQ(start(handle), 0);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].key, L"own");
  EXPECT_EQ(seen[0].value, L"1");
  EXPECT_EQ(seen[0].clientData, 5);
  // The cluster's callback took the buttons' own: they report their key
  // with the cluster's client data.
  EXPECT_EQ(seen[1].key, L"a");
  EXPECT_EQ(seen[1].value, L"a");
  EXPECT_EQ(seen[1].clientData, 77);
  EXPECT_EQ(seen[2].value, L"b");
  EXPECT_EQ(seen[3].key, L"other:none") << "without callbacks the dialog's default callback runs";
  EXPECT_EQ(seen[4].key, L"other:cancel");
}

TEST_F(Actions, EffectiveActionIsSettledByTheFirstLookup) {
  int32_t id = load(
      "d : dialog { : button { key = \"plain\"; label = \"P\"; } : button { key = \"own\"; label = \"O\"; "
      "action = \"(own)\"; } : radio_column { key = \"r\"; : radio_button { key = \"x\"; label = \"X\"; } } "
      "ok_cancel; }");
  DialogHandle* handle = open(id);
  // Asking is not neutral: the first lookup of a tile settles its answer, so the order of the
  // calls below is part of the test. The function takes the address of a tile pointer, hence the
  // local `cell`.
  auto effective = [&](const wchar_t* key) {
    DCLObject* tile = handle->dialog->tileByKey(key);
    DCLObject* cell = tile;
    wchar_t buffer[64];
    return lsp_dlg_get_effective_action_string(&cell, buffer, 64) == 5100 ? std::wstring(buffer) : L"<failed>";
  };
  EXPECT_EQ(effective(L"plain"), L"");
  EXPECT_EQ(effective(L"own"), L"(own)");
  lsp_dlg_set_default_action(handle, L"(default)");
  EXPECT_EQ(effective(L"plain"), L"") << "settled before the default action came";
  // accept had not been asked about before the default action was set, so its first lookup finds
  // it.
  EXPECT_EQ(effective(L"accept"), L"(default)");
  EXPECT_EQ(lsp_dlg_action_tile_ex(handle, L"r", L"(cluster)"), 5100);
  EXPECT_EQ(effective(L"x"), L"(cluster)");
  // A direct setting replaces even the empty text that the first lookup had settled for plain.
  EXPECT_EQ(lsp_dlg_action_tile_ex(handle, L"plain", L"(set)"), 5100);
  EXPECT_EQ(effective(L"plain"), L"(set)");
}

int g_notified = 0;
void countNotified() { ++g_notified; }

TEST_F(Actions, EveryCallbackNestedOnesIncludedIsFollowedByTheDeferredNotifiers) {
  // The counter is global and outlives the test, so it starts from 0 here. The same function is
  // then registered twice, yet the totals below rise by one per callback: the duplicate adds no
  // call.
  g_notified = 0;
  addDeferredNotifier(countNotified);
  addDeferredNotifier(countNotified);
  int32_t id = load("d : dialog { : button { key = \"b\"; label = \"B\"; } ok_cancel; }");
  DialogHandle* outer = open(id, L"d", record);
  std::vector<int> notifiedInside;
  onAction = [&](ActionPacket* packet) {
    notifiedInside.push_back(g_notified);
    // Both conditions matter: without the key check the outer dialog's final cancel would open one
    // more dialog.
    if (packet->dialog == outer && (*packet->tile)->key == L"b") {
      DialogHandle* inner = open(id, L"d", record);
      // Both dialogs are named d and drivers are found by name. Unless it is replaced before
      // start, the inner dialog would get the outer one's driver and click b instead of cancel.
      qvmfc::setDialogDriver(L"d", [](CDialog& dialog) { qvmfc::clickControl(dialog, L"cancel"); });
      start(inner);
    }
  };
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) { qvmfc::clickControl(dialog, L"b"); });
  lsp_dlg_action_tile(outer, L"b", record);
  EXPECT_EQ(start(outer), 0) << "left alone, the outer dialog is cancelled by Escape";
  // b's callback, the inner cancel's inside it, then the outer cancel's.
  EXPECT_EQ(notifiedInside, (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(g_notified, 3) << "each callback, the nested one included, is followed by one run";
}

// One tile source, the key to click in it, and the status that the click alone must give.
struct EndCase {
  const char* tile;
  const char* key;
  int32_t status;  // -99: the dialog keeps running
};

TEST_F(Actions, DefaultAndCancelTilesEndTheRunningDialog) {
  // The rows show how the tile kind weighs the attributes. With both attributes set, a button ends
  // with 1 but a toggle with 0. An action keeps a default button or toggle from ending the dialog,
  // but not a default radio button, and it does not hold back a cancel button.
  const EndCase cases[] = {
      {": button { key = \"k\"; label = \"K\"; is_default = true; }", "k", 1},
      {": button { key = \"k\"; label = \"K\"; is_default = true; action = \"(a)\"; }", "k", -99},
      {": button { key = \"k\"; label = \"K\"; is_default = true; is_cancel = true; }", "k", 1},
      {": button { key = \"k\"; label = \"K\"; is_cancel = true; action = \"(a)\"; }", "k", 0},
      {": toggle { key = \"k\"; label = \"K\"; is_cancel = true; is_default = true; }", "k", 0},
      {": toggle { key = \"k\"; label = \"K\"; is_default = true; action = \"(a)\"; }", "k", -99},
      {": radio_button { key = \"k\"; label = \"K\"; is_default = true; action = \"(a)\"; }", "k", 1},
      {": radio_button { key = \"k\"; label = \"K\"; is_cancel = true; }", "k", 0},
      {": radio_row { : radio_button { key = \"k\"; label = \"K\"; is_cancel = true; } }", "k", 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.tile);
    // The added stop button ends a dialog that survived the first click. It gives 0, which is why
    // a -99 row expects 0 from start.
    int32_t id = load(std::string("d : dialog { ") + c.tile + " : button { key = \"stop\"; label = \"S\"; "
                      "is_cancel = true; } }");
    DialogHandle* handle = open(id);
    ASSERT_NE(handle, nullptr);
    // The driver captures this string by value, since it is kept beyond the statement that sets
    // it.
    std::wstring key = toWide(c.key);
    qvmfc::setDialogDriver(L"d", [key](CDialog& dialog) {
      qvmfc::clickControl(dialog, key);
      qvmfc::clickControl(dialog, L"stop");
    });
    EXPECT_EQ(start(handle), c.status == -99 ? 0 : c.status);
    lsp_dlg_unload_dialog(id);
  }
}

TEST_F(Actions, PressingADefaultButtonBeforeTheLoopRunsOnlyItsAction) {
  int32_t id = load("d : dialog { ok_cancel; }");
  DialogHandle* handle = open(id, L"d", record);
  // The click goes straight to the control's window without start. The default callback runs, but
  // ending the dialog is left to the loop, so the handle stays open.
  handle->dialog->tileByKey(L"accept")->owner->SendMessage(BM_CLICK);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_NE(handle->dialog, nullptr);
  EXPECT_TRUE(DCLManager::instance()->isOpen(handle));
}

}  // namespace
}  // namespace DCLNamespace
