// The dialog frame without a server: anchored resizing, the name and
// password fields, shortened names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "controls/Layout.h"
#include "controls/ZorEditEx.h"
#include "frame/BaseDialog.h"
#include "login/LoginDlg.h"
#include "main/MainDialog.h"
#include "frame/PropertySheet.h"
#include "mfc/DialogDriver.h"

namespace {

class Frame : public ::testing::Test {
protected:
  void SetUp() override {
    home = std::filesystem::temp_directory_path() / ("zoradmin-frame-" + std::to_string(getpid()));
    setenv("QV_HOME", home.c_str(), 1);
    // Keeps the balloon's text, where AdminFixture keeps its title, because the name field test
    // compares the message itself.
    qvmfc::setBalloonDriver([this](const qvmfc::Balloon& balloon) { balloons.push_back(balloon.text); });
  }
  void TearDown() override {
    qvmfc::setBalloonDriver(nullptr);
    std::filesystem::remove_all(home);
  }

  std::filesystem::path home;
  std::vector<std::wstring> balloons;
};

// Gives a control's rectangle in the dialog's client coordinates, so that results from before and
// after a resize can be compared wherever the window stands on the screen.
RECT placeOf(CWnd& dialog, int id) {
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, id), &rect);
  dialog.ScreenToClient(&rect);
  return rect;
}

// Grows the dialog's window (and so its client area) by (dw, dh).
void grow(CWnd& dialog, int dw, int dh) {
  RECT window{};
  dialog.GetWindowRect(&window);
  // MoveWindow takes a width and height, not a right and bottom edge. The top left corner stays
  // put, so only the size changes.
  dialog.MoveWindow(window.left, window.top, window.right - window.left + dw, window.bottom - window.top + dh);
}

TEST_F(Frame, AnchorsCarryTheirRemaindersAcrossResizes) {
  CBaseDialog dialog(CZorMainDialog::kTemplateId);
  ASSERT_TRUE(dialog.Create(CZorMainDialog::kTemplateId));
  // At 50 percent the control follows half of the growth, so an odd growth leaves half a pixel
  // over.
  const CBaseDialog::ControlTag half[] = {{2019, kMoveRight, 50}};
  dialog.AddControlTags(half);
  struct Step {
    int growth, moved, remainder;
  };
  // 150, 200 and 150 hundredths of a pixel on the way out; negative sums
  // give negative moves and remainders on the way back.
  const Step steps[] = {{3, 1, 50}, {3, 2, 0}, {3, 1, 50}, {-3, -1, 0}, {-3, -1, -50}};
  // On the way back, -3 at 50 percent is -150; with the 50 carried over that is -100, which moves
  // -1 and leaves 0. The next -150 moves -1 and leaves -50. Over all steps the width grew by 3, or
  // 150 hundredths, which equals the 2 pixels moved in total less the 50 still owed.
  for (const Step& step : steps) {
    const LONG before = placeOf(dialog, 2019).left;
    grow(dialog, step.growth, 0);
    EXPECT_EQ(placeOf(dialog, 2019).left - before, step.moved) << "growth " << step.growth;
    EXPECT_EQ(dialog.Anchors().tags[0]->xRemainder, step.remainder);
  }
}

TEST_F(Frame, MainDialogShareOfTwoHundredPixels) {
  CZorMainDialog dialog(L"http://srv:3001", L"rerir");
  ASSERT_TRUE(dialog.Create(CZorMainDialog::kTemplateId));
  struct Expected {
    int id, moved, widened;
  };
  // Each row gives the shift of the left edge and the change in width for 200 pixels of growth.
  // Control 2020 widens by 100 while 2022 moves by 100 and widens by 100, so the distance between
  // them stays the same and together they take up the full 200.
  const Expected table[] = {{2019, 200, 0}, {2819, 200, 0}, {2018, 100, 0}, {2021, 100, 0},
                            {2022, 100, 100}, {2020, 0, 100}, {2017, 0, 200}};
  std::vector<RECT> before;
  // The places are taken before growing and in the table's order, because the loop below pairs
  // both by index.
  for (const Expected& row : table)
    before.push_back(placeOf(dialog, row.id));
  grow(dialog, 200, 0);
  for (size_t i = 0; i < before.size(); ++i) {
    const RECT after = placeOf(dialog, table[i].id);
    EXPECT_EQ(after.left - before[i].left, table[i].moved) << table[i].id;
    EXPECT_EQ((after.right - after.left) - (before[i].right - before[i].left), table[i].widened) << table[i].id;
  }
  EXPECT_EQ(dialog.GetDlgItemText(CZorMainDialog::kServerText), L"http://srv:3001");
  dialog.DestroyWindow();
}

