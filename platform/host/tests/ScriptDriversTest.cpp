// Driver lines of a script: queued for the next run of their dialog (by
// name or template id) and used up there, answers for message boxes and
// folder pickers, lines that cannot be taken, and how the command line
// shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "host/NavDialog.h"
#include "host/ScriptDrivers.h"
#include "host/TabDialog.h"
#include "mfc/DialogDriver.h"
#include "mfc/FileDialog.h"
#include "win/Shell.h"

namespace {

class ScriptDrivers : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
  }
  void TearDown() override {
    // Driver lines and dialog drivers that a test leaves unused would otherwise act on the dialogs
    // of the next test.
    qvhostClearScriptDrivers();
    qvmfc::clearDialogDrivers();
    QvHost::instance().shutDown();
  }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static bool shown(const std::wstring& text) { return console().transcript().find(text) != std::wstring::npos; }

  // The folder the next folder picker hands back; "" when it is cancelled.
  static std::wstring pickedFolder() {
    BROWSEINFOW info{};
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    // The path starts out empty, so a cancelled picker, which gives no list, returns "". The list
    // belongs to the caller, and CoTaskMemFree accepts null.
    wchar_t path[MAX_PATH] = L"";
    if (list)
      SHGetPathFromIDListW(list, path);
    CoTaskMemFree(list);
    return path;
  }
};

TEST_F(ScriptDrivers, LinesActInTheNextRunOfTheirDialogOnly) {
  // Both lines act in one run, in the order given: first the page is changed, then control 1,
  // which is IDOK, closes the dialog.
  for (const wchar_t* line : {L"@OptionsDialog tab 2", L"@OptionsDialog click 1"})
    ASSERT_TRUE(qvhostScriptDriverLine(line));
  {
    CQvOptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetActiveTab(), 2);
  }
  {
    // The lines are used up, so this run stays on the page given to the constructor and ends as
    // cancelled.
    CQvOptionsDialog dialog(1);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetActiveTab(), 1);
  }
  // 42000 is the template id of the same dialog. It has no control 777, so that line is reported,
  // yet the next one still acts and Return closes the dialog with OK.
  ASSERT_TRUE(qvhostScriptDriverLine(L"@42000 click 777"));
  ASSERT_TRUE(qvhostScriptDriverLine(L"@42000 key return"));
  CQvOptionsDialog byTemplate;
  EXPECT_EQ(byTemplate.DoModal(), IDOK);
  EXPECT_TRUE(shown(L"The driver line \"@42000 click 777\" found nothing to act on."));
}

TEST_F(ScriptDrivers, AnswersAreGivenInTurnThenTheUsualOnes) {
  // @folder and @file without a path stand for a cancelled picker. Quotes keep a path with a space
  // in one piece.
  for (const wchar_t* line : {L"@messagebox no", L"@messagebox cancel", L"@folder \"/srv/work plans\"", L"@folder",
                              L"@file /tmp/users", L"@file /tmp/v1.2/list", L"@file"})
    ASSERT_TRUE(qvhostScriptDriverLine(line));
  EXPECT_EQ(AfxMessageBox(L"Keep it?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(L"Go on?", MB_OKCANCEL), IDCANCEL);
  // Both message box answers are used up, and a yes/no box without one answers yes.
  EXPECT_EQ(AfxMessageBox(L"Keep it?", MB_YESNO), IDYES);
  EXPECT_EQ(pickedFolder(), L"/srv/work plans");
  EXPECT_EQ(pickedFolder(), L"");
  // A file name without an extension gets the dialog's default one.
  CFileDialog save(false, L"xlsx");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), L"/tmp/users.xlsx");
  CFileDialog open(true, L"xlsx");
  ASSERT_EQ(open.DoModal(), IDOK);
  // The dot in "v1.2" belongs to a folder. The file name "list" has none, so the default extension
  // is still added.
  EXPECT_EQ(open.GetPathName(), L"/tmp/v1.2/list.xlsx");
  // This cancel comes from the bare @file line, the next one from having no line left.
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(open.DoModal(), IDCANCEL) << "no answer left cancels";
}

TEST_F(ScriptDrivers, AFileDialogTakesTheChosenFile) {
  ASSERT_TRUE(qvhostScriptDriverLine(L"@BROWSEDialog choose \"/srv/work plans/book.xlsx\""));
  // The same dialog is run twice with one line queued: the first run takes the file, the second
  // finds nothing and is cancelled.
  for (INT_PTR expected : {IDOK, IDCANCEL}) {
    CQvUiNavDialog dialog(L"Browse File", {{L"All Files", L"*.*"}}, 0, L"", L"", true, true);
    // The line finds the dialog by this name, so it has to be set before DoModal.
    dialog.SetDialogName(L"BROWSEDialog");
    EXPECT_EQ(dialog.DoModal(), expected);
    if (expected == IDOK) {
      EXPECT_EQ(dialog.chosenFiles(), std::vector<std::wstring>{L"/srv/work plans/book.xlsx"});
    }
  }
  // A tree item is named by its number.
  EXPECT_FALSE(qvhostScriptDriverLine(L"@BROWSEDialog item 5 x"));
}

TEST_F(ScriptDrivers, LinesThatCannotBeTakenAreReported) {
  // The lines fail for different reasons, among them an unknown verb (fly), a missing number
  // (tab), a word too many (select 5 x) and a window that does not exist (!NoSuchWindow).
  for (const wchar_t* line :
       {L"@OptionsDialog fly 1", L"@OptionsDialog select 5 x", L"@OptionsDialog row 5 1234567890",
        L"@OptionsDialog tab", L"@OptionsDialog key space", L"@messagebox maybe", L"@menu 0", L"@folder a b", L"@file a b",
        L"@!NoSuchWindow command 1", L"@ "}) {
    EXPECT_FALSE(qvhostScriptDriverLine(line));
    EXPECT_TRUE(shown(L"Can't take the driver line \"" + std::wstring(line) + L"\".")) << line;
  }
  // None of the refused lines may stay queued: the dialog runs without a driver and is cancelled.
  CQvOptionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ScriptDrivers, TheCommandLineTakesThemOnTheWayAndShowsThemAtThePrompt) {
  // "@10,5" starts like a driver line but is a relative point, so it must reach the prompt as
  // input.
  console().pushScript(L"@10,5\n@messagebox no\n@Dialog fly 1\nLINE\n");
  console().print(L"\nPoint: ");
  std::wstring input;
  ASSERT_TRUE(console().nextInput(input));
  EXPECT_EQ(input, L"@10,5");
  console().print(input + L"\nCommand: ");
  // One call works through both driver lines before it returns LINE. Each is shown after the
  // prompt, and the prompt is then printed again. LINE itself is not shown, since printing the
  // input is left to the caller, as above.
  ASSERT_TRUE(console().nextInput(input));
  EXPECT_EQ(input, L"LINE");
  EXPECT_EQ(console().transcript(),
            L"\nPoint: @10,5\nCommand: @messagebox no\nCommand: @Dialog fly 1"
            L"\nCan't take the driver line \"@Dialog fly 1\".\nCommand: ");
  // The line taken on the way to LINE is in force, although the one after it was refused.
  EXPECT_EQ(AfxMessageBox(L"Keep it?", MB_YESNO), IDNO);
}

}  // namespace
