// DATALINK's dialogs driven as a user works them: the manager's tree, the
// name dialog, the link dialog with its file chooser, and the preview.

#include <chrono>
#include <fstream>
#include <map>

#include "LinkFixture.h"
#include "core/MessageDlg.h"
#include "datalink/LinkManagerDlg.h"
#include "datalink/LinkNewDlg.h"
#include "host/NavDialog.h"
#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "oda/DbDictionary.h"
#include "win/Message.h"

namespace {

// Each test installs drivers, one for each dialog it expects, and then runs DATALINK or opens a
// dialog itself. When a dialog comes up its driver works the controls and presses a button that
// ends it. Drivers leave what they see in the test's local variables, and most checks follow once
// the dialogs are closed. Message boxes and notices are answered by the fixture, which keeps their
// texts and captions in the order they appeared.
class DataLinkDialogs : public ExcelLinks {
protected:
  void SetUp() override {
    ExcelLinks::SetUp();
    // 10 rows and 17 columns hold both ranges of the preview test, A1:L10 and A1:Q7, Q being the
    // 17th column.
    ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 10, 17));
    // Yes lets a deletion go ahead once it has been asked about. The text is kept, so tests can
    // tell a question from a refusal.
    qvmfc::setMessageBoxDriver([this](const std::wstring& text, UINT) {
      boxes.push_back(text);
      return IDYES;
    });
    // Notices are dialogs of their own, not message boxes, so they need this second driver. Only
    // the caption is kept.
    qvmfc::setDialogDriver(CQvMessageDlg::kTemplateId, [this](CDialog& dialog) {
      notices.push_back(static_cast<CQvMessageDlg&>(dialog).caption);
      dialog.EndDialog(IDCANCEL);
    });
  }

  // Links of the drawing made from records of the grid workbook.
  void saveLinks(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> namesAndRanges) {
    CDataLinkInfoList list;
    for (const auto& [name, range] : namesAndRanges) {
      SDataLinkInfo info = record("grid.xlsx", L"Sheet1", range);
      info.name = name;
      list.append(info);
    }
    ASSERT_TRUE(list.saveToDrawing());
  }

  // Reads a fresh list from the drawing, so it gives what was saved and not what a dialog still
  // holds. Extraction links are left out.
  static std::vector<std::wstring> drawingLinkNames() {
    CDataLinkInfoList list;
    list.loadFromDrawing(false);
    std::vector<std::wstring> names;
    for (const SDataLinkInfo& info : list.records())
      names.push_back(info.name.str());
    return names;
  }

  // Whether the drawing's links are filed under the name.
  static bool filedUnder(const wchar_t* name) {
    // Asks the dictionary for the key itself instead of loading the list, so that an old key left
    // behind by a rename would be noticed. Each object opened is closed before the next way out.
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    OdDbDictionary* named = nullptr;
    if (oddbOpenObjectAs(named, database->getNamedObjectsDictionaryId(), OdDb::kForRead) != eOk)
      return false;
    OdDbObject* found = nullptr;
    const bool opened = named->getAt(kDataLinkDictionary, found, OdDb::kForRead) == eOk;
    named->close();
    if (!opened)
      return false;
    const bool filed = static_cast<OdDbDictionary*>(found)->has(name);
    found->close();
    return filed;
  }

  // IsWindowVisible also wants the parents visible, so this holds only while the dialog itself is
  // on the screen.
  static bool shown(CDialog& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != 0; }

  // Clicks instead of setting the state, so that the dialog reacts as it does to a user. A box
  // already in the wanted state is left alone, since a click would turn it over.
  static void setCheck(CDialog& dialog, int id, bool on) {
    if ((dialog.IsDlgButtonChecked(id) == BST_CHECKED) != on)
      qvmfc::clickControl(dialog, std::to_wstring(id));
  }

  // The index counts the tree's rows from the root at 0: the first link is 1, and the create item
  // comes after the last link.
  static void clickItem(CDialog& dialog, int index, UINT button = MK_LBUTTON) {
    ASSERT_TRUE(qvmfc::clickTreeItem(dialog, L"20318", index, button));
  }

  // Types into the box of the label being edited, its text selected first.
  static void typeIntoLabel(CTreeCtrl& tree, const std::wstring& text) {
    // The box exists only while a label is being edited, and a restarted edit may bring a new one,
    // so it is asked for on each call.
    HWND box = tree.GetEditControl();
    ASSERT_NE(box, nullptr);
    ::SendMessageW(box, EM_SETSEL, 0, -1);
    // Posted characters wait in the queue until pumpMessages below delivers them. The first one
    // replaces the selected old text.
    for (wchar_t character : text)
      ::PostMessageW(box, WM_CHAR, character, 0);
    qvmfc::pumpMessages();
  }

  static std::wstring toolTextOf(const CToolTipCtrl& tips, CDialog& dialog, int item) {
    CTempWnd control(::GetDlgItem(dialog.m_hWnd, item));
    return tips.toolText(control.get());
  }

  // The pointer moved to a point of the screen over the dialog.
  static void pointAt(CDialog& dialog, POINT screen) {
    ::SetCursorPos(screen.x, screen.y);
    // The cursor is moved and a mouse message is sent as well, so that code asking for the cursor
    // and code reading the message see the same point. The message needs it in client coordinates.
    POINT client = screen;
    ::ScreenToClient(dialog.m_hWnd, &client);
    qvmfc::moveMouse(dialog, client.x, client.y);
  }

  // Both lists grow through a whole test. A test that works a dialog in several rounds clears
  // boxes before each one.
  std::vector<std::wstring> boxes;
  std::vector<std::wstring> notices;
};

