// The project tree: multi-selection by mouse and keys, dragging, the image
// an item shows, and the tree of a live project with its remote changes.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "LiveFixture.h"
#include "TreeFixture.h"
#include "core/Collab.h"
#include "dialogs/DlgCommitList.h"
#include "dialogs/DlgRevertList.h"
#include "explorer/DwxTree.h"
#include "explorer/ExplorerOps.h"
#include "explorer/MultiSelTree.h"
#include "explorer/TreeFlags.h"
#include "host/Console.h"
#include "projects/ClientSettings.h"
#include "win/Icon.h"
#include "win/Message.h"

namespace fs = std::filesystem;

namespace {

// A tree whose drags are always allowed and whose drops are recorded.
class RecordingTree : public CMultiSelTree {
public:
  // One entry for each drop, in order: the target item, and whether the drop fell beside the item
  // instead of on it.
  std::vector<std::pair<HTREEITEM, bool>> drops;

protected:
  bool canBeginDrag() override { return true; }
  // Asks for the target during the drop itself. Once the message that ended the drag has returned,
  // the highlight is already gone.
  void dropItems(bool besideTarget) override { drops.emplace_back(dropTargetItem(), besideTarget); }
};

// root
//   A (expanded): a1, a2
//   B (collapsed): b1
//   c
class Selection : public CollabFixture {
protected:
  void SetUp() override {
    CollabFixture::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_VISIBLE, RECT{0, 0, 400, 400}, nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host, 5296));
    // Insertion order is display order. With root and A expanded below, the shown rows are root,
    // A, a1, a2, B, c. b1 stays hidden, and the range selections in the tests count on that.
    items["root"] = tree.InsertItem(L"root", 0, 0);
    items["A"] = tree.InsertItem(L"A", 0, 0, items["root"]);
    items["a1"] = tree.InsertItem(L"a1", 0, 0, items["A"]);
    items["a2"] = tree.InsertItem(L"a2", 0, 0, items["A"]);
    items["B"] = tree.InsertItem(L"B", 0, 0, items["root"]);
    items["b1"] = tree.InsertItem(L"b1", 0, 0, items["B"]);
    items["c"] = tree.InsertItem(L"c", 0, 0, items["root"]);
    tree.Expand(items["root"], TVE_EXPAND);
    tree.Expand(items["A"], TVE_EXPAND);
  }
  void TearDown() override {
    tree.DestroyWindow();
    host.DestroyWindow();
    // The key states are shared by the process, so a test that ended early must not leave a key
    // held for the next one.
    qvwin::setKeyDown(VK_SHIFT, false);
    qvwin::setKeyDown(VK_CONTROL, false);
    CollabFixture::TearDown();
  }

  // A point two pixels inside the label at half the row's height. That is clear of the band at the
  // bottom of a row, where a drop counts as beside the item. The item has to be shown, as a hidden
  // one has no rectangle, and an unknown name throws from at().
  POINT labelOf(const std::string& name) {
    RECT label{};
    EXPECT_TRUE(tree.GetItemRect(items.at(name), &label, true)) << name;
    return POINT{label.left + 2, (label.top + label.bottom) / 2};
  }
  // Packs the point as mouse messages carry it, x in the low word and y in the high word.
  static LPARAM at(POINT point) { return MAKELPARAM(point.x, point.y); }

  // A press and release on the item's label, with the keys held.
  void click(const std::string& name, WPARAM keys = 0) {
    // The release is posted before the press is sent. The handler of the press may wait in the
    // queue to learn whether a click or a drag follows, and it has to find the answer there; in
    // the other order it would wait for a release that nobody sends.
    POINT point = labelOf(name);
    ::PostMessageW(tree.m_hWnd, WM_LBUTTONUP, keys, at(point));
    ::SendMessageW(tree.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, at(point));
  }
  // A press on the item that moves away before the button comes up.
  void pressAndDrag(const std::string& name) {
    // The same order as for a click, but the queued message is a move of 10 pixels with the button
    // down, which makes it a drag. No release follows, so the drag is still going on when this
    // returns, and the test moves and drops with messages of its own.
    POINT point = labelOf(name);
    ::PostMessageW(tree.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{point.x + 10, point.y}));
    ::SendMessageW(tree.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at(point));
  }
  // A key message does not carry the state of Shift and Ctrl as a mouse message does in its flags,
  // so the keys are set as held around the call and let go again afterwards.
  void key(UINT code, bool shift = false, bool ctrl = false) {
    qvwin::setKeyDown(VK_SHIFT, shift);
    qvwin::setKeyDown(VK_CONTROL, ctrl);
    ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, code, 0);
    qvwin::setKeyDown(VK_SHIFT, false);
    qvwin::setKeyDown(VK_CONTROL, false);
  }
  // The click on the item's expand button.
  void toggle(const std::string& name) {
    RECT label{};
    // Aims 30 pixels left of the label, where the expand button lies beyond the item's image, and
    // a little below the row's top.
    tree.GetItemRect(items.at(name), &label, true);
    ::SendMessageW(tree.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left - 30, label.top + 5));
  }

  // Joins the names with single spaces in the order getSelected() gives, such as "a1 a2 B c";
  // nothing selected gives an empty string.
  std::string selected() {
    std::string names;
    for (HTREEITEM item : tree.getSelected())
      names += (names.empty() ? "" : " ") + narrow(tree.GetItemText(item));
    return names;
  }
  // The caret is the tree control's own single selection. It can lie outside the multi-selection:
  // after a click on root and Shift+click on a2 it is root, while a1 and a2 are selected.
  std::string caret() { return narrow(tree.GetItemText(tree.GetSelectedItem())); }

  CWnd host;
  RecordingTree tree;
  std::map<std::string, HTREEITEM> items;
};

