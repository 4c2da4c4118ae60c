// The recycle bin: the filter's name pattern, and against a live project
// the listing, sorting, filtering, a look at trashed files, restoring and
// deleting for good.
#include <filesystem>
#include <fstream>

#include "FakeWorkArea.h"
#include "TreeFixture.h"
#include "explorer/ExplorerOps.h"
#include "explorer/TrashWindow.h"
#include "win/Message.h"
#include "win/Shell.h"

namespace fs = std::filesystem;

namespace {

// The pattern is the text stripped of blanks, tabs and line ends at both ends, with a star on each
// side. A wildcard already in front takes the place of the leading star, so "?bc" becomes "?bc*"
// and "*abc" becomes "*abc*". Text made only of blanks gives an empty pattern, not "**".
TEST(TrashFilter, PutsWildcardsAroundTheText) {
  const struct {
    const wchar_t* filter;
    const wchar_t* pattern;
  } cases[] = {
      {L"abc", L"*abc*"}, {L"?bc", L"?bc*"}, {L"*abc", L"*abc*"}, {L" \tabc\r\n", L"*abc*"}, {L" \t ", L""}, {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CTrashWindow::namePattern(c.filter), c.pattern) << narrow(c.filter);
}

// Each test starts with docs, notes.txt, run.bat and road.dwx already in the bin, but with its
// window not yet opened. A test must send command 5462 and set bin before it calls names, rowOf or
// press, because all three go through that pointer.
class Trash : public LiveTree {
protected:
  void SetUp() override {
    LiveTree::SetUp();
    // The global only borrows this fixture member, so TearDown has to clear it before the fixture
    // is destroyed.
    theCollab().workArea = &workArea;
    project = checkout(manager(), L"roads");
    ASSERT_TRUE(project);
    folder = projectFolder("roads");
    // The server keeps the files a test before this one committed.
    if (!fs::exists(folder / "notes.txt")) {
      // The folder comes first, since a stream does not create missing directories. Each stream is
      // a temporary closed at the end of its statement, so the text is on disk before add and
      // commit run.
      fs::create_directories(folder / "docs");
      std::ofstream(folder / "docs" / "c.txt") << "c";
      std::ofstream(folder / "docs" / ".gitkeep") << "";
      std::ofstream(folder / "notes.txt") << "notes";
      std::ofstream(folder / "run.bat") << "echo";
      const std::vector<std::wstring> files{L"docs/c.txt", L"docs/.gitkeep", L"notes.txt", L"run.bat"};
      for (const std::wstring& file : files)
        ASSERT_TRUE(project->add(file));
      ASSERT_TRUE(project->commit(files, L"files", nullptr));
    }
    // Needed on both paths, whether the files were just committed or came with the checkout, and
    // done before the tree is built from the project.
    ASSERT_TRUE(project->reload(L""));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
    tree.currentChanged();
    // Everything goes to the bin.
    answerMessageBoxes({IDYES});
    // Drops whatever selection currentChanged left, so that exactly the four paths below are
    // binned. road.dwx is not created above; it comes with the checked-out project.
    tree.clearSelection();
    for (const wchar_t* path : {L"docs/", L"notes.txt", L"run.bat", L"road.dwx"})
      tree.SetItemState(tree.findItem(path), TVIS_SELECTED, TVIS_SELECTED);
    // SendMessage returns only after the command has run, so the IDYES queued above must already
    // be there, and the disk can be checked on the next line.
    tree.SendMessage(WM_COMMAND, 5407, 0);
    ASSERT_FALSE(fs::exists(folder / "notes.txt"));
    // Forgets the question asked while binning, so a test can compare the whole list with its own
    // messages.
    messageBoxes.clear();
  }
  void TearDown() override {
    theCollab().workArea = nullptr;
    LiveTree::TearDown();
  }
  std::vector<std::wstring> names() {
    std::vector<std::wstring> shown;
    for (int row = 0; row < bin->list.GetItemCount(); ++row)
      shown.push_back(bin->list.GetItemText(row, 0));
    return shown;
  }
  // Gives -1 when the name is not listed. Sorting, filtering, restoring and deleting all move
  // rows, so look the row up again right before each click.
  int rowOf(const wchar_t* name) {
    const std::vector<std::wstring> shown = names();
    auto found = std::find(shown.begin(), shown.end(), name);
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
  }
  void press(UINT button) { ::SendMessageW(::GetDlgItem(bin->toolbar.m_hWnd, static_cast<int>(button)), BM_CLICK, 0, 0); }

  FakeWorkArea workArea;
  CProject* project = nullptr;
  fs::path folder;
  CTrashWindow* bin = nullptr;
};

TEST_F(Trash, ListsSortsFiltersAndBrowsesTheTrashedEntries) {
  tree.SendMessage(WM_COMMAND, 5462, 0);
  bin = tree.operations()->trashWindow();
  ASSERT_TRUE(bin && bin->IsWindowVisible());
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"docs", L"notes.txt", L"road.dwx", L"run.bat"}));
  EXPECT_EQ(bin->list.GetItemText(rowOf(L"docs"), 4), L"文件夹");
  // The file holds the text "notes", hence five bytes.
  EXPECT_EQ(bin->list.GetItemText(rowOf(L"notes.txt"), 3), L"5 Bytes");
  EXPECT_FALSE(bin->toolbar.IsButtonEnabled(CTrashWindow::kRestore));
  EXPECT_EQ(bin->toolbar.GetToolTipText(CTrashWindow::kEmpty), L"清空回收站");

  // The name column twice: descending, then ascending again.
  NMLISTVIEW click{};
  // The column index stays zero from the initialisation, which is the name column. The
  // notification goes straight to the window, as the list would send it to its parent.
  click.hdr = NMHDR{bin->list.m_hWnd, CTrashWindow::kList, LVN_COLUMNCLICK};
  bin->SendMessage(WM_NOTIFY, CTrashWindow::kList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"run.bat", L"road.dwx", L"notes.txt", L"docs"}));
  bin->SendMessage(WM_NOTIFY, CTrashWindow::kList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(names().front(), L"docs");

  // Into the folder: its keeper file never shows.
  qvmfc::doubleClickListItem(*bin, L"2013", rowOf(L"docs"));
  EXPECT_EQ(names(), std::vector<std::wstring>{L"c.txt"});
  EXPECT_EQ(bin->location(), L"trash://docs");
  EXPECT_TRUE(bin->toolbar.IsButtonEnabled(CTrashWindow::kUp));
  press(CTrashWindow::kUp);
  EXPECT_EQ(names().size(), 4u);

  // A filter applies after its pause and looks inside trashed folders.
  ASSERT_TRUE(qvmfc::typeText(*bin, L"2011", L"c.t"));
  EXPECT_EQ(names().size(), 4u) << "not before the pause";
  // The typed text leaves a single timer waiting, and the list stays as it was until that timer
  // fires.
  EXPECT_EQ(qvwin::runningTimers(bin->m_hWnd).size(), 1u);
  // The test clock stands in for a real wait; pumping then lets the due timer be handled. The text
  // "c.t" becomes "*c.t*", which matches c.txt inside docs and none of the four top names.
  qvwin::advanceTimerClock(500);
  qvmfc::pumpMessages();
  EXPECT_EQ(names(), std::vector<std::wstring>{L"c.txt"});

  // Closing hides; showing again empties the filter.
  bin->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(bin->IsWindowVisible());
  tree.SendMessage(WM_COMMAND, 5462, 0);
  EXPECT_TRUE(bin->IsWindowVisible());
  // Moves past the pause once more, so a leftover "c.t" filter would show one row here instead of
  // four.
  qvwin::advanceTimerClock(500);
  qvmfc::pumpMessages();
  EXPECT_EQ(names().size(), 4u);
}