TEST_F(Frame, MinimisingTheMainDialogKeepsItsLayout) {
  CZorMainDialog dialog(L"http://srv:3001", L"rerir");
  ASSERT_TRUE(dialog.Create(CZorMainDialog::kTemplateId));
  RECT client{};
  dialog.GetClientRect(&client);
  const RECT before = placeOf(dialog, CZorMainDialog::kLogout);
  // The minimise message carries a client size of 0 by 0. Sending the old client size afterwards
  // must leave the logout button exactly where it was, so the zero size may not disturb the
  // layout.
  dialog.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  dialog.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(placeOf(dialog, CZorMainDialog::kLogout).left, before.left);
  dialog.DestroyWindow();
}

TEST_F(Frame, ModalFrameDialogsKeepTheirLayoutAndLimits) {
  CBaseDialog dialog(CLoginDlg::kTemplateId);
  ASSERT_TRUE(dialog.Create(CLoginDlg::kTemplateId));
  // On a resizable dialog this tag would carry the OK button 40 pixels right and down with the
  // growth below. On the login template it has to have no effect.
  const CBaseDialog::ControlTag tags[] = {{IDOK, kMoveBoth, 100}};
  dialog.AddControlTags(tags);
  const RECT before = placeOf(dialog, IDOK);
  grow(dialog, 40, 40);
  EXPECT_EQ(placeOf(dialog, IDOK).left, before.left);
  EXPECT_EQ(placeOf(dialog, IDOK).top, before.top);
  MINMAXINFO info{};
  // The 7 is a marker: finding it again after the message shows that the dialog left the limit
  // alone. The -1 in minTrack likewise shows that no first size was recorded.
  info.ptMinTrackSize = POINT{7, 7};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 7);
  EXPECT_EQ(dialog.Anchors().minTrack.x, -1);
}

TEST_F(Frame, ResizableDialogsTrackFromTheirFirstSize) {
  CBaseDialog dialog(CZorMainDialog::kTemplateId);
  ASSERT_TRUE(dialog.Create(CZorMainDialog::kTemplateId));
  RECT window{};
  dialog.GetWindowRect(&window);
  // The structure starts zeroed, so the limits compared below can only have been filled in while
  // the message was handled.
  MINMAXINFO info{};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, window.right - window.left);
  EXPECT_EQ(info.ptMinTrackSize.y, window.bottom - window.top);
  EXPECT_EQ(info.ptMaxTrackSize.x, 1920);
}

TEST_F(Frame, TagsAreKeptOncePerControlAndMode) {
  CBaseDialog dialog(CZorMainDialog::kTemplateId);
  ASSERT_TRUE(dialog.Create(CZorMainDialog::kTemplateId));
  const CBaseDialog::ControlTag tags[] = {
      {2019, kMoveRight, 100}, {2019, kMoveRight, 50}, {2019, kMoveDown, 100},
      {2019, 4, 100},  // no such mode
      {4242, kMoveRight, 100},  // no such control
  };
  dialog.AddControlTags(tags);
  // Of the five tags two remain. The second repeats the control and mode of the first and is
  // dropped, so the percentage stays 100 and does not become 50. The downward tag has another mode
  // and gets an entry of its own, whose xPercent stays 0.
  ASSERT_EQ(dialog.Anchors().tags.size(), 2u);
  EXPECT_EQ(dialog.Anchors().tags[0]->xPercent, 100);
  EXPECT_EQ(dialog.Anchors().tags[1]->yPercent, 100);
  EXPECT_EQ(dialog.Anchors().tags[1]->xPercent, 0);
}

TEST_F(Frame, NameFieldsRefuseTypedServerCharacters) {
  CLoginDlg dialog;
  ASSERT_TRUE(dialog.Create(CLoginDlg::kTemplateId));
  struct Case {
    UINT field;
    std::wstring typed, kept;
    size_t balloons;
  };
  // A space is a name's character but no password's; a line break is
  // neither's.
  const Case cases[] = {
      {CLoginDlg::kLoginEdit, L"a b", L"a b", 0},
      {CLoginDlg::kPasswordEdit, L"a b", L"ab", 1},
      {CLoginDlg::kLoginEdit, L"x\ry", L"xy", 1},
      {CLoginDlg::kLoginEdit, L"<a@b>", L"ab", 3},
  };
  // One balloon is expected per refused character: "<a@b>" loses three characters and raises three
  // balloons. The vector is cleared for each case because the fixture's driver only appends.
  for (const Case& c : cases) {
    balloons.clear();
    dialog.SetDlgItemText(static_cast<int>(c.field), L"");
    ASSERT_TRUE(qvmfc::typeText(dialog, std::to_wstring(c.field), c.typed));
    EXPECT_EQ(dialog.GetDlgItemText(static_cast<int>(c.field)), c.kept) << c.typed.c_str();
    EXPECT_EQ(balloons.size(), c.balloons);
  }
  ASSERT_FALSE(balloons.empty());
  EXPECT_EQ(balloons.back(), CZorEditEx::kInvalidName);
  // Pasted text is not filtered, but it is cut at 64 characters.
  dialog.SetDlgItemText(CLoginDlg::kLoginEdit, L"");
  // The pasted text has 2 + 70 = 72 characters, of which the first 64 stay: "a<" and 62 times x.
  // The "<" survives, which typing would have refused.
  ASSERT_TRUE(qvmfc::pasteText(dialog, std::to_wstring(CLoginDlg::kLoginEdit), L"a<" + std::wstring(70, L'x')));
  EXPECT_EQ(dialog.GetDlgItemText(CLoginDlg::kLoginEdit), L"a<" + std::wstring(62, L'x'));
}