// The caret anchors a range and Shift leaves it in place. From a1, Shift+click on c takes the
// shown rows a1, a2, B and c, without b1 in the collapsed B. Two Shift+down steps from a1 reach B
// and not twice a2, as the far end moves on while the caret stays. A right click inside the
// selection keeps it; one outside replaces it.
TEST_F(Selection, ClicksShiftCtrlAndKeysLeaveTheSelectionOfTheirRules) {
  // Steps: "x" click, "+x" Shift+click, "^x" Ctrl+click, "-x" toggle the
  // expand button, "R x" right click, "S key" Shift+key, "K key" a plain key.
  const struct {
    std::vector<std::string> steps;
    const char* selection;
    const char* caret;
  } cases[] = {
      {{"c"}, "c", "c"},
      {{"a1", "+c"}, "a1 a2 B c", "a1"},
      {{"root", "+a2"}, "a1 a2", "root"},  // expanded parents are passed over
      {{"a1", "^A"}, "A", "A"},            // the folder of the caret replaces it
      {{"A", "^a1"}, "a1", "A"},           // a child of the caret replaces the folder
      {{"a1", "^c"}, "a1 c", "a1"},
      {{"a1", "^c", "^c"}, "a1", "a1"},
      {{"a1", "^c", "-A"}, "c", "a1"},  // collapsing deselects below
      {{"a1", "^c", "a1"}, "a1", "a1"},  // a click in a multi-selection keeps one
      {{"a1", "^c", "R a2"}, "a2", "a2"},
      {{"a1", "^c", "R c"}, "a1 c", "a1"},
      {{"a1", "S down", "S down"}, "a1 a2 B", "a1"},
      {{"root", "S up"}, "root", "root"},  // nothing above: swallowed
      {{"a1", "S end"}, "a1 a2 B c", "a1"},
      {{"c", "S home"}, "a1 a2 B c", "c"},
      {{"a1", "S pagedown"}, "a1 a2 B c", "a1"},
      {{"a1", "^c", "K down"}, "a2", "a2"},
  };
  // VK_NEXT is the Page Down key.
  const std::map<std::string, UINT> keys = {{"down", VK_DOWN}, {"up", VK_UP}, {"end", VK_END},
                                            {"home", VK_HOME}, {"pagedown", VK_NEXT}};
  for (const auto& c : cases) {
    std::string trail;
    // The cases share one tree. A step "-A" leaves A collapsed, so it is opened again, and both
    // the multi-selection and the caret are taken away, since either would be the start of the
    // next case's rules.
    tree.Expand(items["A"], TVE_EXPAND);
    tree.clearSelection();
    tree.SelectItem(nullptr);
    for (const std::string& step : c.steps) {
      // Collects the steps so that a failed case can be told from the others by its message.
      trail += step + ", ";
      // The first character decides, or a letter with a space; what matches no prefix is the name
      // of an item to click. "R c" is thus a right press on c, while "root" is a plain click.
      if (step[0] == '+')
        click(step.substr(1), MK_SHIFT);
      else if (step[0] == '^')
        click(step.substr(1), MK_CONTROL);
      else if (step[0] == '-')
        toggle(step.substr(1));
      else if (step.rfind("R ", 0) == 0)
        ::SendMessageW(tree.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, at(labelOf(step.substr(2))));
      else if (step.rfind("S ", 0) == 0)
        key(keys.at(step.substr(2)), true);
      else if (step.rfind("K ", 0) == 0)
        key(keys.at(step.substr(2)));
      else
        click(step);
    }
    EXPECT_EQ(selected(), c.selection) << trail;
    EXPECT_EQ(caret(), c.caret) << trail;
  }
}