// Four drivers nest here: the manager's create item opens the name dialog, an accepted name opens
// the link dialog, and its browse item opens the file dialog. Each driver must end its own dialog
// for the one beneath to go on.
TEST_F(DataLinkDialogs, DatalinkNamesANewLinkByTheRulesAndMakesItFromABrowsedWorkbook) {
  saveLinks({{L"Link", nullptr}});
  const std::wstring grid = wpath("grid.xlsx").str();
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [](CDialog& d) {
    clickItem(d, 2);  // root, "Link", then the create item
    // 20303 is the manager's OK button and 20301 its Cancel. Only OK saves the links to the
    // drawing.
    qvmfc::clickControl(d, L"20303");
  });
  qvmfc::setDialogDriver("CQvTableDataLinkInputDlg", [](CDialog& d) {
    // In order: an empty name brings a message box, a forbidden character a notice, and a name
    // taken in other letters a second notice. The last is accepted once its outer spaces are cut
    // off, which closes the dialog.
    for (const wchar_t* name : {L"", L"a|b", L"link", L"  Sales "}) {
      qvmfc::typeText(d, L"20353", name);
      qvmfc::clickControl(d, L"20352");
    }
  });
  std::vector<CNavFilter> filters;
  qvmfc::setDialogDriver("BROWSEDialog", [&](CDialog& d) {
    auto& navigation = static_cast<CQvUiNavDialog&>(d);
    // Copied before chooseFiles, while the file dialog is still there to be asked.
    filters = navigation.filters();
    navigation.chooseFiles({grid});
  });
  int fileItems = 0, browsedFrom = -1;
  qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [&](CDialog& d) {
    auto* files = static_cast<CComboBox*>(d.GetDlgItem(CQvTableDataLinkNewDlg::kFileBox));
    fileItems = files->GetCount();
    // The linked file, then a step down over the separator to the browse
    // item, which opens the file dialog.
    qvmfc::selectItem(d, L"20410", 0);
    qvmfc::pressKey(d, VK_DOWN);
    browsedFrom = files->GetCurSel();
    // 20404 is the link dialog's OK button and 20401 its Cancel.
    qvmfc::clickControl(d, L"20404");
  });
  run({L"DATALINK"});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Names must be at least one character long.");
  EXPECT_EQ(notices, (std::vector<std::wstring>{L"Data link - Unsupported Characters", L"Datalink - Name is Already Exist."}));
  // The linked workbook, the separator and the browse item.
  EXPECT_EQ(fileItems, 3);
  EXPECT_EQ(browsedFrom, 0) << "the browsed workbook is the linked one, selected again";
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].pattern, L"*.xls;*.xlsx");
  EXPECT_EQ(drawingLinkNames(), (std::vector<std::wstring>{L"Link", L"Sales"}));
  CDataLinkInfoList list;
  list.loadFromDrawing(false);
  SDataLinkInfo sales;
  ASSERT_TRUE(list.findByName(L"Sales", sales));
  // The driver picked no sheet, so this is the one the dialog chose by itself.
  EXPECT_EQ(sales.sheetName, OdString(L"Sheet1"));
  EXPECT_EQ(TableCmdUtil::getDataLinkFullPath(sales), wpath("grid.xlsx"));
}

