// The tree's file operations against a live project: new folder, rename by
// label editing, delete, new drawing, rule files, open, and the copy that
// brings a template into the work folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FakeWorkArea.h"
#include "TreeFixture.h"
#include "core/Collab.h"
#include "dialogs/DlgCommitList.h"
#include "dialogs/DlgSelectFile.h"
#include "explorer/ExplorerOps.h"
#include "explorer/FileTransfer.h"
#include "explorer/TreeFlags.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "win/Shell.h"

namespace fs = std::filesystem;

namespace {

// Works on a checked-out plans project with two added files, docs/b.dwx and notes.txt, beside the
// site.dwx that is there after the checkout. The tests drive the tree through its command numbers
// or its operations and compare the disk, the tree items, the message boxes and what the fake work
// area recorded.
class FileOps : public LiveTree {
protected:
  void SetUp() override {
    LiveTree::SetUp();
    theCollab().workArea = &workArea;
    project = checkout(manager(), L"plans");
    ASSERT_TRUE(project);
    folder = projectFolder("plans");
    fs::create_directories(folder / "docs");
    std::ofstream(folder / "docs" / "b.dwx") << "b";
    std::ofstream(folder / "notes.txt") << "notes";
    ASSERT_TRUE(project->add(L"docs/b.dwx"));
    ASSERT_TRUE(project->add(L"notes.txt"));
    // The files are on disk and added before the reload, and the project is reloaded before the
    // tree is created and told of it, so the tree can show them from the start.
    ASSERT_TRUE(project->reload(L""));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 300, 500}, &host, 5296));
    tree.currentChanged();
    QvHostConsole::instance().clearInputs();
  }
  void TearDown() override {
    theCollab().workArea = nullptr;
    LiveTree::TearDown();
  }
  // An empty path stands for the root. The old selection is cleared first because commands such as
  // delete act on the whole selection.
  void selectOnly(const wchar_t* path) {
    tree.clearSelection();
    tree.selectItem(path[0] ? tree.findItem(path) : tree.GetRootItem());
  }
  // Answers the name dialog with each name in turn, then cancels.
  void typeNames(std::vector<std::wstring> names) {
    // The counter is shared because the driver outlives this call and captures by value. A refused
    // name brings the driver round again with the next one, and Cancel after the last name keeps a
    // refusal from repeating without end.
    auto next = std::make_shared<size_t>(0);
    qvmfc::setDialogDriver(CDlgInput::kTemplateId, [this, names, next](CDialog& shown) {
      shownTitles.push_back(shown.GetWindowText());
      if (*next == names.size()) {
        qvmfc::clickControl(shown, L"2");
        return;
      }
      qvmfc::typeText(shown, L"5281", names[(*next)++]);
      qvmfc::clickControl(shown, L"1");
    });
  }

  FakeWorkArea workArea;
  CProject* project = nullptr;
  fs::path folder;
  std::vector<std::wstring> shownTitles;
};