TEST_F(Selection, ADragMovesTheWholeSelectionButNeverFromTheRootOrOntoWhatItCarries) {
  // canBeginDrag() returns true in this tree, so it is the rule for the root that stops the drag
  // here.
  pressAndDrag("root");
  EXPECT_FALSE(tree.dragging()) << "no drag from the root";

  click("a1");
  click("a2", MK_CONTROL);
  // The press falls on an item that is already selected and must not reduce the selection to it:
  // a2 still refuses the drop below because it is being dragged as well.
  pressAndDrag("a1");
  ASSERT_TRUE(tree.dragging());
  ::SendMessageW(tree.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, at(labelOf("a2")));
  EXPECT_EQ(tree.dropTargetItem(), nullptr) << "a dragged item takes no drop";
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_NO));
  ::SendMessageW(tree.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, at(labelOf("c")));
  EXPECT_EQ(tree.dropTargetItem(), items["c"]);
  EXPECT_EQ(tree.dropMarkShown(), CMultiSelTree::kHighlight);
  EXPECT_EQ(tree.GetDropHilightItem(), items["c"]);
  ::SendMessageW(tree.m_hWnd, WM_LBUTTONUP, 0, at(labelOf("c")));
  ASSERT_EQ(tree.drops.size(), 1u);
  // False because the pointer was at half the row's height, which means on the item.
  EXPECT_EQ(tree.drops[0], std::make_pair(items["c"], false));
  EXPECT_FALSE(tree.dragging());
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);

  // A dragged expanded folder carries its shown children.
  click("A");
  pressAndDrag("A");
  // One folder is selected, yet a1 below it has to refuse the drop too.
  ASSERT_TRUE(tree.dragging());
  ::SendMessageW(tree.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, at(labelOf("a1")));
  EXPECT_EQ(tree.dropTargetItem(), nullptr);
  // labelOf() would aim at the middle and drop on the item, so the point is worked out here, two
  // pixels above the row's lower edge.
  RECT row{};
  tree.GetItemRect(items["B"], &row, true);
  ::SendMessageW(tree.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(row.left + 2, row.bottom - 2));
  ::SendMessageW(tree.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 2, row.bottom - 2));
  ASSERT_EQ(tree.drops.size(), 2u);
  EXPECT_EQ(tree.drops[1], std::make_pair(items["B"], true)) << "the row's bottom band drops beside the item";
}