TEST_F(DataLinkDialogs, AUsedLinkIsNotDeletedAndADeletionReachesTheDrawingOnlyThroughOk) {
  saveLinks({{L"Link", nullptr}, {L"Spare", nullptr}});
  // A table made from "Link" puts that link in use. "Spare" stays unused and may be deleted.
  run({L"-TABLE", L"Link", L"Link", L"0,0"});
  ASSERT_EQ(tables().size(), 1u);
  // Cancel has to come first. It leaves both links in the drawing, so the second round starts from
  // the same tree, whereas after OK there would be no "Spare" left to delete.
  for (bool confirm : {false, true}) {
    qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [confirm](CDialog& d) {
      clickItem(d, 1);
      qvmfc::pressKey(d, VK_DELETE);
      // The refused deletion left "Link" in its row, so "Spare" is still row 2.
      clickItem(d, 2);
      qvmfc::pressKey(d, VK_DELETE);
      // "Spare" is gone from the tree: the create item follows "Link".
      EXPECT_EQ(static_cast<CTreeCtrl*>(d.GetDlgItem(20318))->GetCount(), 3u);
      qvmfc::clickControl(d, confirm ? L"20303" : L"20301");
    });
    boxes.clear();
    run({L"DATALINK"});
    // One box for each press of Delete: the link in use is refused at once, and only the unused
    // one is asked about.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], L"The data link is being used and cannot be deleted.");
    EXPECT_EQ(boxes[1], L"Are you sure you want to delete \"Spare\" ?");
    const std::vector<std::wstring> kept =
        confirm ? std::vector<std::wstring>{L"Link"} : std::vector<std::wstring>{L"Link", L"Spare"};
    EXPECT_EQ(drawingLinkNames(), kept);
  }
}

TEST_F(DataLinkDialogs, RenamingRestartsOnATakenNameOrOuterSpacesAndKeepsTheNewName) {
  saveLinks({{L"Link", nullptr}, {L"Spare", nullptr}});
  // One entry for each name typed, telling whether a label is still being edited after Return, and
  // a last one for the root.
  std::vector<bool> editing;
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [&](CDialog& d) {
    auto* tree = static_cast<CTreeCtrl*>(d.GetDlgItem(20318));
    clickItem(d, 2);
    qvmfc::pressKey(d, VK_F2);
    // The first name is taken by "Link" whatever its letters, and the second has a space in front.
    // Both start the edit again, so the next name can be typed without another F2. The third is
    // accepted and ends it.
    for (const wchar_t* name : {L"LINK", L" Spare", L"Renamed"}) {
      typeIntoLabel(*tree, name);
      qvmfc::pressKey(d, VK_RETURN);
      editing.push_back(tree->GetEditControl() != nullptr);
    }
    // Labels of the root and the create item are not edited.
    tree->SelectItem(tree->GetRootItem());
    // EditLabel gives no edit box when the tree refuses to edit the label, so the entry is false.
    editing.push_back(tree->EditLabel(tree->GetRootItem()) != nullptr);
    qvmfc::clickControl(d, L"20303");
  });
  run({L"DATALINK"});
  EXPECT_EQ(editing, (std::vector<bool>{true, true, false, false}));
  // Two names were refused, but only one of the refusals brings up a notice dialog.
  EXPECT_EQ(notices, std::vector<std::wstring>{L"Data link - Unsupported Characters"});
  EXPECT_EQ(drawingLinkNames(), (std::vector<std::wstring>{L"Link", L"Renamed"}));
  // Filed under the new name only, so a new link may take the old one.
  EXPECT_TRUE(filedUnder(L"Renamed"));
  EXPECT_FALSE(filedUnder(L"Spare"));
}