TEST_F(FileOps, RenamesByEditingTheLabelAndRefusesNamesTheProjectCannotTake) {
  // F2's command edits the label with the name before the extension
  // selected; Enter renames.
  selectOnly(L"site.dwx");
  tree.SendMessage(WM_COMMAND, 5406, 0);
  HWND box = tree.GetEditControl();
  ASSERT_TRUE(box);
  // Both start at 9, so an edit box that does not answer fails the checks. The selection 0 to 4
  // covers "site" and leaves ".dwx" out.
  DWORD start = 9, end = 9;
  ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 4u);
  ::SetWindowTextW(box, L" plan.dwx. ");
  ::SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(tree.GetEditControl());
  EXPECT_TRUE(fs::exists(folder / "plan.dwx"));
  EXPECT_FALSE(fs::exists(folder / "site.dwx"));
  HTREEITEM plan = tree.findItem(L"plan.dwx");
  ASSERT_TRUE(plan) << shown();
  EXPECT_TRUE(tree.flagsOf(plan) & kTreeMoved);
  EXPECT_EQ(tree.GetSelectedItem(), plan);
  EXPECT_TRUE(messageBoxes.empty());

  // Names are compared without regard to case: DOCS clashes with docs, while B.DWX for b.dwx is
  // the same name and is taken without renaming. PLAN.dwx would also clash with plan.dwx, so its
  // message shows that the type is checked before existing names. A dot and blanks trim to
  // nothing, and .hidden has nothing before its extension, so both count as empty.
  const struct {
    const wchar_t* item;
    const wchar_t* name;
    const wchar_t* message;  // null: taken without a message
  } cases[] = {
      {L"plan.dwx", L"plan", L"请不要将dwx文件改成其它类型。"},
      {L"notes.txt", L"notes.dwx", L"不能将文件改成dwx类型。"},
      {L"notes.txt", L"  . ", L"名称不能为空。"},
      {L"notes.txt", L".hidden", L"名称不能为空。"},
      {L"notes.txt", L"a:b.txt", L"名称包含非法字符。"},
      {L"docs/", L"PLAN.dwx", L"不能将文件改成dwx类型。"},
      {L"docs/b.dwx", L"B.DWX", nullptr},
      {L"notes.txt", L"DOCS", L"名称已存在。"},
  };
  for (const auto& c : cases) {
    messageBoxes.clear();
    selectOnly(c.item);
    HTREEITEM item = tree.GetSelectedItem();
    const std::wstring old = tree.GetItemText(item);
    const bool kept = tree.operations()->rename(tree.operations()->itemPath(tree.GetParentItem(item)), old, c.name);
    EXPECT_EQ(kept, c.message == nullptr) << narrow(c.name);
    EXPECT_EQ(messageBoxes, c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{})
        << narrow(c.name);
    // A refused name goes back into the edit.
    EXPECT_EQ(tree.GetEditControl() != nullptr, c.message != nullptr) << narrow(c.name);
    tree.EndEditLabelNow(true);
    EXPECT_EQ(tree.GetItemText(item), old) << "nothing renamed";
  }
  EXPECT_TRUE(fs::exists(folder / "docs" / "b.dwx"));
}

TEST_F(FileOps, MakesFoldersAndDeletesTheSelectionAfterAsking) {
  // Docs is refused because docs exists in another case, and fresh is taken on the second turn.
  typeNames({L"Docs", L"fresh"});
  selectOnly(L"");
  tree.SendMessage(WM_COMMAND, 5403, 0);
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"名称已存在。"});
  EXPECT_TRUE(fs::is_directory(folder / "fresh"));
  HTREEITEM fresh = tree.findItem(L"fresh/");
  ASSERT_TRUE(fresh) << shown();
  EXPECT_TRUE(tree.flagsOf(fresh) & kTreeFolder);

  // No, then yes: the drawing and the text file go, and the item before
  // them is the caret.
  messageBoxes.clear();
  answerMessageBoxes({IDNO, IDYES});
  selectOnly(L"notes.txt");
  // Adds the drawing to the selection without dropping notes.txt, so one command has two files to
  // delete.
  tree.SetItemState(tree.findItem(L"site.dwx"), TVIS_SELECTED, TVIS_SELECTED);
  tree.SendMessage(WM_COMMAND, 5407, 0);
  EXPECT_TRUE(fs::exists(folder / "site.dwx"));
  tree.SendMessage(WM_COMMAND, 5407, 0);
  // Two commands gave two questions: it is asked once for the selection, not once for each file.
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>(2, L"确实要删除文件吗？"));
  EXPECT_FALSE(fs::exists(folder / "site.dwx"));
  EXPECT_FALSE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(tree.findItem(L"notes.txt"));
  EXPECT_FALSE(tree.findItem(L"site.dwx"));
  EXPECT_EQ(tree.getSelected(), std::vector<HTREEITEM>{tree.findItem(L"fresh/")}) << "the item before the first";
}