TEST(TreeImages, FlagsAndRemoteSetsGiveTheImageOfTheFirstRuleThatApplies) {
  // A base image unlike the fixed images of folders and references, so a result shows which kind
  // of rule gave it. The variants of a file are offsets from it: added is 40 + 1, modified 40 + 2,
  // newer on the server 40 + 7.
  const int file = 40;
  const struct {
    const char* what;
    // In order: the tree flags, whether a folder is open, the base image of a file, newer on the
    // server, gone on the server. The cases with two states fix the precedence: the server's
    // states come before the local ones, conflicted before modified, and added before moved.
    ItemLooks looks;
    int image;
  } cases[] = {
      {"folder", {kTreeFolder, false, 0, false, false}, 13},
      {"open folder", {kTreeFolder, true, 0, false, false}, 22},
      {"server-only folder", {kTreeServerFolder, false, 0, false, false}, 19},
      {"plain file", {0, false, file, false, false}, 40},
      {"added", {kTreeAdded, false, file, false, false}, 41},
      {"modified", {kTreeModified, false, file, false, false}, 42},
      {"moved", {kTreeMoved, false, file, false, false}, 44},
      {"conflicted before modified", {kTreeConflicted | kTreeModified, false, file, false, false}, 45},
      {"added before moved", {kTreeAdded | kTreeMoved, false, file, false, false}, 41},
      {"server-only file", {kTreeServerFile, false, file, false, false}, 46},
      {"newer on the server before added", {kTreeAdded, false, file, true, false}, 47},
      {"gone on the server before conflicted", {kTreeConflicted, false, file, false, true}, 48},
      {"shown reference", {kTreeReference, false, 0, false, false}, 4},
      {"shown broken reference", {kTreeReference | kTreeDeleted, false, 0, false, false}, 12},
      {"reference never takes remote states", {kTreeReference, false, 0, true, true}, 4},
      {"hidden reference never varies", {kTreeReference | kTreeHiddenReference | kTreeDeleted, false, 0, true, false}, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(treeImageOf(c.looks), c.image) << c.what;
}

// The tree of a checked-out project in an explorer-like parent.
class ProjectTree : public LiveTree {};

TEST_F(ProjectTree, ShowsTheProjectWithItsStatesPlaceholdersAndRemoteChanges) {
  ASSERT_TRUE(checkout(manager(), L"plans"));
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
  // Counts how often the tree asks for an update. It should do so for new remote changes and not
  // for repeated or empty ones.
  int prompts = 0;
  tree.updatePrompt = [&] { ++prompts; };
  const fs::path folder = projectFolder("plans");
  fs::create_directories(folder / "docs");
  std::ofstream(folder / "docs" / "b.dwx") << "new";
  std::ofstream(folder / "Zeta.txt") << "new";
  CZORProject* project = manager().current();
  // The files exist on disk already. They are added and the project's statuses read again before
  // currentChanged() builds the tree from them.
  ASSERT_TRUE(project->add(L"docs/b.dwx"));
  ASSERT_TRUE(project->add(L"Zeta.txt"));
  ASSERT_TRUE(project->reload(L""));
  tree.currentChanged();
  const std::string before = shown();
  EXPECT_NE(before.find("(127.0.0.1)@"), std::string::npos) << "the root shows the scheme: " << before;
  HTREEITEM docs = tree.findItem(L"docs/");
  HTREEITEM site = tree.findItem(L"site.dwx");
  ASSERT_TRUE(docs && site) << before;
  EXPECT_EQ(tree.flagsOf(site), 0);
  // The image of the unchanged file is kept in plain; the later checks add the variant to it, so
  // they do not depend on which image the extension has.
  int plain = 0, image = 0, selectedImage = 0;
  tree.GetItemImage(site, plain, selectedImage);
  EXPECT_EQ(tree.operations()->itemPath(tree.findItem(L"docs/b.dwx")), L"docs/b.dwx");
  // Folders first, then files, each group in the locale's order.
  std::vector<std::wstring> order;
  for (HTREEITEM child = tree.GetChildItem(tree.GetRootItem()); child; child = tree.GetNextSiblingItem(child))
    order.push_back(tree.GetItemText(child));
  EXPECT_EQ(order, (std::vector<std::wstring>{L"docs", L"site.dwx", L"Zeta.txt"}));

  // The server reports site.dwx newer, a new folder with a drawing and a
  // new file: placeholders appear, site.dwx shows variant 7.
  RemoteChanges news;
  news.modified = {L"site.dwx"};
  news.added = {L"new/", L"new/n.dwx", L"a.dwx"};
  // The message carries the address of a local object. That is enough because SendMessage returns
  // after the tree has handled it. The last argument is 1 where a prompt may follow and 0 where
  // none is wanted.
  tree.SendMessage(CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&news), 1);
  EXPECT_EQ(prompts, 1);
  HTREEITEM placeholder = tree.findItem(L"new/");
  ASSERT_TRUE(placeholder) << shown();
  EXPECT_EQ(tree.flagsOf(placeholder), kTreeServerFolder);
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"a.dwx")), kTreeServerFile);
  tree.GetItemImage(site, image, selectedImage);
  EXPECT_EQ(image, plain + 7) << "newer on the server";
  order.clear();
  for (HTREEITEM child = tree.GetChildItem(tree.GetRootItem()); child; child = tree.GetNextSiblingItem(child))
    order.push_back(tree.GetItemText(child));
  // Placeholders are sorted in among the real items: new after docs with the folders, a.dwx ahead
  // of site.dwx with the files.
  EXPECT_EQ(order, (std::vector<std::wstring>{L"docs", L"new", L"a.dwx", L"site.dwx", L"Zeta.txt"}));

  // The same news again changes nothing and asks nothing.
  tree.SendMessage(CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&news), 1);
  // Still one: the tree compares the news with what it already knows.
  EXPECT_EQ(prompts, 1);

  // a.dwx arrives in the work folder: the real item takes the
  // placeholder's place once the tree is refreshed.
  std::ofstream(folder / "a.dwx") << "arrived";
  ASSERT_TRUE(project->add(L"a.dwx"));
  ASSERT_TRUE(project->reload(L""));
  tree.refreshItem(nullptr);
  HTREEITEM real = tree.findItem(L"a.dwx");
  ASSERT_TRUE(real);
  // An exact match: the server-only flag must be gone and not merely joined by the added one.
  EXPECT_EQ(tree.flagsOf(real), kTreeAdded) << shown();

  // A change the folder monitor reports reaches the tree once.
  std::ofstream(folder / "site.dwx") << "changed here";
  // No reload comes before this, so the tree has to fetch the file's status itself on hearing the
  // path.
  tree.SendMessage(CDwxTree::kFileChangedMessage, reinterpret_cast<WPARAM>(L"site.dwx"), 0);
  // Looked up again instead of using the earlier handle, as the refresh may have replaced the
  // item.
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"site.dwx")), kTreeModified);

  // An update brings everything: the empty sets take the placeholders
  // away and the remote states off, without a prompt.
  RemoteChanges none;
  tree.SendMessage(CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&none), 0);
  EXPECT_EQ(tree.findItem(L"new/"), nullptr);
  EXPECT_TRUE(tree.findItem(L"a.dwx")) << "a real item is not a placeholder to remove";
  tree.GetItemImage(tree.findItem(L"site.dwx"), image, selectedImage);
  // Variant 7 hid the local change as long as the server had a newer file. With the remote state
  // gone, variant 2 for modified shows through.
  EXPECT_EQ(image, plain + 2) << "only the local change is left";
  EXPECT_EQ(prompts, 1);

  tree.currentChanging();
  // Leaving the project empties the tree and drops its operations, so nothing can act on the old
  // project before the next one is set.
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(tree.operations(), nullptr);
}