// A link opened for editing from the context menu, the edit cancelled:
// after OK, DATALINK still refreshes the linked tables.
TEST_F(DataLinkDialogs, AnEditEvenCancelledRefreshesTheLinkedTablesAfterOk) {
  // Replaces the fixture's larger workbook, so that the table starts with 3 rows.
  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 3, 2));
  saveLinks({{L"Link", nullptr}});
  run({L"-TABLE", L"Link", L"Link", L"0,0"});
  ASSERT_EQ(tables().size(), 1u);
  // The file grows after the table is made and nothing else refreshes it, so 5 rows at the end can
  // only come from DATALINK.
  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 5, 2));
  std::vector<std::vector<UINT>> menus;
  // Stands in for the user's choice in the context menu: it notes the ids offered and answers with
  // the edit command.
  qvmfc::setMenuDriver([&](const CMenu& menu) -> UINT {
    std::vector<UINT> items;
    for (const CMenu::Item& item : menu.items())
      items.push_back(item.id);
    menus.push_back(items);
    return CQvTableDataLinkManagerDlg::kEditCmd;
  });
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [](CDialog& d) {
    // The right click brings up the menu, the menu driver picks the edit command, and the link
    // dialog's driver cancels it. Only then is OK pressed.
    clickItem(d, 1, MK_RBUTTON);
    qvmfc::clickControl(d, L"20303");
  });
  qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [](CDialog& d) { qvmfc::clickControl(d, L"20401"); });
  run({L"DATALINK"});
  EXPECT_EQ(menus, (std::vector<std::vector<UINT>>{{1127, 1128, 1129, 0, 1130}}));
  EXPECT_EQ(OpenedTable(tables()[0], OdDb::kForRead)->numRows(), 5);
}

TEST_F(DataLinkDialogs, WithoutTheSpreadsheetProgramNoLinkIsMade) {
  // Makes the spreadsheet program look absent, whatever the machine running the test has
  // installed.
  qvcom::spreadsheetSwitches().installed = false;
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [](CDialog& d) {
    clickItem(d, 1);  // the create item under the root
    // 20312 shows the name of the selected link. The create item stands for no link, so the value
    // is hidden.
    EXPECT_FALSE(shown(d, 20312));
    qvmfc::clickControl(d, L"20303");
  });
  qvmfc::setDialogDriver("CQvTableDataLinkInputDlg", [](CDialog& d) {
    qvmfc::typeText(d, L"20353", L"Sales");
    qvmfc::clickControl(d, L"20352");
  });
  run({L"DATALINK"});
  // The name itself is accepted, and the notice comes in place of the link dialog, for which no
  // driver is installed here.
  EXPECT_EQ(notices, std::vector<std::wstring>{L"Table - Excel Not Found"});
  EXPECT_TRUE(drawingLinkNames().empty());
}

