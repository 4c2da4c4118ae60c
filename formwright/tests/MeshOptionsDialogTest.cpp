// The mesh options dialog through its driver: what OK and Cancel write,
// the counts each row accepts, the smoothness prompt that opens it, and
// what the preview's view records of the user's wheel and drags.
#include <cmath>
#include <functional>
#include <map>

#include "CommandFixture.h"
#include "core/RememberedKeys.h"
#include "meshes/mesh/MeshOptionsDialog.h"
#include "meshes/mesh/MeshSetDialog.h"
#include "mfc/DialogDriver.h"
#include "mfc/Menu.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/QvMessageDlg.h"
#include "verbhub3d/ResourceHandle.h"
#include "win/Registry.h"

namespace {

// Runs the mesh options dialog modally with no user present: a callback registered under the
// dialog's class name types, clicks and drags, and must end the dialog so that control comes back
// to the test. A second callback reads and closes the message boxes on the way and keeps their
// texts. The checks then compare three kinds of lasting result, namely the mesh system variables,
// the values the dialog remembers in the registry and the collected messages. What belongs to the
// preview or a control is read inside the callback, while the window still exists. The table of
// division rows, shared with the dialog, drives the edits as well as the expectations.
class MeshOptions : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The tests that loop over cases call SetUp once per case on the same object, so a message
    // left from one case would otherwise count in the next.
    messages.clear();
    // The dialog's remembered values as a first run finds them.
    setDialogData(L"CheckUpdate", 1);
    // Written anew at every set-up, because the registry keeps what an earlier dialog run stored
    // and a cleared prompt flag would silence the range messages the tests wait for.
    setDialogData(L"PromptIfInvalidMeshValue", 1);
    qvmfc::setDialogDriver("CQvMessageDlg", [this](CDialog& message) {
      // GetWindowTextW cuts a longer text to 299 characters and the terminator, so a message
      // compared in full has to stay below that.
      wchar_t text[300] = {};
      ::GetWindowTextW(::GetDlgItem(message.m_hWnd, CQvMessageDlg::kTextId), text, 300);
      messages.push_back(text);
      // The tick has to come before the click below, which closes the message with 2, IDCANCEL.
      if (tickNotAgain)
        qvmfc::clickControl(message, L"1002");
      qvmfc::clickControl(message, L"2");
    });
  }
  void TearDown() override {
    // The message driver holds a pointer to this fixture, and the dialog drivers refer to locals
    // of the tests, so they are dropped before the fixture goes away.
    qvmfc::clearDialogDrivers();
    CommandFixture::TearDown();
  }

  // Runs the dialog with the driver's actions; its result.
  static INT_PTR runDialog(const std::function<void(CQvMeshSetDilog&)>& actions) {
    // The driver refers to the actions by reference, so it serves this one call; a later dialog
    // needs its own driver set first. The cast relies on the registered name and the class being
    // the same.
    qvmfc::setDialogDriver("CQvMeshSetDilog",
                           [&](CDialog& shown) { actions(static_cast<CQvMeshSetDilog&>(shown)); });
    CQvMeshSetDilog dialog(qvedGetQvadFrame(), g_ResourceHandle());
    // Blocks until the actions end the dialog, by a click on 1 (IDOK) or 2 (IDCANCEL) or by
    // Escape. That value is the result.
    return dialog.DoModal();
  }

  // Types the text into the variable's row, its primitive chosen in the
  // tree, and leaves the row.
  static void editRow(CDialog& dialog, const std::wstring& variable, const std::wstring& text) {
    for (const MeshDivisionRow& row : kMeshDivisionRows)
      if (variable == row.variable) {
        // Item 0 of the tree is the root, so the primitive of kind 0 is item 1. A failed assertion
        // leaves only editRow, and the caller's actions go on.
        ASSERT_TRUE(qvmfc::selectItem(dialog, L"3602", row.kind + 1));
      }
    ASSERT_TRUE(qvmfc::typeText(dialog, variable, text)) << "no row for " << std::string(variable.begin(), variable.end());
    qvmfc::pressKey(dialog, VK_TAB);
  }

  // Takes a snapshot by name of every variable in the row table, to compare with the values after
  // the dialog has closed.
  static std::map<std::wstring, short> divisions() {
    std::map<std::wstring, short> values;
    for (const MeshDivisionRow& row : kMeshDivisionRows)
      values[row.variable] = shortVar(row.variable);
    return values;
  }

  static void setDialogData(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    // Creates the key or opens the one that exists, so the value can be written before the dialog
    // has ever run.
    RegCreateKeyExW(HKEY_CURRENT_USER, CQdUiDialog::dialogDataKey(L"CQvMeshSetDilog").c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }

  static DWORD dialogData(const wchar_t* name) {
    // 99 is neither 0 nor 1, so a missing key or value fails a comparison with a flag and cannot
    // pass for one.
    DWORD value = 99;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, CQdUiDialog::dialogDataKey(L"CQvMeshSetDilog").c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return value;
    // The size goes in as the room available and comes back as the bytes read, so it must be set
    // before the query.
    DWORD type = REG_NONE, size = sizeof value;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
  }

  std::vector<std::wstring> messages;
  // SetUp leaves it alone. GoogleTest makes a new fixture object for each test, so a test that
  // sets it does not affect the others.
  bool tickNotAgain = false;
};

