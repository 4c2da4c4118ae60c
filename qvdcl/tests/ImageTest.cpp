/*
 * Drives image tiles through the lsp_dlg calls and checks the outcome in the canvas pixels, in the
 * slide service's list of drawn slides and in the recorded actions. Drawing follows a fixed order:
 * open a dialog, start an image by key, draw, end the image. The graphics background, the resolver
 * and the slide list are shared beyond a single dialog, so the tests set up what they need first,
 * and the fixture puts the backgrounds and the list back afterwards.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/DCLDialog.h"
#include "host/Colors.h"
#include "host/TvSystem.h"
#include "tiles/ImageTile.h"

namespace DCLNamespace {
namespace {

class Images : public testing::DialogFixture {
 protected:
  // Runs after a test that stopped at an ASSERT as well, so the next test still starts with a
  // black graphics background and an empty slide list.
  void TearDown() override {
    qvhostSetBackgrounds(0x000000, 0xFFFFFF);
    slides()->drawn.clear();
    DialogFixture::TearDown();
  }
  // The added ok_cancel supplies the accept button that the click test needs. A source that fails
  // to load has id 0 and gives null, so check the handle before using it.
  DialogHandle* openSource(const std::string& tiles) {
    int32_t id = load("d : dialog { " + tiles + " ok_cancel; }");
    return id ? open(id, L"d", record) : nullptr;
  }
  // The cast is unchecked: the key must name an image or image button of this dialog.
  DCLImageButton* image(DialogHandle* handle, const wchar_t* key) {
    return static_cast<DCLImageButton*>(handle->dialog->tileByKey(key));
  }
  static CTvSlide* slides() {
    return static_cast<CTvSlide*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvSlide"));
  }
  // The resolver is passed as a plain function, which has no fixture object to write to, so the
  // names go into a static list. The path buffer must hold 2049 bytes; snprintf cuts a longer path
  // and still terminates it.
  static void resolve(const char* name, char* path, void*) {
    resolved.push_back(name);
    snprintf(path, 2049, "/slides/%s", name);
  }
  static std::vector<std::string> resolved;
};

std::vector<std::string> Images::resolved;

TEST_F(Images, TheCanvasTakesLinesFillsAndInversions) {
  DialogHandle* handle = openSource(": image { key = \"i\"; width = 4; height = 2; color = 1; }");
  ASSERT_NE(handle, nullptr);
  DCLImageButton* canvas = image(handle, L"i");
  HDC dc = canvas->canvasDC;
  // A COLORREF keeps red in its low byte, so 0x0000FF is the red of colour 1.
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x0000FFu) << "the background colour fills the canvas";
  ASSERT_EQ(lsp_dlg_start_image(handle, L"i"), 5100);
  EXPECT_EQ(lsp_dlg_vector_image(3, 3, 3, 3, 3), 5100);
  EXPECT_EQ(lsp_dlg_vector_image(0, 10, 5, 10, 5), 5100);
  // Two by two pixels from (10, 12) cover x 10 to 11 and y 12 to 13. So (11, 13) is the last pixel
  // inside, and (12, 14) the first one outside.
  EXPECT_EQ(lsp_dlg_fill_image(10, 12, 2, 2, 0), 5100);
  EXPECT_EQ(lsp_dlg_fill_image(1000, 0, 5, 5, 2), 5100);
  EXPECT_EQ(lsp_dlg_fill_image(0, 0, -3, 5, 2), 5100);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0x00FF00u) << "one point sets exactly that pixel";
  EXPECT_EQ(GetPixel(dc, 2, 3), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 0, 10), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 5, 10), 0xFF0000u) << "both end points are drawn";
  EXPECT_EQ(GetPixel(dc, 11, 13), 0x000000u) << "colour 0 is the graphics background";
  EXPECT_EQ(GetPixel(dc, 12, 14), 0x0000FFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x0000FFu) << "fills beyond the edge or of no width draw nothing";
  EXPECT_EQ(lsp_dlg_end_image(), 5100);
  // Mode 4 inverts the pixels: 0x00FF00 becomes 0xFF00FF.
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"i", 4), 5100);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0xFF00FFu);
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"i", 4), 5100);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0x00FF00u) << "inverting twice restores the picture";
  EXPECT_EQ(lsp_dlg_mode_tile(handle, L"i", 5), -5001);
  EXPECT_EQ(lsp_dlg_get_tile(handle, L"i", nullptr, 0), -5001);
}

TEST_F(Images, ColoursFollowTheGraphicsBackground) {
  struct Case {
    const wchar_t* text;
    COLORREF model, expected;
  };
  // White turns black on a light background, and "black" and "-2" give the background itself.
  // Names are case-sensitive, so "Red" is as unknown as "x" and falls back to the contrast colour,
  // which is white on 0. A leading blank before a number is accepted.
  const Case cases[] = {
      {L"white", 0x000000, 0xFFFFFF},  {L"white", 0xF0F0F0, 0x000000},  {L"7", 0x202020, 0xFFFFFF},
      {L"black", 0x123456, 0x123456},  {L"-2", 0x123456, 0x123456},     {L"red", 0, 0x0000FF},
      {L"5", 0, 0xFF0000},             {L"Red", 0, 0xFFFFFF},           {L"x", 0, 0xFFFFFF},
      {L" 8", 0, 0x808080},            {L"dialog_background", 0, GetSysColor(COLOR_BTNFACE)},
  };
  for (const Case& c : cases) {
    qvhostSetBackgrounds(c.model, 0xFFFFFF);
    EXPECT_EQ(resolveColor(c.text, nullptr), c.expected) << testing::utf8(c.text);
  }
  qvhostSetBackgrounds(0x000000, 0xFFFFFF, false);
  EXPECT_EQ(resolveColor(L"white", nullptr), 0u) << "without the settings both rows are black";
  qvhostSetBackgrounds(0xFFFFFF, 0xFFFFFF);
  DialogHandle* handle = openSource(": image { key = \"i\"; width = 4; height = 2; }");
  EXPECT_EQ(GetPixel(image(handle, L"i")->canvasDC, 0, 0), 0x000000u) << "no colour: the contrast colour";
}

TEST_F(Images, SlideNamesReachTheResolverAndTheSlideService) {
  DialogHandle* handle = openSource(": image_button { key = \"i\"; width = 4; height = 2; }");
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(lsp_dlg_start_image(handle, L"i"), 5100);
  // The image is already started here, so the refusal comes from the missing resolver and not from
  // a missing image.
  EXPECT_EQ(lsp_dlg_slide_image(0, 0, 10, 10, L"plain"), -5001) << "no resolver yet";
  lsp_imageButton_getFilePath(resolve);
  resolved.clear();
  // A name of the form library(slide) sends the library to the resolver, with .slb added if it has
  // no extension. Other names get .sld in the same way, including "odd)x(y", whose parentheses are
  // in the wrong order.
  for (const wchar_t* name : {L"lib(one)", L"lib.SLB(two)", L"plain", L"UPPER.SLD", L"odd)x(y"})
    EXPECT_EQ(lsp_dlg_slide_image(1, 2, 3, 4, name), 5100);
  EXPECT_EQ(resolved, (std::vector<std::string>{"lib.slb", "lib.SLB", "plain.sld", "UPPER.SLD", "odd)x(y.sld"}));
  ASSERT_EQ(slides()->drawn.size(), 5u);
  EXPECT_EQ(slides()->drawn[0].library, L"/slides/lib.slb");
  EXPECT_EQ(slides()->drawn[0].slide, L"one");
  // A slide outside a library carries its resolved path in the slide field.
  EXPECT_EQ(slides()->drawn[2].slide, L"/slides/plain.sld");
  EXPECT_EQ(slides()->drawn[0].rect[3], 4);
  EXPECT_EQ(lsp_dlg_end_image(), 5100);
}

TEST_F(Images, ClicksReportThePointerAndDoubleClicksPressTheDefault) {
  DialogHandle* handle = openSource(
      ": image_button { key = \"i\"; width = 4; height = 2; } "
      ": radio_row { key = \"r\"; : image_button { key = \"j\"; width = 4; height = 2; is_default = true; } }");
  ASSERT_NE(handle, nullptr);
  lsp_dlg_action_tile(handle, L"i", record);
  lsp_dlg_action_tile(handle, L"r", record);
  lsp_dlg_action_tile(handle, L"accept", record);
  // Closing on accept with status 1 is what makes start return 1 below.
  onAction = [](ActionPacket* packet) {
    if ((*packet->tile)->key == L"accept")
      lsp_dlg_done_dialog(packet->dialog, 1);
  };
  qvmfc::setDialogDriver(L"d", [](CDialog& dialog) {
    qvmfc::clickControlAt(dialog, L"i", 3, 4);
    qvmfc::clickControl(dialog, L"j");
    qvmfc::doubleClickControl(dialog, L"i");
  });
  EXPECT_EQ(start(handle), 1);
  std::vector<std::wstring> order;
  for (const auto& s : seen)
    order.push_back(s.key + L":" + std::to_wstring(s.reason) + L":" + s.value);
  // The click on j arrives through the action of its cluster r, under j's key. The double click on
  // i gives a click (reason 1), then reason 4, then accept, although j is marked is_default.
  EXPECT_EQ(order, (std::vector<std::wstring>{L"i:1:1", L"j:1:j", L"i:1:1", L"i:4:1", L"accept:1:1"}))
      << "a key to the cluster's callback and no default check; a double click presses the default button";
}

}  // namespace
}  // namespace DCLNamespace
