/*
 * Follows dialogs from opening to closing, through done_dialog, term_dialog, unloading of the file
 * or the library, and the end of the loop. Opening already creates the window and disables the
 * parent; start only runs the loop. Closing sets the handle's `dialog` to null while the handle
 * itself can still be passed in, and the tests rely on that to look at a dialog after its end.
 * Windows and ids needed later are therefore saved while the dialog still exists.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "dialog/Library.h"
#include "host/Host.h"
#include "support/ResourceModule.h"
#include "win/Window.h"

namespace DCLNamespace {
namespace {

constexpr const char* kOkCancel = "d : dialog { label = \"Title\"; : edit_box { key = \"e\"; } ok_cancel; }";

class DialogLife : public testing::DialogFixture {};

TEST_F(DialogLife, DoneDialogWritesDiastatAndStartDialogReturnsTheStatus) {
  int32_t id = load(kOkCancel);
  // The first file of a fresh session gets id 1.
  ASSERT_EQ(id, 1);
  for (int32_t status : {1, 0, -1, 2}) {
    SCOPED_TRACE(status);
    DialogHandle* handle = open(id, L"d", record);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(lsp_dlg_action_tile(handle, L"accept", nullptr), 5100);
    // The window handle is taken now because `dialog` is null once start has returned.
    HWND edit = handle->dialog->tileByKey(L"e")->owner->m_hWnd;
    EXPECT_EQ(GetDlgCtrlID(edit), 100) << "control ids start again after each done_dialog";
    // done_dialog inside the callback decides the result: accept alone would end the dialog with
    // 1, but here start returns the status passed in.
    onAction = [status](ActionPacket* packet) { lsp_dlg_done_dialog(packet->dialog, status); };
    lsp_dlg_set_default_action(handle, L"(done)");
    qvmfc::setDialogDriver(L"d", [](CDialog& dialog) { qvmfc::clickControl(dialog, L"accept"); });
    EXPECT_EQ(start(handle), status);
    // DIASTAT does not carry the status itself. With status 2, start returns 2 while DIASTAT is 0;
    // only 1 gives 1.
    EXPECT_EQ(diastat(), status == 1 ? 1 : 0);
    EXPECT_EQ(handle->dialog, nullptr);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_TRUE(DCLManager::instance()->stack.empty());
    EXPECT_FALSE(DCLManager::instance()->isOpen(handle));
  }
  // A dialog ended by its driver prints nothing.
  EXPECT_TRUE(notices.empty()) << testing::utf8(notices);
}

TEST_F(DialogLife, FileIdsAreNeverReused) {
  EXPECT_EQ(load(kOkCancel), 1);
  EXPECT_EQ(load(kOkCancel), 2);
  EXPECT_EQ(lsp_dlg_unload_dialog(1), 5100);
  EXPECT_EQ(lsp_dlg_unload_dialog(1), -5001);
  EXPECT_EQ(load(kOkCancel), 3);
  EXPECT_EQ(open(1), nullptr);
}

TEST_F(DialogLife, NestedDialogsDisableTheirParentsInAChain) {
  int32_t id = load(kOkCancel);
  HWND frame = QvHost::instance().mainWindow();
  DialogHandle* outer = open(id, L"d", record);
  ASSERT_NE(outer, nullptr);
  // The frame is disabled by opening alone, before start is called.
  EXPECT_FALSE(IsWindowEnabled(frame));
  bool innerSawChain = false;
  int32_t innerStatus = -99;
  onAction = [&](ActionPacket* packet) {
    // innerStatus stays -99 until the inner dialog has run, so the nested part happens once and
    // later packets pass through without effect.
    if (packet->dialog != outer || packet->reason != 1 || innerStatus != -99)
      return;
    DialogHandle* inner = open(id);
    // A failed assertion leaves only this lambda; the rest of the test goes on, and innerStatus
    // keeps its -99.
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetParent(inner->dialog->m_hWnd), outer->dialog->m_hWnd);
    innerSawChain = !IsWindowEnabled(outer->dialog->m_hWnd) && !IsWindowEnabled(frame);
    innerStatus = start(inner);
    EXPECT_EQ(DCLManager::instance()->stack.back(), outer->dialog) << "the outer dialog is on top again";
    EXPECT_TRUE(IsWindowEnabled(outer->dialog->m_hWnd));
    // Ends the outer dialog from its own callback, after the inner one has gone and the outer
    // window is enabled again.
    lsp_dlg_done_dialog(outer, 1);
  };
  lsp_dlg_action_tile(outer, L"e", record);
  qvmfc::setDialogDriver(L"d", [&](CDialog& dialog) {
    // Both dialogs share the name d and so this driver. The pointer tells them apart, and it is
    // valid in the inner run because the outer dialog stays open beneath it.
    if (&dialog == outer->dialog)
      qvmfc::typeText(dialog, L"e", L"x"), qvmfc::pressKey(dialog, VK_RETURN);
    else
      qvmfc::clickControl(dialog, L"cancel");
  });
  lsp_dlg_action_tile(outer, L"accept", record);
  EXPECT_EQ(start(outer), 1);
  EXPECT_TRUE(innerSawChain);
  EXPECT_EQ(innerStatus, 0);
  // The frame comes back only with the end of the outermost dialog.
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(DialogLife, TermDialogClosesEveryOpenDialog) {
  // With nothing open the call still succeeds.
  EXPECT_EQ(lsp_dlg_term_dialog(), 5100);
  int32_t id = load(kOkCancel);
  // None of the three is started, so they are closed without a loop of their own to leave.
  std::vector<DialogHandle*> handles{open(id), open(id), open(id)};
  for (DialogHandle* handle : handles)
    ASSERT_NE(handle, nullptr);
  // A dialog destroyed without done_dialog leaves its entry behind; it is
  // passed over.
  handles[1]->dialog->DestroyWindow();
  EXPECT_EQ(lsp_dlg_term_dialog(), 5100);
  for (DialogHandle* handle : handles)
    EXPECT_EQ(handle->dialog, nullptr);
  EXPECT_EQ(diastat(), 0);
  EXPECT_TRUE(IsWindowEnabled(QvHost::instance().mainWindow()));
}

TEST_F(DialogLife, AStaleHandleFailsEverywhereButSetDefaultAction) {
  int32_t id = load(kOkCancel);
  DialogHandle* handle = open(id);
  // The handle merely serves as a pointer that is easy to recognise; the value must come back
  // unchanged.
  lsp_dlg_set_dlg_Env(handle, handle);
  EXPECT_EQ(lsp_dlg_get_dlg_Env(handle), handle);
  EXPECT_EQ(lsp_dlg_done_dialog(handle, 3), 5100);
  EXPECT_EQ(handle->dialog, nullptr) << "done outside the loop destroys the dialog, LISP active or not";
  EXPECT_EQ(lsp_dlg_get_dlg_Env(handle), nullptr);
  EXPECT_TRUE(IsWindowEnabled(QvHost::instance().mainWindow()));
  int32_t status = 0, x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(lsp_dlg_start_dialog(handle, &status), -5001);
  // Status 1 is chosen because it would turn DIASTAT into 1. The earlier call with 3 left it at 0,
  // so a write by this failing call would show.
  EXPECT_EQ(lsp_dlg_done_dialog(handle, 1), -5001);
  EXPECT_EQ(diastat(), 0) << "a failed done_dialog writes nothing";
  EXPECT_EQ(lsp_dlg_done_positioned_dialog(handle, &x, &y, 1), -5001);
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"e", L"x"), -5001);
  EXPECT_EQ(lsp_dlg_dimension_tile(handle, L"e", &w, &h), -5001);
  // Setting the default action succeeds even with a null handle, so its result does not tell
  // whether a dialog is open.
  EXPECT_EQ(lsp_dlg_set_default_action(handle, L"(x)"), 5100);
  EXPECT_EQ(lsp_dlg_set_default_action(nullptr, L"(x)"), 5100);
}

TEST_F(DialogLife, UnloadingAFileWhileItsDialogIsOpenKeepsTheDefinitionsUntilItCloses) {
  int32_t id = load(
      "d : dialog { : edit_box { key = \"e\"; label = \"Name\"; } ok_cancel; }");
  DialogHandle* handle = open(id);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(lsp_dlg_unload_dialog(id), 5100);
  EXPECT_EQ(open(id), nullptr) << "the id goes at once";
  wchar_t label[32];
  // The label is asked for after the unload, so the answer shows that the open dialog still has
  // its definitions.
  EXPECT_EQ(lsp_dlg_get_attr(handle, L"e", label, 32, L"label"), 5100);
  EXPECT_STREQ(label, L"Name");
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) { qvmfc::clickControl(dialog, L"accept"); });
  EXPECT_EQ(start(handle), 1);
}

TEST_F(DialogLife, UnloadingTheLibraryDestroysTheOpenDialogs) {
  int32_t id = load(kOkCancel);
  DialogHandle* first = open(id);
  DialogHandle* second = open(id);
  // Saved before the detach, so that the windows can be asked about afterwards.
  HWND windows[] = {first->dialog->m_hWnd, second->dialog->m_hWnd};
  dclProcessDetach();
  for (HWND window : windows)
    EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(DCLManager::instance(), nullptr);
  EXPECT_EQ(lsp_dlg_term_dialog(), -5001);
  // Attaches again because TearDown detaches once more.
  ASSERT_TRUE(dclProcessAttach());
  EXPECT_EQ(load(kOkCancel), 1) << "a fresh load starts at id 1 again";
}

TEST_F(DialogLife, AWindowThatCannotBeMadeEnablesItsParentAgain) {
  // Without the library's resources the empty template is missing.
  dclProcessDetach();
  // Starts just the manager and the resource module in place of the full attach. The file can then
  // be loaded, but the dialog's window cannot be created.
  DCLManager::startUp();
  openResourceModule();
  int32_t id = load(kOkCancel);
  EXPECT_EQ(open(id), nullptr);
  EXPECT_TRUE(IsWindowEnabled(QvHost::instance().mainWindow()));
  EXPECT_TRUE(DCLManager::instance()->stack.empty());
  // Undoes the partial start in reverse order, then attaches fully so that TearDown finds the
  // state it expects.
  DCLManager::shutDown();
  closeResourceModule();
  ASSERT_TRUE(dclProcessAttach());
}

TEST_F(DialogLife, ReturnWithoutADefaultButtonIsDoneWithStatusOne) {
  int32_t id = load("d : dialog { : toggle { key = \"t\"; label = \"T\"; } : button { key = \"c\"; "
                    "label = \"Close\"; is_cancel = true; } }");
  DialogHandle* handle = open(id);
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    // The focus is put on the toggle, so Return is not a press of the cancel button. That button
    // is the only one here, yet the status is 1 and not the 0 it would give.
    qvmfc::focusControl(dialog, L"t");
    qvmfc::pressKey(dialog, VK_RETURN);
  });
  EXPECT_EQ(start(handle), 1);
  EXPECT_EQ(diastat(), 1);
  EXPECT_FALSE(DCLManager::instance()->isOpen(handle));
}

TEST_F(DialogLife, ALoopWithNothingLeftToDoSendsEscapeOnceThenEnds) {
  int32_t id = load(kOkCancel);
  DialogHandle* handle = open(id);
  EXPECT_EQ(start(handle), 0) << "Escape clicks the cancel button";
  EXPECT_NE(notices.find(L"No driver answers the dialog 50001 (d): cancelled."), std::wstring::npos)
      << testing::utf8(notices);
  // The Escape sent by the loop does not end this dialog, although its image button is marked
  // is_cancel, and the default button has an action that keeps the dialog open.
  int32_t stuck = load("d : dialog { : image_button { key = \"i\"; is_cancel = true; width = 4; height = 2; } "
                       ": button { key = \"b\"; label = \"B\"; is_default = true; action = \"(x)\"; } }");
  handle = open(stuck);
  notices.clear();
  // An empty driver is not the same as none: the dialog is answered but left open, which leads to
  // the other notice.
  qvmfc::setDialogDriver(L"d", [](CDialog&) {});
  EXPECT_EQ(start(handle), IDCANCEL) << "a dialog Escape cannot end ends with IDCANCEL";
  EXPECT_EQ(notices, L"\nThe driver left the dialog 50001 (d) open: cancelled.");
}

TEST_F(DialogLife, TheWindowFitsTheLayoutAndIsCentredOrPlaced) {
  int32_t id = load(kOkCancel);
  DialogHandle* handle = open(id);
  RECT client, window;
  handle->dialog->GetClientRect(&client);
  handle->dialog->GetWindowRect(&window);
  const LayoutRecord& root = *handle->dialog->layoutRoot;
  // The margin lies on both sides: a root 200 wide with a marginX of 10 needs a client area 220
  // wide.
  EXPECT_EQ(client.right, root.width + 2 * root.marginX);
  EXPECT_EQ(client.bottom, root.height + 2 * root.marginY);
  RECT frame;
  GetWindowRect(QvHost::instance().mainWindow(), &frame);
  // Centred over the frame, not the screen. With a frame at 0 that is 1000 wide and a window of
  // 300, the left edge is 350.
  EXPECT_EQ(window.left, frame.left + ((frame.right - frame.left) - (window.right - window.left)) / 2);
  EXPECT_EQ(handle->dialog->GetWindowText(), L"Title");
  DialogHandle* placed = nullptr;
  ASSERT_EQ(lsp_dlg_new_positioned_dialog(L"d", id, nullptr, 200, 150, &placed), 5100);
  placed->dialog->GetWindowRect(&window);
  EXPECT_EQ(window.left, 200);
  EXPECT_EQ(window.top, 150);
  // The position handed back is where the window stands when it closes, so it is moved away from
  // 200, 150 first.
  placed->dialog->MoveWindow(300, 120, window.right - window.left, window.bottom - window.top);
  int32_t x = 0, y = 0;
  EXPECT_EQ(lsp_dlg_done_positioned_dialog(placed, &x, &y, 1), 5100);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 120);
}

}  // namespace
}  // namespace DCLNamespace