TEST_F(MeshOptions, OkWritesAllTwentyOneCountsAndCancelNone) {
  for (const INT_PTR ending : {IDOK, IDCANCEL}) {
    // Comes on top of the SetUp that GoogleTest ran, just as the TearDown at the loop's end is
    // followed by GoogleTest's own. Both must therefore bear being repeated.
    SetUp();
    const std::map<std::wstring, short> before = divisions();
    // Each row gets its lowest count plus one; one variable also changes
    // behind the dialog's back, which OK writes over with the dialog's count.
    const INT_PTR result = runDialog([&](CQvMeshSetDilog& dialog) {
      for (const MeshDivisionRow& row : kMeshDivisionRows)
        editRow(dialog, row.variable, std::to_wstring(row.lowest + 1));
      // Has to follow the edits, and 77 must differ from the count typed. The box length starts at
      // 1, so OK leaves 2 and Cancel leaves 77.
      setShortVar(L"DIVMESHBOXLENGTH", 77);
      // Switches the automatic update off. Only OK may store that, which the CheckUpdate value
      // shows after the dialog has closed.
      qvmfc::clickControl(dialog, L"3606");
      qvmfc::clickControl(dialog, std::to_wstring(ending));
    });
    EXPECT_EQ(result, ending);
    for (const MeshDivisionRow& row : kMeshDivisionRows) {
      // OK expects the typed count in every row. Cancel expects the snapshot, except for the one
      // variable set to 77 while the dialog was open, which must not be put back.
      const short expected = ending == IDOK                                ? static_cast<short>(row.lowest + 1)
                             : std::wstring(row.variable) == L"DIVMESHBOXLENGTH" ? 77
                                                                           : before.at(row.variable);
      EXPECT_EQ(shortVar(row.variable), expected) << (ending == IDOK ? "OK " : "Cancel ")
                                                  << std::string(row.variable, row.variable + wcslen(row.variable));
    }
    EXPECT_EQ(dialogData(L"CheckUpdate"), ending == IDOK ? 0u : 1u) << "the automatic update was switched off";
    EXPECT_TRUE(messages.empty());
    TearDown();
  }
}