TEST_F(FileOps, MakesADrawingFromTheTemplateAndOpensIt) {
  const fs::path templates = home / "templates";
  fs::create_directories(templates);
  std::ofstream(templates / "qvadiso.dwt") << "template";
  // The new drawing command finds qvadiso.dwt through this setting, so it must be written before
  // the command is sent.
  CQdUiRegistryWriteAccess(HKEY_CURRENT_USER, (std::wstring(qvrxProductKey()) + L"\\General").c_str())
      .SetString(L"TemplatePath", widen(templates.string()).c_str());

  // B becomes B.dwx and clashes with docs/b.dwx regardless of case; plan then becomes
  // docs/plan.dwx.
  typeNames({L"B", L"plan"});
  selectOnly(L"docs/");
  tree.SendMessage(WM_COMMAND, 5408, 0);
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"名称已存在。"});
  EXPECT_EQ(shownTitles.front(), L"输入文件名");
  EXPECT_EQ(readText(folder / "docs" / "plan.dwx"), "template");
  EXPECT_TRUE(tree.flagsOf(tree.findItem(L"docs/plan.dwx")) & kTreeAdded);
  EXPECT_EQ(workArea.opened, std::vector<std::wstring>{project->workDir() + L"docs/plan.dwx#0"});

  // Without a template there is nothing to copy.
  fs::remove(templates / "qvadiso.dwt");
  messageBoxes.clear();
  typeNames({L"other"});
  selectOnly(L"");
  tree.SendMessage(WM_COMMAND, 5408, 0);
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"新建失败"});
  EXPECT_FALSE(fs::exists(folder / "other.dwx"));
}

TEST_F(FileOps, CopiesOrConvertsIntoTheWorkFolder) {
  const std::wstring base = widen(home.string()) + L"/";
  std::ofstream(home / "a.txt") << "a";
  std::ofstream(home / "a.dwg") << "drawing";
  // The working folder becomes home, so the bare a.txt does exist there and its case fails for the
  // missing folder part, not for a missing source. The setting belongs to the whole process and
  // TearDown deletes home, so it is put back at the end.
  const fs::path previous = fs::current_path();
  fs::current_path(home);
  const struct {
    std::wstring source, target;
    int result;
  } cases[] = {
      {base + L"missing.txt", base + L"b.txt", zorcollab::kSourceMissing},
      {L"a.txt", base + L"b.txt", zorcollab::kCopyFailed},  // a bare name copies nothing
      {base + L"a.txt", base + L"A.TXT", zorcollab::kCopyDone},
      {base + L"a.txt", base + L"c.txt", zorcollab::kCopyDone},
      {base + L"a.dwg", base + L"a.dwx", zorcollab::kCopyDone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zorcollab::copyOrImportFile(c.source, c.target), c.result) << narrow(c.source);
  EXPECT_EQ(readText(home / "c.txt"), "a");
  EXPECT_EQ(readText(home / "a.dwx"), "drawing");
  EXPECT_FALSE(fs::exists(home / "b.txt"));
  // Conversion from dwg to dwx needs the work area, whose fake copied the file above; with none
  // set the result is kConversionFailed.
  theCollab().workArea = nullptr;
  EXPECT_EQ(zorcollab::copyOrImportFile(base + L"a.dwg", base + L"d.dwx"), zorcollab::kConversionFailed);
  fs::current_path(previous);
}

TEST_F(FileOps, OpensDrawingsInTheHostOtherFilesInTheShellButNeverRunsThem) {
  selectOnly(L"site.dwx");
  EXPECT_TRUE(tree.operations()->onCommand(5410));
  EXPECT_EQ(workArea.opened, std::vector<std::wstring>{project->workDir() + L"site.dwx#0"});

  // Text files have a class that edits but does not open them.
  CQdUiRegistryWriteAccess(HKEY_CLASSES_ROOT, L".txt").SetString(nullptr, L"txtfile");
  CQdUiRegistryWriteAccess(HKEY_CLASSES_ROOT, L"txtfile\\shell\\edit").SetString(nullptr, L"editor");
  selectOnly(L"notes.txt");
  EXPECT_TRUE(tree.operations()->onCommand(5410));
  std::vector<qvwin::ShellOpen> opened = qvwin::shellOpened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].verb, L"edit");

  // A script pushed by another user is never handed to the shell.
  for (const char* name : {"setup.bat", "tool.EXE", "run.js. "}) {
    std::ofstream(folder / name) << "echo";
    ASSERT_TRUE(project->add(widen(name)));
  }
  project->reload(L"");
  tree.refreshItem(nullptr);
  for (const wchar_t* name : {L"setup.bat", L"tool.EXE", L"run.js. "}) {
    messageBoxes.clear();
    selectOnly(name);
    ASSERT_TRUE(tree.GetSelectedItem()) << narrow(name);
    tree.operations()->onCommand(5410);
    EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"这是可以运行的程序或脚本文件，为安全起见不会打开。"});
  }
  EXPECT_EQ(qvwin::shellOpened().size(), 1u);
}

