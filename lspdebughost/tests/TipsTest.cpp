/*
 * Brings up the modal tips dialog and inspects it while it is open, since showEditorTips does not
 * return until the dialog has closed. A test hands show a callback, which runs as the dialog's
 * driver and compares control rectangles, text pieces, colours, cursor and shell calls. The pieces
 * get their drawing and hit rectangles from the text control's first paint, so those values mean
 * nothing before it.
 */
#include "BridgeFixture.h"
#include "entry/ModuleResources.h"
#include "tips/TipsDialog.h"
#include "win/Shell.h"

namespace {

CRect screenRect(CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  return rect;
}

class Tips : public BridgeTest {
protected:
  // Shows the dialog; the driver looks at it as the user would.
  INT_PTR show(int mode, const std::function<void(CQvdlgTips&)>& look) {
    // Registered before the call below, because that call blocks in DoModal. A dialog of another
    // class would make the reference cast throw.
    qvmfc::setDialogDriver("CQvdlgTips", [&](CDialog& dialog) { look(dynamic_cast<CQvdlgTips&>(dialog)); });
    return showEditorTips(mode);
  }
};

TEST_F(Tips, TheEditorMissingLayoutPlacesTheMessageTheLinkLineAndTheButton) {
  // Proves that the callback ran; without it the expectations inside could be skipped unnoticed.
  bool looked = false;
  INT_PTR result = show(1, [&](CQvdlgTips& tips) {
    looked = true;
    EXPECT_EQ(tips.GetWindowText(), L"OrbelCAD Lisp - Error");
    EXPECT_EQ(screenRect(tips), CRect(0, 0, 500, 230));
    EXPECT_EQ(screenRect(tips.messageStatic), CRect(10, 0, 485, 30));
    EXPECT_EQ(screenRect(tips.linkStatic), CRect(17, 30, 467, 150));
    EXPECT_EQ(screenRect(tips.plainStatic), CRect(17, 30, 467, 150));
    EXPECT_EQ(screenRect(tips.okButton), CRect(392, 158, 467, 180));
    EXPECT_EQ(tips.okButton.GetWindowText(), L"OK");
    ASSERT_EQ(tips.messageStatic.pieces().size(), 1u);
    const TextStyle& message = tips.messageStatic.pieces()[0]->style;
    EXPECT_EQ(message.text, L"Microsoft Visual Studio Code Not Find.");
    EXPECT_EQ(CRect(message.drawRect), CRect(10, 8, 282, 22));
    ASSERT_EQ(tips.linkStatic.pieces().size(), 3u);
    const TextStyle& link = tips.linkStatic.pieces()[1]->style;
    EXPECT_EQ(link.link, kEditorDownloadPage);
    // Left is the origin 17 plus 163 (10, the first text's 147 and a gap of 6). The block is 14 +
    // 6 + 42 = 62 high, so top is 30 + (120 - 62) / 2 = 59.
    EXPECT_EQ(CRect(link.hitRect), CRect(180, 59, 446, 73)) << "after the first piece, in the dialog's coordinates";
    const TextStyle& last = tips.linkStatic.pieces()[2]->style;
    EXPECT_EQ(CRect(last.drawRect), CRect(10, 49, 450, 91)) << "a line of its own below the link";
    LOGFONTW font{};
    GetObjectW(link.font, sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 14);
    EXPECT_EQ(font.lfUnderline, 1);
    qvmfc::click(tips, IDCANCEL);
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(Tips, ThePackageMissingLayoutCentresTheMessageAndHidesTheLink) {
  // Mode 7 has no branch of its own: it gets this layout and the empty message the constructor
  // leaves.
  for (int mode : {2, 7}) {
    show(mode, [&](CQvdlgTips& tips) {
      EXPECT_EQ(screenRect(tips.messageStatic), CRect(17, 20, 467, 150));
      EXPECT_EQ(screenRect(tips.plainStatic), CRect(17, 20, 467, 150));
      EXPECT_FALSE(tips.linkStatic.IsWindowVisible());
      EXPECT_EQ(screenRect(tips.okButton), CRect(392, 158, 467, 180));
      ASSERT_EQ(tips.messageStatic.pieces().size(), 1u);
      const TextStyle& message = tips.messageStatic.pieces()[0]->style;
      EXPECT_EQ(message.text, mode == 2 ? L"OrbelCAD Visual LISP Editor Not Find." : L"");
      EXPECT_EQ(message.drawRect.top, 58) << "centred in the 130 pixels";
    });
  }
}

TEST_F(Tips, TheLinkTakesTheHoverColourAndTheHandAndAClickOpensItWhileTheDialogStays) {
  INT_PTR result = show(1, [&](CQvdlgTips& tips) {
    HWND link = tips.linkStatic.m_hWnd;
    // Falls back to a value that is neither link colour, so an address that was not drawn fails
    // the comparison.
    auto linkColour = [&] {
      for (const qvwin::TextDraw& draw : qvwin::paintedText(link))
        if (draw.text == kEditorDownloadPage)
          return draw.color;
      return COLORREF(0xFFFFFFFF);
    };
    EXPECT_EQ(linkColour(), 0xCC6600u);
    SetCursor(nullptr);
    qvmfc::moveMouse(tips, 20, 65);  // over the first piece: no link there
    EXPECT_EQ(GetCursor(), nullptr);
    qvmfc::moveMouse(tips, 200, 65);
    // The hover change merely invalidates the piece; the new colour shows once the paint message
    // has been handled.
    qvmfc::pumpMessages();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(linkColour(), 0xE21D1Du);
    qvmfc::moveMouse(tips, 5, 5);
    qvmfc::pumpMessages();
    EXPECT_EQ(linkColour(), 0xCC6600u);

    qvmfc::pressLeftButton(tips, 5, 5);
    EXPECT_TRUE(qvwin::shellOpened().empty());
    qvmfc::pressLeftButton(tips, 200, 65);
    std::vector<qvwin::ShellOpen> opened = qvwin::shellOpened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].file, kEditorDownloadPage);
    EXPECT_FALSE(tips.IsEnded());
    tips.SendMessage(WM_SYSCOMMAND, SC_CLOSE);  // the close box
    EXPECT_TRUE(tips.IsEnded());
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
