/*
 * Calls the exported functions as the engine would and checks their contract from outside. The
 * first test collects the results of bad calls in a table and then confirms that the buffer and
 * the dialog are unchanged. The second compares the library's symbol table with a fixed list. The
 * third writes a support file below the home folder and has the rectangles of its tiles extracted.
 * All of them run inside the fixture's session, so ids and DIASTAT start fresh.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "win/Home.h"
#include "host/Host.h"

namespace DCLNamespace {
namespace {

class Exports : public testing::DialogFixture {};

TEST_F(Exports, BadArgumentsFailWithoutSideEffects) {
  int32_t id = load("d : dialog { key = \"dlg\"; label = \"Title\"; : edit_box { key = \"e\"; value = \"hello\"; } "
                    "ok_cancel; }");
  DialogHandle* handle = open(id);
  ASSERT_NE(handle, nullptr);
  // Seven letters and the terminator fill the buffer exactly; a failing get that wrote anything
  // would spoil the text.
  wchar_t buffer[8] = L"untouch";
  int32_t w = 0, h = 0, status = 0;
  struct Case {
    const char* what;
    int32_t result;
  };
  // The calls run from top to bottom while this array is being filled, before any result is
  // checked. The row "new: unknown name" passes the live handle as its output, and the rows after
  // it still use that handle, so a failing call must not overwrite it.
  const Case cases[] = {
      {"load: null name", lsp_dlg_load_dialog(nullptr, &status)},
      {"load: null id", lsp_dlg_load_dialog(L"x.dcl", nullptr)},
      {"new: null handle", lsp_dlg_new_dialog(L"d", id, nullptr, nullptr)},
      {"new: unknown name", lsp_dlg_new_dialog(L"nope", id, nullptr, &handle)},
      {"start: null status", lsp_dlg_start_dialog(handle, nullptr)},
      {"done: null handle", lsp_dlg_done_dialog(nullptr, 1)},
      {"set: unknown key", lsp_dlg_set_tile(handle, L"E", L"x")},
      {"set: null value", lsp_dlg_set_tile(handle, L"e", nullptr)},
      {"get: length 0", lsp_dlg_get_tile(handle, L"e", buffer, 0)},
      {"get: null buffer", lsp_dlg_get_tile(handle, L"e", nullptr, 8)},
      {"dimension: null out", lsp_dlg_dimension_tile(handle, L"e", nullptr, &h)},
      {"action_tile on the dialog", lsp_dlg_action_tile(handle, L"dlg", nullptr)},
      {"attr: missing", lsp_dlg_get_attr(handle, L"e", buffer, 8, L"label")},
      {"attr: wrong case", lsp_dlg_get_attr(handle, L"e", buffer, 8, L"Value")},
      {"add_list without start", lsp_dlg_add_list(L"x")},
      {"end_list without start", lsp_dlg_end_list()},
      {"start_list on an edit box", lsp_dlg_start_list(handle, L"e", 3, 0)},
      {"start_image on a button", lsp_dlg_start_image(handle, L"accept")},
      {"vector_image without image", lsp_dlg_vector_image(0, 0, 1, 1, 1)},
      {"end_image without image", lsp_dlg_end_image()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, -5001) << c.what;
  EXPECT_STREQ(buffer, L"untouch");
  EXPECT_EQ(handle->dialog->tileByKey(L"e")->owner->GetWindowText(), L"hello");

  // The length counts the terminator: 4 leaves room for three letters of "hello".
  EXPECT_EQ(lsp_dlg_get_tile(handle, L"e", buffer, 4), 5100);
  EXPECT_STREQ(buffer, L"hel") << "truncated and terminated";
  // The dialog's own key stands for its title, both in get and in set.
  EXPECT_EQ(lsp_dlg_get_tile(handle, L"dlg", buffer, 8), 5100);
  EXPECT_STREQ(buffer, L"Title");
  EXPECT_EQ(lsp_dlg_set_tile(handle, L"dlg", L"New"), 5100);
  EXPECT_EQ(handle->dialog->GetWindowText(), L"New");
  EXPECT_EQ(lsp_dlg_dimension_tile(handle, L"e", &w, &h), 5100);
  EXPECT_EQ(w, handle->dialog->tileByKey(L"e")->layout->width);
  EXPECT_EQ(lsp_dlg_get_dlg_Env(nullptr), nullptr);
  // Returns nothing to compare; with a null handle it only has to come back.
  lsp_dlg_set_dlg_ErrorNode(nullptr, buffer);
  set_Env(buffer);
  EXPECT_EQ(get_Env(), buffer);
}

TEST_F(Exports, TheLibraryExportsExactlyTheFunctionsTheEngineBinds) {
  char self[4096] = {};
  // readlink adds no terminator. The array is zeroed and one byte is held back, so the path ends
  // properly at any length.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::string program(self);
  // The library is expected in the same folder as the test program.
  std::string library = program.substr(0, program.rfind('/')) + "/libqvdcl.so";
  FILE* listing = popen(("nm -D --defined-only " + library).c_str(), "r");
  ASSERT_NE(listing, nullptr);
  std::set<std::string> names;
  char line[512];
  while (fgets(line, sizeof line, listing)) {
    std::string text(line);
    // The name follows the last space and the line ends in a newline. For "0 T abc\n" the last
    // space is at 3 and the size is 8, so the three characters from 4 on are taken.
    names.insert(text.substr(text.rfind(' ') + 1, text.size() - text.rfind(' ') - 2));
  }
  pclose(listing);
  // Compared for equality, so an added export fails the test just as a missing one does. The list
  // must change together with the exports.
  const std::set<std::string> expected = {
      "get_Env", "lsp_dclExtraction", "lsp_dlg_action_tile", "lsp_dlg_action_tile_ex", "lsp_dlg_add_list",
      "lsp_dlg_client_data_tile", "lsp_dlg_dimension_tile", "lsp_dlg_done_dialog",
      "lsp_dlg_done_positioned_dialog", "lsp_dlg_end_image", "lsp_dlg_end_list", "lsp_dlg_fill_image",
      "lsp_dlg_get_attr", "lsp_dlg_get_attr_string", "lsp_dlg_get_dlg_Env", "lsp_dlg_get_dlg_ErrorNode",
      "lsp_dlg_get_effective_action_string", "lsp_dlg_get_tile", "lsp_dlg_load_dialog", "lsp_dlg_mode_tile",
      "lsp_dlg_new_dialog", "lsp_dlg_new_positioned_dialog", "lsp_dlg_set_default_action", "lsp_dlg_set_dlg_Env",
      "lsp_dlg_set_dlg_ErrorNode", "lsp_dlg_set_tile", "lsp_dlg_slide_image", "lsp_dlg_start_dialog",
      "lsp_dlg_start_image", "lsp_dlg_start_list", "lsp_dlg_term_dialog", "lsp_dlg_unload_dialog",
      "lsp_dlg_vector_image", "lsp_imageButton_getFilePath", "set_Env"};
  EXPECT_EQ(names, expected);
}

TEST_F(Exports, TheSupportDialogsRectanglesAreExtracted) {
  // The extra entry shows what happens to the caller's map: failed calls leave it in place, while
  // a successful one replaces the whole content.
  DclRectangles rectangles{{L"kept", RECT{1, 2, 3, 4}}};
  EXPECT_EQ(lsp_dclExtraction(L"other", &rectangles), -1);
  EXPECT_EQ(lsp_dclExtraction(L"ACAD_ICON", &rectangles), -1) << "no support file yet";
  EXPECT_EQ(rectangles.size(), 1u);
  std::string support = qvwin::homeFolder() + "/AppData/Support";
  // mkdir makes the last level only, so AppData must already be there.
  mkdir(support.c_str(), 0700);
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the extraction reads it. The name is in lower case here and in capitals in the call, and still
  // matches.
  std::ofstream(support + "/qvad.dcl")
      << "acad_icon : dialog { : button { key = \"b\"; label = \"First\"; } "
         ": button { key = \"b\"; label = \"Second\"; } : edit_box { key = \"e\"; label = \"Name\"; } ok_only; }";
  EXPECT_EQ(lsp_dclExtraction(L"ACAD_ICON", &rectangles), 0);
  // Five tiles with the dialog, but both buttons have the key b and share one entry.
  ASSERT_EQ(rectangles.size(), 4u) << "the dialog under the empty key, b, e and accept";
  EXPECT_EQ(rectangles.count(L"kept"), 0u);
  const RECT& first = rectangles.at(L"b");
  EXPECT_EQ(first.top, 2) << "the first tile of a key wins";
  // The dialog must be wider than the button inside it, a relation that holds whatever the font
  // measures.
  EXPECT_EQ(rectangles.at(L"").right - rectangles.at(L"").left > first.right - first.left, true);
  EXPECT_EQ(diastat(), 0);
  EXPECT_EQ(lsp_dlg_term_dialog(), 5100);
  EXPECT_TRUE(IsWindowEnabled(QvHost::instance().mainWindow()));
  // The support file took id 1 and ids are not used again, so the next file gets 2. The failed
  // extractions before it used up no id.
  EXPECT_EQ(load("x : dialog { ok_only; }"), 2) << "the support file was unloaded";
}

}  // namespace
}  // namespace DCLNamespace