TEST_F(Frame, LongNamesAreShortenedForMessages) {
  CLoginDlg dialog;
  ASSERT_TRUE(dialog.Create(CLoginDlg::kTemplateId));
  // The 22 letters become the first three, three dots and the last three. The five letters of the
  // next case are returned unchanged.
  EXPECT_EQ(CompactText(L"abcdefghijklmnopqrstuv", &dialog), L"abc...tuv");
  EXPECT_EQ(CompactText(L"short", &dialog), L"short");
}

// A page that counts what it is told and may refuse to be left.
class CountingPage : public CZorPropertyPage {
public:
  // Borrows the users page's template for its window only; none of that page's own code runs in
  // these tests.
  CountingPage() : CZorPropertyPage(CZorPageUser::kTemplateId) {}
  void OnActivatePage(bool active) override { (active ? shown : hidden)++; }
  bool CanLeavePage() override { return leavable; }
  int shown = 0, hidden = 0;
  bool leavable = true;
};

// A sheet with two counting pages on the main dialog's template, which supplies the tab control.
class Sheet : public CZorPropertySheet {
public:
  Sheet() : CZorPropertySheet(CZorMainDialog::kTemplateId) {}
  bool OnInitDialog() override {
    CZorPropertySheet::OnInitDialog();
    // The tab control is attached to its object before the pages are added. Both pages use the
    // same template and differ only in their index and object.
    tabs.SubclassDlgItem(CZorMainDialog::kTabs, this);
    AddPage(0, L"one", CZorPageUser::kTemplateId, &first);
    AddPage(1, L"two", CZorPageUser::kTemplateId, &second);
    return true;
  }
  // Does not call the base class, so Enter is counted and the sheet stays open.
  void OnOK() override { ++oks; }
  CountingPage first, second;
  CTabCtrlEx tabs;
  int oks = 0;
};

TEST_F(Frame, TabsSwitchPagesThatMayRefuseToBeLeft) {
  Sheet sheet;
  ASSERT_TRUE(sheet.Create(CZorMainDialog::kTemplateId));
  sheet.ShowWindow(SW_SHOW);
  ASSERT_EQ(sheet.TabControl(), &sheet.tabs);
  ASSERT_EQ(sheet.tabs.GetItemCount(), 2);
  EXPECT_TRUE(sheet.first.IsWindowVisible());
  EXPECT_FALSE(sheet.second.IsWindowVisible());
  // With two pages the valid indexes are 0 and 1, so the values on either side of that range are
  // refused and the selection stays.
  EXPECT_FALSE(sheet.tabs.SelectPage(-1));
  EXPECT_FALSE(sheet.tabs.SelectPage(2));
  EXPECT_EQ(sheet.tabs.GetCurSel(), 0);

  sheet.first.leavable = false;
  // selectTab reports true although the page refuses: the click was carried out, and it is the
  // selection that shows the refusal.
  ASSERT_TRUE(qvmfc::selectTab(sheet, 1));
  EXPECT_EQ(sheet.tabs.GetCurSel(), 0);
  // Neither counter ever goes down, so a sum of 0 means that no page was told anything about the
  // refused switch.
  EXPECT_EQ(sheet.first.hidden + sheet.second.shown, 0);

  sheet.first.leavable = true;
  ASSERT_TRUE(qvmfc::selectTab(sheet, 1));
  EXPECT_EQ(sheet.tabs.GetCurSel(), 1);
  EXPECT_EQ(sheet.first.hidden, 1);
  EXPECT_EQ(sheet.second.shown, 1);
  EXPECT_TRUE(sheet.second.IsWindowVisible());
  EXPECT_FALSE(sheet.first.IsWindowVisible());

  // Pages lie inside the tab control, below the tabs.
  RECT page{}, tabs{};
  sheet.second.GetWindowRect(&page);
  sheet.tabs.GetWindowRect(&tabs);
  EXPECT_EQ(page.left, tabs.left + 5);
  EXPECT_EQ(page.top, tabs.top + kTabItemHeight + 5);

  // Enter on a page is the sheet's to decide.
  sheet.second.SendMessage(WM_COMMAND, IDOK);
  // The command was sent to the page and not to the sheet, so a count of 1 shows that the page
  // passed it on to its sheet exactly once.
  EXPECT_EQ(sheet.oks, 1);
}

}  // namespace