TEST(RevertOrder, ANewFileGoesBeforeItsNewOrMovedFolder) {
  auto entry = [](int flags, const wchar_t* path) {
    ChangeEntry made;
    made.flags = flags;
    made.path = path;
    return made;
  };
  const int newFolder = kChangeFolder | kChangeAdded;
  const struct {
    const char* what;
    std::vector<ChangeEntry> entries;
    // Both lists hold positions in entries. For n/, n/o/ and n/o/f.txt, checked as 0, 1, 2, the
    // expected order is 2, 1, 0: the file, then the inner folder, then the outer one. Entries that
    // the rule does not touch keep their place, as b.txt does in the first case.
    std::vector<int> checked, order;
  } cases[] = {
      {"new folder above its file",
       {entry(newFolder, L"new/"), entry(kChangeAdded, L"new/a.txt"), entry(kChangeModified, L"b.txt")},
       {0, 1, 2},
       {1, 0, 2}},
      {"moved folder",
       {entry(kChangeFolder | kChangeMoved, L"m/"), entry(kChangeAdded, L"m/x.txt")},
       {0, 1},
       {1, 0}},
      {"nested new folders",
       {entry(newFolder, L"n/"), entry(newFolder, L"n/o/"), entry(kChangeAdded, L"n/o/f.txt")},
       {0, 1, 2},
       {2, 1, 0}},
      {"folder not chosen, or only modified",
       {entry(kChangeFolder | kChangeModified, L"k/"), entry(kChangeAdded, L"k/y.txt"), entry(newFolder, L"z/")},
       {0, 1, 2},
       {0, 1, 2}},
  };
  for (const auto& c : cases) {
    ChangeEntries entries;
    for (const ChangeEntry& e : c.entries)
      entries.push_back(e);
    EXPECT_EQ(CDlgRevertList::revertOrder(entries, c.checked), c.order) << c.what;
  }
}