TEST_F(DataLinkDialogs, TheLinkDialogRefusesBadRangesAndRelativePathsOfAnUnsavedDrawing) {
  // The dialog is opened directly, without the manager, so its record can be read after it closes.
  CQvTableDataLinkNewDlg dialog(nullptr);
  dialog.record = record("grid.xlsx", L"Sheet1", L"A1:B2");
  dialog.record.sheets.clear();
  dialog.linkName = L"Link";
  dialog.modifyMode = true;
  struct Case {
    const wchar_t* range;
    bool refused;
  };
  // Rows start at 1, a range has just two corners, and a word without a colon is no range. The
  // valid range comes last, so that it is the text in the box when OK is pressed.
  const Case cases[] = {{L"A0:C2", true}, {L"A1:B2:C3", true}, {L"nothing", true}, {L"B3:D7", false}};
  std::vector<bool> refused;
  std::vector<int> pathChoices;
  qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [&](CDialog& d) {
    for (const Case& c : cases) {
      // Cleared for each range, so that a box found afterwards belongs to this range and not to
      // the one before.
      boxes.clear();
      qvmfc::typeText(d, L"20414", c.range);
      qvmfc::clickControl(d, L"20405");
      // Only the start of the message is compared. Whatever follows it may change.
      refused.push_back(!boxes.empty() && boxes[0].find(L"The specified range is not valid.") == 0);
    }
    auto* paths = static_cast<CComboBox*>(d.GetDlgItem(CQvTableDataLinkNewDlg::kPathBox));
    // Choice 0 is the relative path, which the dialog turns back to entry 1. Choice 2 stays, and
    // being the last it is the one OK takes over.
    for (int choice : {0, 2}) {
      qvmfc::selectItem(d, L"20411", choice);
      pathChoices.push_back(paths->GetCurSel());
    }
    boxes.clear();
    qvmfc::clickControl(d, L"20404");
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(refused[i], cases[i].refused) << cases[i].range;
  // Relative is refused while the drawing has no file; no path is taken.
  EXPECT_EQ(pathChoices, (std::vector<int>{1, 2}));
  EXPECT_EQ(dialog.record.rangeText, OdString(L"B3:D7"));
  // The record came in with the workbook in the test's folder. With no path chosen, only the file
  // name is left.
  EXPECT_EQ(dialog.record.filePath, OdString(L"grid.xlsx"));
}

TEST_F(DataLinkDialogs, ThePreviewStopsAbove119CellsAndIsRebuiltOnlyForANewerFile) {
  // L is the 12th column and Q the 17th, so the ranges have 10 x 12 = 120 and 7 x 17 = 119 cells,
  // one on each side of the limit.
  saveLinks({{L"Big", L"A1:L10"}, {L"Small", L"A1:Q7"}});
  CDataLinkInfoList list;
  list.loadFromDrawing(false);
  CQvTableDataLinkManagerDlg manager(nullptr);
  manager.links = &list;
  std::vector<int> builds;
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [&](CDialog& d) {
    setCheck(d, 20304, true);
    clickItem(d, 1);  // Big: 10 x 12
    EXPECT_TRUE(shown(d, 20315));
    // For the large range the dialog shows 20315 and builds no table at all, so this selection
    // adds nothing to the number of builds.
    EXPECT_EQ(manager.preview().table(), nullptr);
    clickItem(d, 2);  // Small: 7 x 17
    EXPECT_FALSE(shown(d, 20315));
    EXPECT_NE(manager.preview().table(), nullptr);
    builds.push_back(manager.preview().builds());
    // Turning the preview off and on asks for it again. The file has kept its time, so the table
    // already built is used and the count stays at 1.
    setCheck(d, 20304, false);
    setCheck(d, 20304, true);
    builds.push_back(manager.preview().builds());
    const auto file = std::filesystem::path(path("grid.xlsx"));
    // Moves only the file's time, by a full minute, so that the change can't be lost in a coarse
    // clock. The contents stay the same: the time alone decides on a new build.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::minutes(1));
    setCheck(d, 20304, false);
    setCheck(d, 20304, true);
    builds.push_back(manager.preview().builds());
    qvmfc::clickControl(d, L"20301");
  });
  EXPECT_EQ(manager.DoModal(), IDCANCEL);
  EXPECT_EQ(builds, (std::vector<int>{1, 1, 2}));
}

