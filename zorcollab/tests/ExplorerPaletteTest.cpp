// The explorer palette against a live server: its buttons, the projects
// combo box, the layout, and the periodic refresh that brings another
// working copy's commit into the tree as a placeholder.
#include <filesystem>
#include <fstream>

#include "LiveFixture.h"
#include "core/Collab.h"
#include "explorer/AutoRefresh.h"
#include "explorer/ExplorerBar.h"
#include "explorer/TreeFlags.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "win/Message.h"

namespace fs = std::filesystem;

namespace {

class ExplorerPalette : public LiveProjects {
protected:
  void SetUp() override {
    LiveProjects::SetUp();
    theCollab().projectManager = new CProjectMgr;
  }
  void TearDown() override {
    if (bar.m_hWnd)
      bar.DestroyWindow();
    LiveProjects::TearDown();
  }
  CProjectMgr& manager() { return *theCollab().projectManager; }
  CExplorerWnd& explorer() { return *bar.explorer(); }

  static void pumpPending() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  // Runs the messages that arrive while the refresh worker runs, until the
  // condition holds or the worker has ended.
  template <class Condition>
  bool pumpWhileRefreshing(Condition condition) {
    for (int round = 0; round < 400; ++round) {
      pumpPending();
      if (condition())
        return true;
      CAutoRefresh* refresh = explorer().autoRefreshing();
      if (!refresh || !refresh->running()) {
        pumpPending();
        return condition();
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return condition();
  }

  CExplorerBar bar;
};

TEST_F(ExplorerPalette, ListsTheProjectsFollowsTheCurrentOneAndSwapsItsButtons) {
  ASSERT_TRUE(checkout(manager(), L"plans"));
  ASSERT_TRUE(checkout(manager(), L"roads"));
  ASSERT_TRUE(bar.createPalette(QvHost::instance().mainFrame()));
  ASSERT_TRUE(bar.explorer());
  PropertyCombo& combo = explorer().projectsCombo();
  ASSERT_EQ(combo.GetCount(), 2);
  EXPECT_EQ(reinterpret_cast<CZORProject*>(combo.GetItemData(combo.GetCurSel())), manager().current());
  EXPECT_TRUE(explorer().autoRefreshing());
  EXPECT_EQ(qvwin::runningTimers(explorer().m_hWnd),
            (std::vector<std::pair<UINT_PTR, UINT>>{{CExplorerWnd::kRefreshTimer, 60u * 60000u}}));
  EXPECT_EQ(explorer().projectTree().GetItemText(explorer().projectTree().GetRootItem()).rfind(
                manager().current()->displayName() + L"@", 0),
            0u);

  // Choosing the other project in the combo box makes it current.
  const int other = reinterpret_cast<CZORProject*>(combo.GetItemData(0)) == manager().current() ? 1 : 0;
  auto* chosen = reinterpret_cast<CZORProject*>(combo.GetItemData(other));
  combo.SetCurSel(other);
  explorer().SendMessage(WM_COMMAND, MAKEWPARAM(CExplorerWnd::kProjects, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo.m_hWnd));
  EXPECT_EQ(manager().current(), chosen);
  EXPECT_EQ(explorer().projectTree().GetItemText(explorer().projectTree().GetRootItem()).rfind(
                chosen->displayName() + L"@", 0),
            0u)
      << "the root shows the scheme";

  // Grey and own colours share a place; two toggles give REFGREY back.
  auto visible = [&](UINT id) { return (explorer().button(id).GetStyle() & WS_VISIBLE) != 0; };
  EXPECT_TRUE(visible(CExplorerWnd::kGrey));
  EXPECT_FALSE(visible(CExplorerWnd::kOwnColours));
  EXPECT_FALSE(visible(CExplorerWnd::kInstantOff));
  explorer().SendMessage(WM_COMMAND, MAKEWPARAM(CExplorerWnd::kGrey, BN_CLICKED), 0);
  EXPECT_EQ(zorcollab::getClientDWord(L"REFGREY", 0), 1);
  EXPECT_FALSE(visible(CExplorerWnd::kGrey));
  EXPECT_TRUE(visible(CExplorerWnd::kOwnColours));
  explorer().SendMessage(WM_COMMAND, MAKEWPARAM(CExplorerWnd::kOwnColours, BN_CLICKED), 0);
  EXPECT_EQ(zorcollab::getClientDWord(L"REFGREY", 0), 0);
  EXPECT_TRUE(visible(CExplorerWnd::kGrey));
  EXPECT_EQ(explorer().button(CExplorerWnd::kCommitAll).imageName(), L"IDB_EXPLORER_COMMIT");
  EXPECT_EQ(explorer().toolTips().toolText(&explorer().button(CExplorerWnd::kUpdateAll)),
            L"将项目更新到服务器的最新版本。");

  // Below 200 pixels the combo box and tree keep the width they have at 200.
  auto widthOf = [](CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return rect.right - rect.left;
  };
  explorer().MoveWindow(0, 0, 200, 400);
  const int atMinimum = widthOf(explorer().projectTree());
  explorer().MoveWindow(0, 0, 120, 400);
  EXPECT_EQ(widthOf(explorer().projectTree()), atMinimum);
  EXPECT_EQ(widthOf(combo), atMinimum);

  // The palette comes back where it was left.
  bar.DockTo(CBRS_ALIGN_LEFT, RECT{0, 0, 250, 320});
  bar.SaveState(L"", -1, -1);
  bar.DestroyWindow();
  CExplorerBar again;
  ASSERT_TRUE(again.createPalette(QvHost::instance().mainFrame()));
  EXPECT_EQ(again.GetCurrentAlignment(), static_cast<DWORD>(CBRS_ALIGN_LEFT));
  // A stored placement beyond the rectangle's integers is not taken.
  ASSERT_TRUE(again.LoadState(L"", -1, -1));
  {
    CQdUiRegistryWriteAccess state(HKEY_CURRENT_USER,
                                   (std::wstring(qvrxProductKey()) + L"\\Palettes\\" + again.GetWindowText()).c_str());
    ASSERT_TRUE(state.SetString(L"Docked", L"0,0,4294967546,320"));
  }
  EXPECT_FALSE(again.LoadState(L"", -1, -1));
  again.DestroyWindow();
}

TEST_F(ExplorerPalette, TheRefreshTimerMarksWhatAnotherCopyCommittedAndAsksToUpdate) {
  ASSERT_TRUE(checkout(manager(), L"roads"));
  ASSERT_TRUE(bar.createPalette(QvHost::instance().mainFrame()));
  CDwxTree& tree = explorer().projectTree();
  int prompts = 0;
  tree.updatePrompt = [&] { ++prompts; };

  // Another working copy commits a drawing in a new folder.
  gLoginInfoSet(L"bob", nullptr, loginCode(L"bobpass").c_str());
  const std::wstring other = widen((home / "other").string()) + L"/";
  ASSERT_TRUE(gCommandBuild(other.c_str(), repoUrl(L"roads").c_str(), nullptr, nullptr, nullptr));
  fs::create_directories(home / "other" / "lanes");
  std::ofstream(home / "other" / "lanes" / "lane.dwx") << "lane";
  ASSERT_TRUE(commitAll(other, L"lanes"));
  gCommandDisconnect(other.c_str());
  ASSERT_TRUE(manager().login(manager().current(), false));

  qvwin::advanceTimerClock(60u * 60000u - 1);
  pumpPending();
  EXPECT_FALSE(explorer().autoRefreshing()->running()) << "not due yet";
  qvwin::advanceTimerClock(1);
  // A refresh waits half a second for the server; on a loaded machine it can
  // miss that, and the next period's refresh brings the news instead.
  auto placeholderShown = [&] { return tree.findItem(L"lanes/lane.dwx") != nullptr; };
  bool shown = pumpWhileRefreshing(placeholderShown);
  for (int period = 0; !shown && period < 5; ++period) {
    qvwin::advanceTimerClock(60u * 60000u);
    shown = pumpWhileRefreshing(placeholderShown);
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"lanes/")), kTreeServerFolder);
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"lanes/lane.dwx")), kTreeServerFile);
  EXPECT_EQ(prompts, 1);

  // While a fetch runs the refresh stays off.
  explorer().autoRefreshing()->beginFetch();
  EXPECT_FALSE(explorer().autoRefreshing()->start());
  explorer().autoRefreshing()->endFetch();
}

}  // namespace