TEST_F(ProjectTree, ReferenceCommandsQuoteTheirOperandsAndRefuseWhatCannotBeQuoted) {
  ASSERT_TRUE(checkout(manager(), L"plans"));
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
  tree.currentChanged();
  HTREEITEM site = tree.findItem(L"site.dwx");
  ASSERT_TRUE(site);
  // The drawing in the repository has no references of its own, so items are put below it by hand,
  // with the reference flag as item data for the commands to find.
  auto reference = [&](const wchar_t* name, HTREEITEM parent) {
    HTREEITEM item = tree.InsertItem(name, 4, 4, parent);
    tree.SetItemData(item, kTreeReference);
    return item;
  };
  HTREEITEM a = reference(L"A", site);
  // A reference inside a reference. Its operand has to name the way down to it, |A|N, and not the
  // last name alone.
  HTREEITEM nested = reference(L"N", a);
  // Put between quotes as it is, this name would end the string early and the rest would be read
  // as a command. The line break in the next name would do the same by ending the input.
  HTREEITEM quoted = reference(L"B\"; _ERASE \"", site);
  HTREEITEM broken = reference(L"C\nERASE", site);
  tree.Expand(site, TVE_EXPAND);
  tree.Expand(a, TVE_EXPAND);
  // Emptied so that the checks below see just what the commands under test queue and print.
  QvHostConsole::instance().clearInputs();
  QvHostConsole::instance().clearTranscript();

  const struct {
    HTREEITEM caret;
    UINT command;
    // What the command should queue: two cancels that end a running command, the command's name,
    // then the operand. Empty means that it was refused and not even the cancels were sent.
    std::vector<std::wstring> input;
  } cases[] = {
      {a, 5416, {L"^C", L"^C", L"_GHIDE", L"|A"}},
      {nested, 5418, {L"^C", L"^C", L"_GEXPAND", L"|A|N"}},
      {quoted, 5417, {}},
      {broken, 5443, {}},
  };
  for (const auto& c : cases) {
    tree.clearSelection();
    tree.selectItem(c.caret);
    tree.SendMessage(WM_COMMAND, c.command, 0);
    // Each case expects its own input alone, so reading the queue also has to empty it.
    EXPECT_EQ(queuedInput(), c.input) << c.command;
  }
  const std::wstring refused = L"\n名称含有引号或换行，命令未执行。";
  // The message says that the name holds a quote or a line break and the command was not run. Two
  // of the four cases are refused, hence twice.
  EXPECT_EQ(QvHostConsole::instance().transcript(), refused + refused) << "one line for each refusal";

  // Detaching a selection lists each reference, then an empty operand.
  tree.clearSelection();
  tree.selectItem(a);
  // Adds the item to the selection by its state, which leaves the caret on A.
  tree.SetItemState(quoted, TVIS_SELECTED, TVIS_SELECTED);
  tree.SendMessage(WM_COMMAND, 5422, 0);
  // A itself could have been quoted. Nothing is queued for it either, so a detach is done whole or
  // not at all.
  EXPECT_EQ(queuedInput(), std::vector<std::wstring>{}) << "one name that cannot be quoted stops it all";
  tree.SetItemState(quoted, 0, TVIS_SELECTED);
  tree.SetItemState(broken, 0, TVIS_SELECTED);
  HTREEITEM other = reference(L"D", site);
  tree.SetItemState(other, TVIS_SELECTED, TVIS_SELECTED);
  tree.SendMessage(WM_COMMAND, 5422, 0);
  EXPECT_EQ(queuedInput(), (std::vector<std::wstring>{L"^C", L"^C", L"_GDETACH", L"|A", L"|D", L""}));

  // The grey switch, and nothing at all on a server-only item.
  tree.clearSelection();
  tree.selectItem(site);
  tree.SendMessage(WM_COMMAND, 5460, 0);
  EXPECT_EQ(zorcollab::getClientDWord(L"REFGREY", 0), 1);
  RemoteChanges news;
  news.added = {L"later.dwx"};
  tree.SendMessage(CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&news), 0);
  tree.clearSelection();
  tree.selectItem(tree.findItem(L"later.dwx"));
  tree.SendMessage(WM_COMMAND, 5461, 0);
  // The stored value is still 1 from the command before, so this one had no effect on the
  // placeholder.
  EXPECT_EQ(zorcollab::getClientDWord(L"REFGREY", 0), 1);
}