// A link kept by file name is found beside the drawing: a workbook in
// another folder is not previewed, one in the drawing's folder is.
TEST_F(DataLinkDialogs, ANoPathLinkIsPreviewedOnlyBesideTheSavedDrawing) {
  // The drawing goes one level below the test's folder, so that a workbook can lie either beside
  // it or outside its folder.
  std::filesystem::create_directory(m_folder / "drawings");
  const std::filesystem::path drawing = m_folder / "drawings" / "plan.dwg";
  // One byte is enough, as the drawing is not read here. The file has to exist, and the next line
  // gives its name to the database.
  std::ofstream(drawing).put('x');
  oddbUpdateDatabaseFileName(oddbHostApplicationServices()->workingDatabase(), OdString(drawing.wstring().c_str()));
  std::vector<bool> previewed;
  // The empty name leaves the workbook in the test's folder, above the drawing. The second round
  // puts one of the same name beside the drawing.
  for (const char* folder : {"", "drawings"}) {
    const std::filesystem::path file = m_folder / folder / "small.xlsx";
    ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(file.string(), 2, 2));
    CQvTableDataLinkNewDlg dialog(nullptr);
    dialog.record = record("grid.xlsx", L"Sheet1");
    dialog.record.filePath = OdString(file.wstring().c_str());
    // The record holds the workbook's full path, but this type makes only the file name count.
    // That is why the first workbook is not found although its path is right.
    dialog.record.pathType = SDataLinkInfo::kFileNameOnly;
    dialog.modifyMode = true;
    qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [&](CDialog& d) {
      setCheck(d, 20408, true);
      // Both controls are asked, so that a dialog showing the two at once, or neither, does not
      // count as previewed.
      previewed.push_back(shown(d, 20432) && !shown(d, 20431));
      qvmfc::clickControl(d, L"20401");
    });
    dialog.DoModal();
  }
  EXPECT_EQ(previewed, (std::vector<bool>{false, true}));
}

// The pointer over a detail value that is cut short shows its whole text
// below the value; elsewhere the tip goes.
TEST_F(DataLinkDialogs, ACutDetailValueShowsItsWholeTextUnderThePointer) {
  // Long enough not to fit the width of the name's field.
  const std::wstring longName = L"Quarterly figures of every branch office, region and product line";
  saveLinks({{longName.c_str(), nullptr}});
  std::wstring shownName, tipText;
  // Each starts as the opposite of what is expected, so the test also fails if the driver never
  // gets to set it.
  bool shownOverName = false, shownOverTree = true;
  RECT nameRect{}, tipRect{};
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [&](CDialog& d) {
    const auto& manager = static_cast<CQvTableDataLinkManagerDlg&>(d);
    clickItem(d, 1);
    shownName = d.GetDlgItemText(20312);
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, 20312), &nameRect);
    // Just inside the left edge and halfway down, so the point is on the value whatever its
    // height.
    pointAt(d, POINT{nameRect.left + 2, (nameRect.top + nameRect.bottom) / 2});
    shownOverName = manager.tip().IsWindowVisible();
    tipText = manager.tip().text();
    ::GetWindowRect(manager.tip().m_hWnd, &tipRect);
    RECT tree{};
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, 20318), &tree);
    // The middle of the tree lies outside the value, so the tip has to go.
    pointAt(d, POINT{(tree.left + tree.right) / 2, (tree.top + tree.bottom) / 2});
    shownOverTree = manager.tip().IsWindowVisible();
    qvmfc::clickControl(d, L"20301");
  });
  run({L"DATALINK"});
  // The control holds the shortened text. If the name had fitted there would be nothing to show in
  // a tip, and the checks below would mean nothing.
  ASSERT_NE(shownName, longName);
  EXPECT_TRUE(shownOverName);
  EXPECT_EQ(tipText, longName);
  EXPECT_EQ(tipRect.left, nameRect.left);
  // The tip starts at the value's left edge, 10 pixels below it, and so leaves the value itself
  // readable.
  EXPECT_EQ(tipRect.top, nameRect.bottom + 10);
  EXPECT_FALSE(shownOverTree);
}