TEST_F(Trash, LooksAtRestoresAndDeletesButNeverRunsATrashedProgram) {
  tree.SendMessage(WM_COMMAND, 5462, 0);
  bin = tree.operations()->trashWindow();
  ASSERT_TRUE(bin);

  // A drawing opens as a read-only copy beside where it was, each look a
  // new one.
  qvmfc::doubleClickListItem(*bin, L"2013", rowOf(L"road.dwx"));
  qvmfc::doubleClickListItem(*bin, L"2013", rowOf(L"road.dwx"));
  // The first copy is still there at the second look, so the next one gets a number: "road
  // tmp.dwx", then "road tmp1.dwx".
  EXPECT_EQ(workArea.opened, (std::vector<std::wstring>{project->workDir() + L"road tmp.dwx#0",
                                                        project->workDir() + L"road tmp1.dwx#0"}));
  EXPECT_EQ(fs::status(folder / "road tmp.dwx").permissions() & fs::perms::owner_write, fs::perms::none);
  qvmfc::doubleClickListItem(*bin, L"2013", rowOf(L"run.bat"));
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"这是可以运行的程序或脚本文件，为安全起见不会打开。"});
  EXPECT_TRUE(qvwin::shellOpened().empty());

  // Restore two: the files come back and the tree shows them.
  qvmfc::setDialogDriver(kProgress, [](CDialog& shown) { qvmfc::clickControl(shown, L"2"); });
  qvmfc::clickListItem(*bin, L"2013", rowOf(L"notes.txt"));
  // The control key adds docs to the selection; a plain click would leave docs alone selected.
  qvmfc::clickListItem(*bin, L"2013", rowOf(L"docs"), 0, MK_CONTROL);
  EXPECT_TRUE(bin->toolbar.IsButtonEnabled(CTrashWindow::kRestore));
  press(CTrashWindow::kRestore);
  EXPECT_EQ(readText(folder / "notes.txt"), "notes");
  EXPECT_EQ(readText(folder / "docs" / "c.txt"), "c");
  EXPECT_TRUE(tree.findItem(L"notes.txt"));
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"road.dwx", L"run.bat"}));

  // Deleting for good asks first.
  messageBoxes.clear();
  // The answers are used in order: the first delete is refused and keeps both rows, the second is
  // confirmed and removes run.bat.
  answerMessageBoxes({IDNO, IDYES});
  qvmfc::clickListItem(*bin, L"2013", rowOf(L"run.bat"));
  press(CTrashWindow::kDelete);
  EXPECT_EQ(names().size(), 2u);
  qvmfc::clickListItem(*bin, L"2013", rowOf(L"run.bat"));
  press(CTrashWindow::kDelete);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"road.dwx"});
  // The question must appear both times, the refused delete included.
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>(2, L"确实要永久删除所选文件吗? "));
}

}  // namespace