TEST_F(ProjectTree, RevertHandsTheChosenChangesBackUnderTheProgressDialog) {
  CProject* project = checkout(manager(), L"plans");
  ASSERT_TRUE(project);
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
  tree.currentChanged();
  const fs::path folder = projectFolder("plans");
  std::ofstream(folder / "site.dwx") << "mine";
  // The file is already tracked, so the change needs no add; reading the statuses again is enough.
  ASSERT_TRUE(project->reload(L""));
  tree.refreshItem(nullptr);
  ASSERT_EQ(tree.flagsOf(tree.findItem(L"site.dwx")), kTreeModified);

  std::vector<std::wstring> rows;
  // The rows are copied while the dialog is up, as its list is gone after the click on OK.
  qvmfc::setDialogDriver(CDlgRevertList::kTemplateId, [&](CDialog& shown) {
    rows = listRows(shown, CDlgRevertList::kList);
    qvmfc::clickControl(shown, L"1");
  });
  // The root stands for the whole project, so the dialog lists each change in it.
  tree.selectItem(tree.GetRootItem());
  tree.SendMessage(WM_COMMAND, 5415, 0);
  EXPECT_EQ(rows, std::vector<std::wstring>{L"site.dwx|修改|"});
  // The text of the last committed revision is back, and the tree shows the file as unchanged
  // without a refresh from the test.
  EXPECT_EQ(readText(folder / "site.dwx"), "second");
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"site.dwx")), 0);

  // Nothing left to revert: said, and no dialog.
  rows.clear();
  tree.SendMessage(WM_COMMAND, 5415, 0);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"没有可以还原的修改。"});
}