// A larger dialog stretches its groups, moves the controls at their right
// edges, keeps the buttons in its bottom right corner and the preview
// inside its group.
TEST_F(DataLinkDialogs, TheDialogsLayTheirControlsOutForTheirSize) {
  saveLinks({{L"Link", nullptr}});
  std::map<int, RECT> placed;
  RECT client{};
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [&](CDialog& d) {
    // The window is made 120 wider and 90 higher than it opened, so controls left at their first
    // places would miss the positions checked below.
    RECT window{};
    ::GetWindowRect(d.m_hWnd, &window);
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, window.right - window.left + 120, window.bottom - window.top + 90,
                   SWP_NOMOVE | SWP_NOZORDER);
    // Read after the change of size, since the expected places are measured from the new right and
    // bottom edges.
    d.GetClientRect(&client);
    for (int id : {20318, 20310, 20312, 20314, 20317, 20316, 20303, 20301, 20302}) {
      RECT rect{};
      ::GetWindowRect(::GetDlgItem(d.m_hWnd, id), &rect);
      ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
      // By now mapped from the screen to the dialog, so the edges can be compared with the client
      // area, which starts at 0, 0.
      placed[id] = rect;
    }
    qvmfc::clickControl(d, L"20301");
  });
  run({L"DATALINK"});
  for (int id : {20318, 20310, 20314, 20302})
    EXPECT_EQ(placed[id].right, client.right - 10) << id;
  EXPECT_EQ(placed[20302].bottom, client.bottom - 10);
  // The manager's template has no gap to measure: the buttons touch.
  EXPECT_EQ(placed[20301].right, placed[20302].left);
  EXPECT_EQ(placed[20303].right, placed[20301].left);
  EXPECT_EQ(placed[20303].top, placed[20302].top);
  // The preview's group ends 5 pixels above the row of buttons, and the preview area 20317 keeps 2
  // pixels inside the group's edges.
  EXPECT_EQ(placed[20314].bottom, placed[20302].top - 5);
  EXPECT_EQ(placed[20317].right, placed[20314].right - 2);
  EXPECT_EQ(placed[20317].bottom, placed[20314].bottom - 2);
  EXPECT_EQ(placed[20312].right, placed[20310].right - 6);
  // Left plus right is twice the middle, so the centres are compared without halving. A difference
  // of 1 in the sums is half a pixel, which odd widths can't avoid.
  EXPECT_NEAR(placed[20316].left + placed[20316].right, placed[20317].left + placed[20317].right, 1);
  EXPECT_NEAR(placed[20316].top + placed[20316].bottom, placed[20317].top + placed[20317].bottom, 1);

  // The link dialog likewise, with the gap its OK and Cancel have.
  std::map<int, RECT> link;
  RECT linkClient{};
  int gap = 0;
  CQvTableDataLinkNewDlg dialog(nullptr);
  dialog.record = record("grid.xlsx", L"Sheet1", L"A1:B2");
  dialog.linkName = L"Link";
  dialog.modifyMode = true;
  qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [&](CDialog& d) {
    RECT ok{}, cancel{}, window{};
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, 20404), &ok);
    ::GetWindowRect(::GetDlgItem(d.m_hWnd, 20401), &cancel);
    // Measured before the dialog is resized, since the layout has to carry over the gap it opened
    // with.
    gap = cancel.left - ok.right;
    ::GetWindowRect(d.m_hWnd, &window);
    ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                   SWP_NOMOVE | SWP_NOZORDER);
    d.GetClientRect(&linkClient);
    for (int id : {20426, 20428, 20429, 20432, 20406, 20405, 20410, 20411, 20414, 20413, 20404, 20401, 20403}) {
      RECT rect{};
      ::GetWindowRect(::GetDlgItem(d.m_hWnd, id), &rect);
      ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
      link[id] = rect;
    }
    qvmfc::clickControl(d, L"20401");
  });
  dialog.DoModal();
  for (int id : {20426, 20428, 20429, 20403})
    EXPECT_EQ(link[id].right, linkClient.right - 10) << id;
  // The groups end 10 pixels from the edge, so these two buttons sit 4 pixels inside theirs. The
  // boxes to their left stretch up to 6 pixels before them.
  for (int id : {20406, 20405})
    EXPECT_EQ(link[id].right, linkClient.right - 14) << id;
  for (int id : {20410, 20411})
    EXPECT_EQ(link[id].right, link[20406].left - 6) << id;
  EXPECT_EQ(link[20414].right, link[20405].left - 6);
  // This control's right edge keeps a fixed distance of 153 from the dialog's.
  EXPECT_EQ(link[20413].right, linkClient.right - 153);
  EXPECT_EQ(link[20403].bottom, linkClient.bottom - 10);
  // With a gap of 0 the next two checks would pass for buttons that touch, as the manager's do.
  EXPECT_GT(gap, 0);
  EXPECT_EQ(link[20401].right, link[20403].left - gap);
  EXPECT_EQ(link[20404].right, link[20401].left - gap);
  EXPECT_EQ(link[20429].bottom, link[20403].top - 5);
  EXPECT_EQ(link[20432].right, link[20429].right - 2);
  EXPECT_EQ(link[20432].bottom, link[20429].bottom - 2);
}

