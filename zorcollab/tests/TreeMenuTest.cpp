// The project tree's context menu: which menu a right click offers for what
// is selected, with which entries taken out or greyed, and what a chosen
// entry does.
#include <fstream>
#include <map>
#include <set>

#include "TreeFixture.h"
#include "explorer/DwxTree.h"
#include "explorer/ExplorerOps.h"
#include "explorer/TrashWindow.h"
#include "explorer/TreeFlags.h"
#include "explorer/TreeMenu.h"
#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "projects/ClientSettings.h"

namespace {

using Kind = TreeMenuContext::Kind;
using Ids = std::set<UINT>;

// The reference states the table uses.
TreeMenuContext reference(bool topLevel, bool shown, bool expanded, bool broken, bool ancestorsShown = true,
                          bool nestedAllExpanded = false) {
  // Presets an open drawing that contains the reference, so the table rows differ only in the
  // state of the reference itself. The row for a missing reference switches referenceFound off
  // afterwards.
  TreeMenuContext context;
  context.kind = TreeMenuContext::kReference;
  context.drawingOpen = true;
  context.referenceFound = true;
  context.topLevel = topLevel;
  context.shown = shown;
  context.expanded = expanded;
  context.broken = broken;
  context.ancestorsShown = ancestorsShown;
  context.nestedAllExpanded = nestedAllExpanded;
  return context;
}

// Fields not passed in keep the defaults of TreeMenuContext; the cases that need more, such as a
// login or the current document, set them on the returned copy.
TreeMenuContext item(Kind kind, int flags, const wchar_t* name = L"", bool drawingOpen = false) {
  TreeMenuContext context;
  context.kind = kind;
  context.flags = flags;
  context.name = name;
  context.drawingOpen = drawingOpen;
  return context;
}

// The plan is worked out from a plain context, so every case runs without a window or a project.
// Each row gives the expected submenu, the entries taken out and the entries greyed.
TEST(TreeMenu, TheSelectionChoosesTheMenuAndItsEntries) {
  TreeMenuContext loggedIn = item(Kind::kRoot, 0);
  loggedIn.hasProject = loggedIn.loggedIn = true;
  loggedIn.loginName = L"Bob";
  TreeMenuContext loggedOut = item(Kind::kRoot, 0);
  loggedOut.hasProject = true;
  TreeMenuContext myDrawing = item(Kind::kDrawing, kTreeModified, L"a.dwx", true);
  myDrawing.currentDocument = true;
  // The upper-case extension still has to give the drawing menu, 4. Since refGrey is set, entry
  // 5460 goes and 5461 stays, the reverse of the other drawing rows.
  TreeMenuContext greyDrawing = item(Kind::kDrawing, kTreeModified | kTreeConflicted, L"a.DWX", false);
  greyDrawing.refGrey = true;
  // Differs from myDrawing in this one flag, so comparing the two rows shows its effect: 5427 and
  // 5428 become greyed.
  TreeMenuContext editingRefs = myDrawing;
  editingRefs.refEditing = true;
  TreeMenuContext notFound = reference(true, true, false, false);
  notFound.referenceFound = false;
  // These entries are greyed together when a top-level reference is hidden or broken.
  const Ids edits = {5436, 5437, 5438, 5439, 5440, 5441, 5443};
  // The first set is taken by value, so edits itself stays unchanged from row to row.
  const auto with = [](Ids ids, const Ids& more) {
    ids.insert(more.begin(), more.end());
    return ids;
  };
  const struct {
    const char* what;
    TreeMenuContext context;
    // -1 means that no menu is offered at all.
    int subMenu;
    // A shown reference loses 5417 and a hidden one loses 5416. One that is itself shown but sits
    // under a hidden one counts as hidden: 5416 goes and 5417 is greyed. Among the file and folder
    // rows, 5434 stays only where the conflicted flag is set.
    Ids removed, disabled;
  } cases[] = {
      {"several files", item(Kind::kSeveral, kTreeModified), 0, {5434}, {}},
      {"several with a reference", item(Kind::kSeveral, kTreeReference), -1, {}, {}},
      {"several with a placeholder", item(Kind::kSeveral, kTreeServerFile), -1, {}, {}},
      {"the root, logged in", loggedIn, 1, {}, {5429}},
      {"the root, logged out", loggedOut, 1, {}, {5430, 5431}},
      {"a placeholder", item(Kind::kServerOnly, kTreeServerFolder), -1, {}, {}},
      {"a folder, no drawing open", item(Kind::kFolder, kTreeFolder), 2, {5434}, {5409}},
      {"a conflicted folder", item(Kind::kFolder, kTreeFolder | kTreeConflicted, L"", true), 2, {}, {}},
      {"my changed drawing, open", myDrawing, 4, {5461, 5434}, {}},
      {"the same while editing a reference", editingRefs, 4, {5461, 5434}, {5427, 5428}},
      {"an unchanged drawing", item(Kind::kDrawing, 0, L"a.dwx", true), 4, {5461, 5434}, {5427, 5428}},
      {"greyed references, nothing open", greyDrawing, 4, {5460}, {5409, 5427, 5428}},
      {"a rule file, nothing open", item(Kind::kOtherFile, 0, L"r.DRF"), 3, {5434}, {5410}},
      {"a rule file, a drawing open", item(Kind::kOtherFile, 0, L"r.drf", true), 3, {5434}, {}},
      {"a reference not in the current drawing", notFound, -1, {}, {}},
      {"top-level, shown, all expanded", reference(true, true, true, false, true, true), 5, {5417}, {5418, 5419, 5421}},
      {"top-level, shown, collapsed", reference(true, true, false, false), 5, {5417}, {5420, 5421}},
      {"top-level, shown, broken", reference(true, true, true, true), 5, {5417}, with(edits, {5418, 5416, 5420})},
      {"top-level, hidden", reference(true, false, true, false), 5, {5416}, with(edits, {5418, 5419, 5421})},
      {"top-level, hidden, broken, collapsed", reference(true, false, false, true), 5, {5416},
       with(edits, {5418, 5419, 5420, 5417})},
      {"nested under a hidden one", reference(false, true, false, false, false), 6, {5416}, {5417, 5418, 5436}},
      {"nested, shown, expanded, broken", reference(false, true, true, true), 6, {5417}, {5418, 5416}},
      {"nested, hidden", reference(false, false, false, false), 6, {5416}, {5418, 5436}},
      {"nested, hidden, broken", reference(false, false, false, true), 6, {5416}, {5418, 5436, 5417}},
  };
  for (const auto& row : cases) {
    const TreeMenuPlan plan = planTreeMenu(row.context);
    EXPECT_EQ(plan.subMenu, row.subMenu) << row.what;
    // Compared as sets, so the order in which the plan lists its entries does not matter.
    EXPECT_EQ(Ids(plan.removed.begin(), plan.removed.end()), row.removed) << row.what;
    EXPECT_EQ(Ids(plan.disabled.begin(), plan.disabled.end()), row.disabled) << row.what;
  }
  // The name appears only for a logged-in user; logged out, the text is empty.
  EXPECT_EQ(planTreeMenu(loggedIn).logoutText, L"登出 Bob (&O)");
  EXPECT_EQ(planTreeMenu(loggedOut).logoutText, L"");
}

// The menu driver takes the place of a user: it records what each menu offers and answers with
// choose. A test sets choose, makes a right click, then reads shownEntries, greyed and menusShown.
class TreeContextMenu : public LiveTree {
protected:
  void SetUp() override {
    LiveTree::SetUp();
    project = checkout(manager(), L"plans");
    ASSERT_TRUE(project);
    // Gives the tree a second file beside the drawing, which the multi-selection needs. It is
    // added and reloaded before the tree is created, so it is there from the start.
    std::ofstream(projectFolder("plans") / "notes.txt") << "notes";
    ASSERT_TRUE(project->add(L"notes.txt"));
    ASSERT_TRUE(project->reload(L""));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
    tree.currentChanged();
    // The menu is recorded; the entry to choose is picked by the test.
    qvmfc::setMenuDriver([this](const CMenu& menu) -> UINT {
      // Emptied for each menu, so both records describe only the latest one.
      shownEntries.clear();
      greyed.clear();
      for (const CMenu::Item& entry : menu.items()) {
        // Submenus and separators are no commands that could be chosen, so they are left out.
        if (entry.popup || (entry.flags & MF_SEPARATOR))
          continue;
        shownEntries[entry.id] = entry.text;
        // A greyed entry is in both records; one that was taken out is in neither.
        if (entry.flags & MF_GRAYED)
          greyed.insert(entry.id);
      }
      ++menusShown;
      return choose;
    });
  }
  void TearDown() override {
    // The driver captures this fixture, so it must be gone before the fixture is destroyed.
    qvmfc::setMenuDriver(nullptr);
    LiveTree::TearDown();
  }
  // A right click at the point of the tree, then what it posted.
  void rightClickAt(POINT point) {
    ::SendMessageW(tree.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(point.x, point.y));
    qvmfc::pumpMessages();
  }
  POINT labelOf(const wchar_t* path) {
    RECT label{};
    EXPECT_TRUE(tree.GetItemRect(tree.findItem(path), &label, true));
    // Two pixels inside the left edge of the text and halfway down it: a label from 20 to 36 is
    // clicked at height 28.
    return POINT{label.left + 2, (label.top + label.bottom) / 2};
  }
  std::vector<std::wstring> selectedTexts() {
    std::vector<std::wstring> texts;
    for (HTREEITEM selected : tree.getSelected())
      texts.push_back(tree.GetItemText(selected));
    return texts;
  }