TEST_F(ProjectTree, CommitsAndUpdatesFromTheTreeThroughTheCommitAndProgressDialogs) {
  CProject* project = checkout(manager(), L"roads");
  ASSERT_TRUE(project);
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
  tree.currentChanged();
  const fs::path folder = projectFolder("roads");
  std::ofstream(folder / "notes.dwx") << "notes";
  ASSERT_TRUE(project->add(L"notes.dwx"));
  // Renames the file through the project, so that it is recorded as a move and not as one file
  // deleted and another added.
  ASSERT_TRUE(project->move(L"road.dwx", L"main.dwx"));
  ASSERT_TRUE(project->reload(L""));
  tree.refreshItem(nullptr);
  // Tests the one bit, as a moved item may carry other flags as well.
  EXPECT_TRUE(tree.flagsOf(tree.findItem(L"main.dwx")) & kTreeMoved);

  std::vector<std::wstring> rows;
  qvmfc::setDialogDriver(CDlgCommitList::kTemplateId, [&](CDialog& shown) {
    rows = listRows(shown, CDlgCommitList::kList);
    qvmfc::typeText(shown, L"5282", L"from the tree");
    qvmfc::clickControl(shown, L"1");
  });
  std::vector<std::wstring> progress;
  // Control 2 closes the progress dialog once its rows are copied. The driver stays set, so it
  // also answers the dialog of the update at the end.
  qvmfc::setDialogDriver(kProgress, [&](CDialog& shown) {
    progress = listRows(shown, 5283);
    qvmfc::clickControl(shown, L"2");
  });
  tree.selectItem(tree.GetRootItem());
  tree.SendMessage(WM_COMMAND, 5413, 0);
  EXPECT_FALSE(progress.empty()) << "the commit reports into the progress dialog";
  // A moved file is listed under its new name with the old one in brackets, as a single row.
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"notes.dwx|新增|", L"main.dwx (road.dwx)|重命名|"}));
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"notes.dwx")), 0) << "committed";
  EXPECT_EQ(tree.flagsOf(tree.findItem(L"main.dwx")), 0);

  // Another copy has the move and the new drawing, and adds one of its own.
  gLoginInfoSet(L"bob", nullptr, loginCode(L"bobpass").c_str());
  const std::wstring other = widen((home / "other").string()) + L"/";
  ASSERT_TRUE(gCommandBuild(other.c_str(), repoUrl(L"roads").c_str(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(fs::exists(home / "other" / "main.dwx"));
  EXPECT_TRUE(fs::exists(home / "other" / "notes.dwx"));
  // The old name must not come back in a fresh copy, which shows that the commit carried both
  // halves of the move.
  EXPECT_FALSE(fs::exists(home / "other" / "road.dwx"));
  std::ofstream(home / "other" / "fresh.dwx") << "fresh";
  ASSERT_TRUE(commitAll(other, L"fresh"));
  gCommandDisconnect(other.c_str());
  // The other copy was used with another user's login, set for the process above. The project logs
  // in again so that the update runs under its own account.
  ASSERT_TRUE(manager().login(project, false));

  // The update from the tree brings it.
  tree.selectItem(tree.GetRootItem());
  tree.SendMessage(WM_COMMAND, 5412, 0);
  // Checked twice, on disk and in the tree, as the command has to refresh the tree after it has
  // fetched the file.
  EXPECT_EQ(readText(folder / "fresh.dwx"), "fresh");
  EXPECT_TRUE(tree.findItem(L"fresh.dwx"));
}

}  // namespace