// Types one text per case, presses OK and compares the variable and the messages. Two texts would
// pass if they were cut to a short first: 65537 would become 1 and -65533 would become 3, both
// within their rows' ranges.
TEST_F(MeshOptions, EachRowTakesOnlyItsRangeJudgedBeforeTheCountIsNarrowed) {
  struct Case {
    const wchar_t* variable;
    const wchar_t* typed;
    // 0 can serve as the mark because no row accepts it; the lowest limits here are 1 and 3.
    short stored;           // 0: the old count stays
    const wchar_t* message; // the range told, or null for none
  };
  // The limits differ by row: 2 is refused for the cone's axis, while 3 is taken for the
  // cylinder's. A fraction loses its decimals, 2.9 giving 2, and text that is no number keeps the
  // old count without a message.
  const std::vector<Case> cases = {
      {L"DIVMESHBOXLENGTH", L"0", 0, L"此设置的可接受范围为1和256之间。"},
      {L"DIVMESHBOXLENGTH", L"300", 0, L"此设置的可接受范围为1和256之间。"},
      {L"DIVMESHBOXLENGTH", L"65537", 0, L"此设置的可接受范围为1和256之间。"},
      {L"DIVMESHBOXWIDTH", L"2.9", 2, nullptr},
      {L"DIVMESHBOXHEIGHT", L"abc", 0, nullptr},
      {L"DIVMESHCONEAXIS", L"2", 0, L"此设置的可接受范围为3和256之间。"},
      {L"DIVMESHCYLAXIS", L"3", 3, nullptr},
      {L"DIVMESHCYLHEIGHT", L"1", 1, nullptr},
      {L"DIVMESHSPHEREAXIS", L"2", 0, L"此设置的可接受范围为3和512之间。"},
      {L"DIVMESHSPHEREHEIGHT", L"1024", 1024, nullptr},
      {L"DIVMESHWEDGESLOPE", L"65", 0, L"此设置的可接受范围为1和64之间。"},
      {L"DIVMESHTORUSPATH", L"-65533", 0, L"此设置的可接受范围为3和512之间。"},
      {L"DIVMESHTORUSSECTION", L"512", 512, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    const short before = shortVar(c.variable);
    runDialog([&](CQvMeshSetDilog& dialog) {
      editRow(dialog, c.variable, c.typed);
      qvmfc::clickControl(dialog, L"1");
    });
    const std::string label = std::string(c.variable, c.variable + wcslen(c.variable)) + " " +
                              std::string(c.typed, c.typed + wcslen(c.typed));
    EXPECT_EQ(shortVar(c.variable), c.stored ? c.stored : before) << label;
    // Comparing whole lists also checks the number: a refused text must give exactly one message
    // and an accepted one none.
    EXPECT_EQ(messages, c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{}) << label;
    TearDown();
  }
}

TEST_F(MeshOptions, TheRangeMessageCanBeTurnedOffForGood) {
  tickNotAgain = true;
  const short before = shortVar(L"DIVMESHBOXLENGTH");
  runDialog([](CQvMeshSetDilog& dialog) {
    editRow(dialog, L"DIVMESHBOXLENGTH", L"0");
    editRow(dialog, L"DIVMESHBOXLENGTH", L"999");
    qvmfc::clickControl(dialog, L"1");
  });
  // No SetUp between the two runs, since it would set the prompt flag back to 1. The second run
  // has to find what the first one stored.
  runDialog([](CQvMeshSetDilog& dialog) {
    editRow(dialog, L"DIVMESHBOXLENGTH", L"0");
    qvmfc::clickControl(dialog, L"1");
  });
  // Three values out of range were typed, 0 and 999 in the first run and 0 in the second, but the
  // box ticked at the first message silences the other two.
  EXPECT_EQ(messages.size(), 1u) << "shown once, in neither run again";
  EXPECT_EQ(shortVar(L"DIVMESHBOXLENGTH"), before) << "still refused";
}

TEST_F(MeshOptions, TheSmoothnessPromptStoresALevelOrOpensTheDialog) {
  struct Case {
    std::vector<const wchar_t*> inputs;
    // 0 is free to mean that the dialog must stay shut, as IDOK is 1 and IDCANCEL is 2.
    INT_PTR ending;  // how the dialog ends, when it opens
    int result;
    // 2.0 stands for nothing stored, in which case the variable must still hold the 2.7 set below.
    double level;
    const wchar_t* printed;
  };
  // 5 is above the maximum, so the prompt asks again and takes the 4. The keyword opens the dialog
  // in full or as T, and its ending decides the result: RTNORM after OK, RTERROR after Cancel.
  const std::vector<Case> cases = {
      {{L""}, 0, RTNONE, 2.0, nullptr},
      {{L"5", L"4"}, 0, RTNORM, 4.0, L"\n超出最大平滑度。\n值必须介于 0 到 4 之间"},
      {{L"tessellation"}, IDOK, RTNORM, 2.0, nullptr},
      {{L"T"}, IDCANCEL, RTERROR, 2.0, nullptr},
      {{L"^C"}, 0, RTCAN, 2.0, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    QvGlobalVarManager::instance()->reg(1, g_KeyMeshSmoothApp);
    // With 2.7 the prompt's <2> proves truncation, because rounding would show 3. It also tells an
    // untouched variable from one overwritten with the 2 on display.
    QvGlobalVarManager::instance()->set(g_KeyMeshSmoothApp, 2.7);
    int opened = 0;
    // The prompt opens the dialog itself, so the driver is set directly and not through runDialog.
    // It counts the openings and ends the dialog at once.
    qvmfc::setDialogDriver("CQvMeshSetDilog", [&](CDialog& dialog) {
      ++opened;
      qvmfc::clickControl(dialog, std::to_wstring(c.ending));
    });
    for (const wchar_t* input : c.inputs)
      console().pushInput(input);
    double level = 0;
    EXPECT_EQ(promptMeshSmoothness(level), c.result) << label(c.inputs);
    EXPECT_EQ(opened, c.ending ? 1 : 0) << label(c.inputs);
    EXPECT_TRUE(printed(L"\n指定平滑度或[镶嵌(T)] <2>: ")) << "the stored level, truncated";
    double stored = 0;
    QvGlobalVarManager::instance()->get(g_KeyMeshSmoothApp, stored);
    EXPECT_EQ(stored, c.level == 2.0 ? 2.7 : c.level) << label(c.inputs);
    if (c.printed) {
      EXPECT_TRUE(printed(c.printed)) << label(c.inputs);
    }
    TearDown();
  }
}

struct Camera {
  OdGePoint3d position, target;
  OdGeVector3d up;
  double width, height;
};

// Copies the values, because the view changes with the next wheel step or drag and a reference
// would show only its latest state.
Camera cameraOf(const OdGsView& view) {
  return {view.position(), view.target(), view.upVector(), view.fieldWidth(), view.fieldHeight()};
}

TEST_F(MeshOptions, ThePreviewOpensOnTheStandardViewTheWheelZoomsAndTheMenuResets) {
  std::vector<Camera> seen;
  runDialog([&](CQvMeshSetDilog& dialog) {
    // The view belongs to the dialog's preview, so the reference is used inside the callback only;
    // the snapshots outlive it.
    const OdGsView& view = *dialog.preview().view();
    seen.push_back(cameraOf(view));
    // One notch toward the user doubles the field, 150 by 250 becoming 300 by 500. The notch away
    // then divides by 1.5, giving 200 by 333.3, so the two steps do not cancel out.
    qvmfc::turnWheel(dialog, L"3621", -WHEEL_DELTA);
    seen.push_back(cameraOf(view));
    qvmfc::turnWheel(dialog, L"3621", WHEEL_DELTA);
    seen.push_back(cameraOf(view));
    // The context menu's standard view, as its choice reaches the control.
    dialog.preview().SendMessage(WM_COMMAND, CGsPreviewCtrl::kStandardView, 0);
    seen.push_back(cameraOf(view));
    EXPECT_EQ(view.drawables().size(), 1u) << "the box's sample mesh";
    qvmfc::clickControl(dialog, L"1");
  });
  // The checks below index four snapshots, so a driver that did not run through must stop the test
  // here.
  ASSERT_EQ(seen.size(), 4u);
  // Eye (0, 0, 1) rolled by -45 degrees and orbited 54.75 degrees about
  // its X axis: it looks down from the side of -X and -Y.
  const double lean = 54.75 * M_PI / 180;
  // Comes to about (-0.577, -0.577, 0.577), at distance 1 from the target in the origin.
  const OdGePoint3d standard(-std::sin(lean) / std::sqrt(2.0), -std::sin(lean) / std::sqrt(2.0), std::cos(lean));
  EXPECT_TRUE(seen[0].position.isEqualTo(standard, OdGeTol(1e-9)))
      << seen[0].position.x << "," << seen[0].position.y << "," << seen[0].position.z;
  EXPECT_TRUE(seen[0].target.isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_EQ(seen[0].width, 150);
  EXPECT_EQ(seen[0].height, 250);
  // Toward the user halves, away enlarges by 1.5.
  EXPECT_DOUBLE_EQ(seen[1].width, 300);
  EXPECT_DOUBLE_EQ(seen[1].height, 500);
  EXPECT_DOUBLE_EQ(seen[2].width, 200);
  EXPECT_DOUBLE_EQ(seen[2].height, 500 / 1.5);
  EXPECT_TRUE(seen[3].position.isEqualTo(standard, OdGeTol(1e-9)));
  EXPECT_EQ(seen[3].width, 150);
}

TEST_F(MeshOptions, DragsMoveTheViewOnlyInTheirMode) {
  struct Case {
    const char* label;
    const wchar_t* modeButton;  // clicked first; the dialog opens in pan mode
    UINT button;
    std::vector<POINT> path;
    bool turned, moved;  // the line of sight turned; the target moved
    double width;        // the field's width after (0: as before)
  };
  // In the zoom-window case the window spans the first and last points, 100 by 80 pixels. The
  // point between them is only passed on the way and must not fix the size.
  const std::vector<Case> cases = {
      {"pan mode, left drag", nullptr, MK_LBUTTON, {{200, 150}, {230, 170}}, false, true, 0},
      {"no mode, left drag", L"3632", MK_LBUTTON, {{200, 150}, {230, 170}}, false, false, 0},
      {"no mode, middle drag pans", L"3632", MK_MBUTTON, {{200, 150}, {230, 170}}, false, true, 0},
      {"orbit mode, left drag", L"3633", MK_LBUTTON, {{200, 150}, {260, 150}}, true, false, 0},
      {"orbit mode, points that coincide", L"3633", MK_LBUTTON, {{200, 150}, {200, 150}}, false, false, 0},
      // The 400 by 310 pixel preview shows 250 units across its height: a
      // window 100 pixels wide is 100 * 250 / 310 units.
      {"zoom-window mode", L"3631", MK_LBUTTON, {{100, 100}, {150, 120}, {200, 180}}, false, true, 100 * 250.0 / 310},
  };
  for (const Case& c : cases) {
    SetUp();
    Camera before{}, after{};
    // Starts as true so that the check after the middle drag cannot pass unless the callback has
    // set it.
    bool panAfter = true;
    runDialog([&](CQvMeshSetDilog& dialog) {
      // Pan mode is on when the dialog opens, so clicking its own button, 3632, turns it off and
      // leaves no mode.
      if (c.modeButton)
        qvmfc::clickControl(dialog, c.modeButton);
      const OdGsView& view = *dialog.preview().view();
      before = cameraOf(view);
      qvmfc::dragMouse(dialog, L"3621", c.button, c.path);
      after = cameraOf(view);
      panAfter = dialog.preview().panMode;
      qvmfc::clickControl(dialog, L"2");
    });
    // The vector from target to eye separates the two movements: a pan shifts both points alike
    // and keeps it, while an orbit swings the eye about a fixed target and changes it.
    const OdGeVector3d sightBefore = before.position - before.target, sightAfter = after.position - after.target;
    EXPECT_EQ(!sightBefore.isEqualTo(sightAfter, OdGeTol(1e-9)), c.turned) << c.label;
    EXPECT_EQ(!before.target.isEqualTo(after.target, OdGeTol(1e-9)), c.moved) << c.label;
    // Holds in every case, zooming included: the zoom window narrows the field and does not bring
    // the eye closer. The up vector must likewise stay at right angles to the line of sight.
    EXPECT_NEAR(sightAfter.length(), sightBefore.length(), 1e-9) << c.label;
    EXPECT_NEAR(after.up.dotProduct(sightAfter.normal()), 0, 1e-9) << c.label;
    EXPECT_NEAR(after.width, c.width ? c.width : before.width, 1e-9) << c.label;
    if (c.button == MK_MBUTTON) {
      EXPECT_FALSE(panAfter) << "releasing the middle button ends panning";
    }
    TearDown();
  }
}

TEST_F(MeshOptions, TheRightButtonMenuMarksTheCurrentChoicesAndSetsAMode) {
  std::vector<std::wstring> marked;
  // A std::function held by name, so that the lambda can call itself for submenus. An item with a
  // submenu is entered and not itself looked at for a mark.
  std::function<void(const CMenu&)> collect = [&](const CMenu& menu) {
    for (const CMenu::Item& item : menu.items())
      if (item.popup)
        collect(*item.popup);
      else if (item.radioChecked)
        marked.push_back(item.text);
  };
  // Set before the dialog runs. The command returned counts as the user's choice, and the marks
  // are collected first, while they still show the state before it.
  qvmfc::setMenuDriver([&](const CMenu& menu) -> UINT {
    collect(menu);
    return CGsPreviewCtrl::kOrbitCommand;
  });
  bool orbit = false;
  runDialog([&](CQvMeshSetDilog& dialog) {
    // A path of one point is a right click without a drag.
    qvmfc::dragMouse(dialog, L"3621", MK_RBUTTON, {{100, 100}});
    // Read while the dialog is open. The menu's choice must reach the control and both mode
    // buttons: orbit, 3633, goes down and pan, 3632, comes up.
    orbit = dialog.preview().orbitMode && ::IsDlgButtonChecked(dialog.m_hWnd, 3633) == BST_CHECKED &&
            ::IsDlgButtonChecked(dialog.m_hWnd, 3632) == BST_UNCHECKED;
    qvmfc::clickControl(dialog, L"2");
  });
  EXPECT_EQ(marked, (std::vector<std::wstring>{L"平移", L"三维线框"})) << "pan and wireframe at first";
  EXPECT_TRUE(orbit);
}

TEST_F(MeshOptions, TheRootShowsTheInformationAndACollapsedCategoryStaysCollapsed) {
  runDialog([](CQvMeshSetDilog& dialog) {
    auto lines = [&] { return ::SendMessageW(::GetDlgItem(dialog.m_hWnd, 255), LB_GETCOUNT, 0, 0); };
    auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != 0; };
    EXPECT_EQ(lines(), 4) << "the box's category and its three rows";
    // Row 0 is the category's heading. Folding it hides the three rows and leaves one line.
    qvmfc::doubleClickItem(dialog, L"255", 0);
    EXPECT_EQ(lines(), 1);

    qvmfc::selectItem(dialog, L"3602", 0);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, 255)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, CQvMeshSetDilog::kInfoPanelId)));
    for (int id : {3630, 3631, 3632, 3633, 3604, 3606, 3607})
      EXPECT_FALSE(enabled(id)) << id;
    // The root stands for no primitive, so there is no sample mesh to show.
    EXPECT_TRUE(dialog.preview().view()->drawables().empty());

    // Folding is kept per primitive: the cone's category is still open with its 4 lines, and going
    // back to the box must find its single line again.
    qvmfc::selectItem(dialog, L"3602", 2);
    EXPECT_EQ(lines(), 4) << "the cone's category is open";
    EXPECT_TRUE(enabled(3630));
    qvmfc::selectItem(dialog, L"3602", 1);
    EXPECT_EQ(lines(), 1) << "the box's category as the user left it";
    qvmfc::clickControl(dialog, L"2");
  });
}

TEST_F(MeshOptions, EscapeEndsANavigationModeBeforeItCancels) {
  // Raised inside the callback, so the final check also proves that the driver ran, and ran once.
  int escapes = 0;
  const INT_PTR result = runDialog([&](CQvMeshSetDilog& dialog) {
    qvmfc::clickControl(dialog, L"3633");
    qvmfc::pressKey(dialog, VK_ESCAPE);
    ++escapes;
    EXPECT_FALSE(dialog.IsEnded()) << "the first Escape only ends orbit mode";
    EXPECT_FALSE(dialog.preview().orbitMode);
    EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, 3633), static_cast<UINT>(BST_UNCHECKED));
    // Ends the dialog only if the first Escape left no mode at all; a return to the pan mode of
    // the opening would use up this one too.
    qvmfc::pressKey(dialog, VK_ESCAPE);
  });
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