  CProject* project = nullptr;
  std::map<UINT, std::wstring> shownEntries;
  Ids greyed;
  int menusShown = 0;
  // Zero chooses nothing. The value stays between clicks, so a test sets it back to zero when
  // later menus should only be recorded.
  UINT choose = 0;
};

TEST_F(TreeContextMenu, ARightClickOffersTheMenuOfWhatItHitsAndRunsTheChosenEntry) {
  // Empty space: the project alone is selected and its menu shows; logged
  // in, the log-out entry names the user and logging in is greyed, so
  // choosing it does nothing.
  int loginsShown = 0;
  // Either dialog would be counted and closed at once through button 2, so a login that wrongly
  // opened shows up as a count instead of blocking the test.
  for (UINT login : {143u, 5272u})
    qvmfc::setDialogDriver(login, [&loginsShown](CDialog& shown) {
      ++loginsShown;
      qvmfc::clickControl(shown, L"2");
    });
  choose = 5429;
  tree.clearSelection();
  // Starts from a selected drawing, so that the move of the selection to the root can be seen.
  tree.selectItem(tree.findItem(L"site.dwx"));
  // Near the bottom of a tree 500 high, well below its few items.
  rightClickAt(POINT{10, 480});
  EXPECT_EQ(selectedTexts(), std::vector<std::wstring>{tree.GetItemText(tree.GetRootItem())});
  ASSERT_EQ(menusShown, 1);
  EXPECT_TRUE(shownEntries.count(5462));
  EXPECT_EQ(greyed, Ids{5429});
  // Finding the text at position 0 means that it starts with it; the user's name after it is left
  // open. A missing entry would read as empty text and fail here.
  EXPECT_EQ(shownEntries[5430].rfind(L"登出 ", 0), 0u) << shownEntries[5430];
  EXPECT_EQ(loginsShown, 0);
  choose = 0;

  // An unchanged drawing: no grey-off entry (references are not greyed),
  // nothing to compare.
  rightClickAt(labelOf(L"site.dwx"));
  EXPECT_EQ(selectedTexts(), std::vector<std::wstring>{L"site.dwx"});
  EXPECT_TRUE(shownEntries.count(5460));
  EXPECT_FALSE(shownEntries.count(5461));
  EXPECT_FALSE(shownEntries.count(5434));
  // The same greyed pair as in the table's row for an unchanged drawing, now reached through the
  // real tree.
  EXPECT_EQ(greyed, (Ids{5427, 5428}));

  // The entry chosen reaches the tree's commands.
  choose = 5462;
  rightClickAt(POINT{10, 480});
  // Must hold before the next line uses the pointer.
  ASSERT_TRUE(tree.operations()->trashWindow());
  EXPECT_TRUE(tree.operations()->trashWindow()->IsWindowVisible());

  // A right click on one item of a multi-selection keeps the selection.
  choose = 0;
  tree.clearSelection();
  tree.selectItem(tree.findItem(L"site.dwx"));
  // Sets the selected state on this item alone, so site.dwx stays selected beside it.
  tree.SetItemState(tree.findItem(L"notes.txt"), TVIS_SELECTED, TVIS_SELECTED);
  // Counted from here, since the earlier clicks have already shown menus.
  const int before = menusShown;
  rightClickAt(labelOf(L"site.dwx"));
  EXPECT_EQ(selectedTexts().size(), 2u);
  EXPECT_EQ(menusShown, before + 1);
  EXPECT_TRUE(shownEntries.count(5413));
  EXPECT_FALSE(shownEntries.count(5434));

  // Logging in again (the saved login holds) shows the project anew.
  tree.SendMessage(WM_COMMAND, 5429, 0);
  // The command went straight to the tree, past the menu in which it is greyed. The items are
  // looked up afresh, since handles from before may no longer hold.
  ASSERT_TRUE(tree.GetRootItem());
  EXPECT_TRUE(tree.findItem(L"site.dwx"));
  EXPECT_TRUE(tree.operations());
}

}  // namespace