TEST_F(FileOps, RuleFilesAndRelocationChooseADrawingOfTheProject) {
  std::vector<std::wstring> offered;
  // This driver serves each file selection in the test. It expects exactly one message box, the
  // one its first click causes, so messageBoxes has to be empty whenever the dialog opens.
  qvmfc::setDialogDriver(CDlgSelectFile::kTemplateId, [&](CDialog& shown) {
    offered.clear();
    auto* files = dynamic_cast<CTreeCtrl*>(shown.GetDlgItem(CDlgSelectFile::kTree));
    ASSERT_TRUE(files);
    for (HTREEITEM item : files->GetItemsInOrder())
      offered.push_back(files->GetItemText(item));
    qvmfc::clickControl(shown, L"1");
    EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"请选择一个文件。"}) << "the root is no file";
    qvmfc::selectTreePath(shown, L"5296", project->remoteUrl() + L"/docs/b.dwx");
    qvmfc::clickControl(shown, L"1");
  });
  selectOnly(L"");
  tree.SendMessage(WM_COMMAND, 5409, 0);
  // Only folders that hold drawings, and only the drawings.
  EXPECT_EQ(offered, (std::vector<std::wstring>{project->remoteUrl(), L"docs", L"b.dwx", L"site.dwx"}));
  EXPECT_EQ(queuedInput(), (std::vector<std::wstring>{L"^C", L"^C", L"_GRULE", project->workDir(), L"",
                                                      L"docs/b.dwx", L"b_规则1.drf"}));

  // A rule for a drawing goes into the rules folder, numbered past those
  // there.
  fs::create_directories(folder / "引用规则");
  std::ofstream(folder / "引用规则" / "site_规则1.drf") << "rule";
  ASSERT_TRUE(project->add(L"引用规则/site_规则1.drf"));
  project->reload(L"");
  tree.refreshItem(nullptr);
  // With a drawing selected no file has to be chosen, so the rule is for site.dwx and not for the
  // driver's b.dwx. Number 1 is taken, which gives 2.
  selectOnly(L"site.dwx");
  tree.SendMessage(WM_COMMAND, 5409, 0);
  EXPECT_EQ(queuedInput(), (std::vector<std::wstring>{L"^C", L"^C", L"_GRULE", project->workDir(), L"引用规则/",
                                                      L"site.dwx", L"site_规则2.drf"}));

  // The reference is put in by hand, with its flag as item data, and selected directly because
  // selectOnly works with project paths. Relocation then queues its name as |R and the drawing
  // chosen in the dialog.
  HTREEITEM reference = tree.InsertItem(L"R", 4, 4, tree.findItem(L"site.dwx"));
  tree.SetItemData(reference, kTreeReference);
  messageBoxes.clear();
  tree.clearSelection();
  tree.selectItem(reference);
  tree.SendMessage(WM_COMMAND, 5421, 0);
  EXPECT_EQ(queuedInput(), (std::vector<std::wstring>{L"^C", L"^C", L"_GRELOC", L"|R", L"docs/b.dwx"}));
}

}  // namespace
