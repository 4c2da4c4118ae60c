/*
 * Runs a small DCL dialog from start to finish through function pointers that QvLispDclBinding
 * looks up by name. The dialog file is loaded, a dialog is made from it, an action is attached,
 * and a driver stands in for the user while the dialog runs. The action's results come back
 * through static variables.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/Host.h"
#include "host/SysVars.h"
#include "lisp/DclBinding.h"
#include "mfc/DialogDriver.h"
#include "qvdcl/Dcl.h"

namespace {

TEST(DclBinding, TheEngineBindsTheRuntimeByNameAndRunsADialog) {
  char folder[] = "/tmp/dcl-binding-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Set before startUp so that the host starts with the temporary folder as its home.
  setenv("QV_HOME", folder, 1);
  std::string file = std::string(folder) + "/ask.dcl";
  std::ofstream(file) << "ask : dialog { label = \"Ask\"; : edit_box { key = \"name\"; } ok_cancel; }";
  QvHost::instance().startUp();
  QvLispDclBinding binding;
  ASSERT_TRUE(binding.load());
  auto load = binding.function<decltype(&lsp_dlg_load_dialog)>("lsp_dlg_load_dialog");
  auto newDialog = binding.function<decltype(&lsp_dlg_new_dialog)>("lsp_dlg_new_dialog");
  auto actionTile = binding.function<decltype(&lsp_dlg_action_tile)>("lsp_dlg_action_tile");
  auto startDialog = binding.function<decltype(&lsp_dlg_start_dialog)>("lsp_dlg_start_dialog");
  // Static because the action is a lambda without captures, as a plain function pointer needs, and
  // it can reach only variables that outlive the stack frame.
  static decltype(&lsp_dlg_done_dialog) done;
  static decltype(&lsp_dlg_get_tile) getTile;
  static std::wstring typed;
  done = binding.function<decltype(&lsp_dlg_done_dialog)>("lsp_dlg_done_dialog");
  getTile = binding.function<decltype(&lsp_dlg_get_tile)>("lsp_dlg_get_tile");
  std::wstring path(file.begin(), file.end());
  int32_t id = 0;
  ASSERT_EQ(load(path.c_str(), &id), 5100);
  DialogHandle* handle = nullptr;
  ASSERT_EQ(newDialog(L"ask", id, nullptr, &handle), 5100);
  actionTile(handle, L"accept", [](ActionPacket* packet) {
    wchar_t text[32];
    getTile(packet->dialog, L"name", text, 32);
    typed = text;
    done(packet->dialog, 1);
  });
  // Registered before startDialog, which returns only once the dialog has ended.
  qvmfc::setDialogDriver(L"Ask", [](CDialog& dialog) {
    qvmfc::typeText(dialog, L"name", L"Ada");
    qvmfc::pressKey(dialog, VK_RETURN);
  });
  int32_t status = 0;
  EXPECT_EQ(startDialog(handle, &status), 5100);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(typed, L"Ada") << "Return in the edit box pressed the default button, whose action read the tile";
  resbuf diastat{};
  qvedGetVar(L"DIASTAT", &diastat);
  // The status that the action gave to done also shows up in DIASTAT.
  EXPECT_EQ(diastat.resval.rint, 1);
  binding.unload();
  qvmfc::clearDialogDrivers();
  QvHost::instance().shutDown();
  unlink(file.c_str());
  rmdir(folder);
}

}  // namespace