// The controls' tool tips: the manager's tree shows its own when the
// pointer moves over it, and the link dialog gives its file box and
// Preview box theirs.
TEST_F(DataLinkDialogs, TheDialogsGiveTheirControlsToolTips) {
  saveLinks({{L"Link", nullptr}});
  std::wstring overTree, overCheck, fileBoxTip, linkPreviewTip;
  qvmfc::setDialogDriver("CQvTableDataLinkManagerDlg", [&](CDialog& d) {
    const auto& manager = static_cast<CQvTableDataLinkManagerDlg&>(d);
    ::PostMessageW(::GetDlgItem(d.m_hWnd, 20318), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    qvmfc::pumpMessages();
    overTree = manager.toolTips().shownText();
    // Unlike the text above, this is the one stored for the control. No pointer has to rest on it.
    overCheck = toolTextOf(manager.toolTips(), d, 20304);
    qvmfc::clickControl(d, L"20301");
  });
  run({L"DATALINK"});
  EXPECT_EQ(overTree, L"Displays links contained within the drawing.Also gives options for creating new data links.");
  EXPECT_EQ(overCheck, CDataLinkPreview::toolTipText().str());

  CQvTableDataLinkNewDlg dialog(nullptr);
  dialog.record = record("grid.xlsx", L"Sheet1", L"A1:B2");
  dialog.linkName = L"Link";
  dialog.modifyMode = true;
  qvmfc::setDialogDriver("CQvTableDataLinkNewDlg", [&](CDialog& d) {
    fileBoxTip = toolTextOf(dialog.toolTips(), d, 20410);
    linkPreviewTip = toolTextOf(dialog.toolTips(), d, 20408);
    qvmfc::clickControl(d, L"20401");
  });
  dialog.DoModal();
  // rfind from position 0 matches only at the start, so this compares the beginning of the tip and
  // leaves the rest open.
  EXPECT_EQ(fileBoxTip.rfind(L"Allows you to choose an established Microsoft XLS, XLSX or CSV file", 0), 0u);
  EXPECT_EQ(linkPreviewTip, CDataLinkPreview::toolTipText().str());
}

}  // namespace
