// The name input, the commit list and the progress dialog with its tasks,
// driven as a user would.
#include <atomic>
#include <thread>

#include "CollabFixture.h"
#include "core/ResourceScope.h"
#include "dialogs/DlgCommitList.h"
#include "dialogs/DlgProgress.h"
#include "dialogs/ProgressTask.h"
#include "explorer/IconList.h"
#include "mfc/DialogDriver.h"
#include "mfc/TaskDialog.h"
#include "zor/notify.h"

namespace {

class Dialogs : public CollabFixture {};

// Types the text into the name field, clicks OK and returns what DoModal gives. A name the dialog
// refuses leaves it open after the click, and the tests expect IDCANCEL from that run, so IDOK
// means the name was taken.
int runInput(const std::wstring& typed) {
  zorcollab::CResourceScope scope;
  CDlgInput dialog(L"Folder");
  qvmfc::setDialogDriver(L"ZOR Explorer: Input Folder", [&](CDialog& shown) {
    qvmfc::typeText(shown, L"5281", typed);
    qvmfc::clickControl(shown, L"1");
  });
  return static_cast<int>(dialog.DoModal());
}

std::vector<std::wstring> history() {
  // The subclass calls GetDialogData without showing a dialog. A CacheN value that cannot be read
  // is skipped, so the size of the result is the number of names found, with Cache1 first.
  struct Reader : CDlgInput {
    Reader() : CDlgInput(L"Folder") {}
    std::vector<std::wstring> read() const {
      std::vector<std::wstring> names;
      for (int i = 1; i <= 10; ++i) {
        std::wstring name;
        if (GetDialogData((L"Cache" + std::to_wstring(i)).c_str(), name))
          names.push_back(name);
      }
      return names;
    }
  };
  return Reader().read();
}

TEST_F(Dialogs, ANameIsRefusedWhenEmptyOrItHoldsAForbiddenCharacterOrOnlyDots) {
  // An empty name gives 3025, a forbidden character or a name of dots alone gives 3026, and 0
  // means accepted. Dots may stand beside other characters, so "..a" passes while "..." does not.
  const struct {
    const wchar_t* name;
    int error;
  } cases[] = {{L"", 3025},    {L"a:b", 3026}, {L"a/b", 3026},  {L"a\\b", 3026}, {L"a`b", 3026}, {L"..", 3026},
               {L".", 3026},   {L"...", 3026}, {L"plans", 0},   {L"a.b", 0},     {L"..a", 0},    {L"总图", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CDlgInput::nameError(c.name), c.error) << narrow(c.name);
  EXPECT_EQ(runInput(L"   "), IDCANCEL) << "blanks only stay open";
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0], L"请输入名称。");
  EXPECT_EQ(runInput(L".."), IDCANCEL);
  EXPECT_EQ(messageBoxes.back(), L"名称包含非法字符。");
}

TEST_F(Dialogs, TheNameHistoryKeepsTenNamesNewestFirstWithoutDoubles) {
  // The history goes from b to a, b, then to b, a when b moves to the front instead of being
  // stored twice, and B becomes an entry of its own.
  for (const wchar_t* name : {L"b", L"a", L"b", L"B"})
    ASSERT_EQ(runInput(name), IDOK);
  EXPECT_EQ(history(), (std::vector<std::wstring>{L"B", L"b", L"a"})) << "a name differing in case stays beside";
  // Ten new names fill all ten places, so B, b and a drop out and n0 is left as the oldest.
  for (int i = 0; i < 10; ++i)
    runInput(L"n" + std::to_wstring(i));
  std::vector<std::wstring> kept = history();
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept.front(), L"n9");
  EXPECT_EQ(kept.back(), L"n0") << "the oldest fall off";
}

// One entry of each of three change kinds, already in path order, so a row's index in the list is
// also its index here.
ChangeEntries someChanges() {
  ChangeEntries entries;
  entries.push_back({kChangeModified, L"", L"plans/a.dwx"});
  entries.push_back({kChangeAdded, L"", L"plans/b.dwx"});
  entries.push_back({kChangeDeleted, L"", L"plans/c.dwx"});
  return entries;
}

TEST_F(Dialogs, TheCommitListAsksForAMessageAndAFileAndHandsBackTheChecked) {
  ChangeEntries entries = someChanges();
  CIconList icons;
  zorcollab::CResourceScope scope;
  CDlgCommitList dialog(&entries, &icons);
  dialog.SetDialogName(L"ZOR Explorer: Commit");
  UINT boxAfterOneUnchecked = 0, boxAfterClick = 0;
  // The first two clicks on OK are refused for want of a message, as blanks do not count, and the
  // third because the check box has just cleared the rows. The fourth succeeds.
  qvmfc::setDialogDriver(L"ZOR Explorer: Commit", [&](CDialog& shown) {
    qvmfc::clickControl(shown, L"1");
    qvmfc::typeText(shown, L"5282", L"   ");
    qvmfc::clickControl(shown, L"1");
    qvmfc::typeText(shown, L"5282", L" first plans ");
    qvmfc::clickListCheck(shown, L"5292", 0);
    boxAfterOneUnchecked = shown.IsDlgButtonChecked(5293);
    qvmfc::clickControl(shown, L"5293");
    boxAfterClick = shown.IsDlgButtonChecked(5293);
    qvmfc::clickControl(shown, L"1");
    // Row 2 is checked before row 0, so the expected {0, 2} shows that the selection comes back in
    // row order, not in click order.
    qvmfc::clickListCheck(shown, L"5292", 2);
    qvmfc::clickListCheck(shown, L"5292", 0);
    qvmfc::clickControl(shown, L"1");
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"请输入日志。", L"请输入日志。", L"请选择需要提交的文件。"}));
  EXPECT_EQ(boxAfterOneUnchecked, static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_EQ(boxAfterClick, static_cast<UINT>(BST_UNCHECKED)) << "the indeterminate box clears every row";
  EXPECT_EQ(dialog.message, L"first plans");
  // Rows are ordered by path: a (0), b (1), c (2); c and a were checked.
  EXPECT_EQ(dialog.selection, (std::vector<int>{0, 2}));
}

TEST_F(Dialogs, TheCommitSplitterStartsAt200AndIsRemembered) {
  ChangeEntries entries = someChanges();
  CIconList icons;
  zorcollab::CResourceScope scope;
  int firstRow = 0;
  {
    CDlgCommitList dialog(&entries, &icons);
    qvmfc::setDialogDriver(CDlgCommitList::kTemplateId, [&](CDialog& shown) {
      auto* splitter = dynamic_cast<CSplitterWnd*>(CWnd::FromHandle(::GetDlgItem(shown.m_hWnd, AFX_IDW_PANE_FIRST)));
      int minimum = 0;
      // If the pane is not a splitter, firstRow keeps its 0 and the check for 200 below fails
      // instead of the test crashing.
      if (splitter)
        splitter->GetRowInfo(0, firstRow, minimum);
      // The dialog is left through Cancel, so the height read back below must be stored without an
      // OK.
      qvmfc::clickControl(shown, L"2");
    });
    dialog.DoModal();
  }
  EXPECT_EQ(firstRow, 200);
  struct Reader : CDlgCommitList {
    Reader() : CDlgCommitList(nullptr, nullptr) {}
    DWORD row() const {
      DWORD value = 0;
      GetDialogData(L"Row", value);
      return value;
    }
  };
  EXPECT_EQ(Reader().row(), 200u);
}

// A task whose operation the test writes.
class ScriptedTask : public CNotifyTask {
public:
  explicit ScriptedTask(std::function<void(ScriptedTask&)> body) : body(std::move(body)) {}
  void run() override { body(*this); }
  std::function<void(ScriptedTask&)> body;
};

// Joins the two columns of each row with a bar, so a row without a second text ends in "|".
// Without a list control under kListId the result is empty.
std::vector<std::wstring> rowsOf(CDialog& dialog) {
  std::vector<std::wstring> rows;
  auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog.m_hWnd, CDlgProgress::kListId)));
  for (int i = 0; list && i < list->GetItemCount(); ++i)
    rows.push_back(list->GetItemText(i, 0) + L"|" + list->GetItemText(i, 1));
  return rows;
}

TEST_F(Dialogs, AFailedTaskKeepsItsRowsAndCancelBecomesClose) {
  // The body does not call setSucceeded, so runProgressTask is expected to give false.
  ScriptedTask task([](ScriptedTask& t) {
    t.prepareDialog(L"检出");
    gNotifyStart(t.notifyTable(), L"fetch", L"%ls", L"plans");
    gNotifyError(t.notifyTable(), L"%ls", L"no server");
    gNotifyAbort(t.notifyTable(), L"%ls", L"aborted");
  });
  std::vector<std::wstring> rows;
  std::wstring button, caption;
  qvmfc::setDialogDriver(L"ZOR Explorer: Progress", [&](CDialog& shown) {
    rows = rowsOf(shown);
    button = shown.GetDlgItemText(IDCANCEL);
    caption = shown.GetWindowText();
    qvmfc::pressKey(shown, VK_ESCAPE);
  });
  EXPECT_FALSE(runProgressTask(&task));
  EXPECT_EQ(caption, L"检出");
  EXPECT_EQ(button, L"关闭");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], L"fetch|plans");
  EXPECT_EQ(rows[2], L"aborted|") << "an abort row has no second text";
}

TEST_F(Dialogs, CancelAsksTheRunningTaskToStopOnceAndCloseEndsTheDialog) {
  bool stopSeen = false, enabledAfterFirst = true;
  ScriptedTask task([&](ScriptedTask& t) {
    // The task clicks Cancel itself because the driver below gets its turn only after the task has
    // ended. SendMessageW returns once the click is handled, so the button's state can be read
    // straight after it.
    HWND cancel = ::GetDlgItem(t.progressDialog->m_hWnd, IDCANCEL);
    ::SendMessageW(cancel, BM_CLICK, 0, 0);
    enabledAfterFirst = ::IsWindowEnabled(cancel);
    ::SendMessageW(cancel, BM_CLICK, 0, 0);
    stopSeen = gNotifyIsUsrbrk(t.notifyTable());
    t.setSucceeded();
  });
  int drives = 0;
  qvmfc::setDialogDriver(L"ZOR Explorer: Progress", [&](CDialog& shown) {
    ++drives;
    qvmfc::clickControl(shown, L"2");
  });
  EXPECT_TRUE(runProgressTask(&task));
  EXPECT_TRUE(stopSeen);
  EXPECT_FALSE(enabledAfterFirst);
  EXPECT_EQ(drives, 1) << "the user is asked only once the task has ended";
}

TEST_F(Dialogs, RowsAndItemPercentagesMoveTheBar) {
  std::vector<int> positions;
  ScriptedTask task([&](ScriptedTask& t) {
    CDlgProgress* dialog = t.progressDialog;
    HWND bar = ::GetDlgItem(dialog->m_hWnd, CDlgProgress::kBarId);
    auto position = [&] { return static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)); };
    // Finished rows plus the current row's share give the position: one of four rows and 50
    // percent is 1.5 / 4, or 37 with the fraction cut off. A percentage of 0, or an expected count
    // of 0 or -1, is expected to leave 0.
    const struct {
      int expected, done, percent;
    } cases[] = {{4, 1, 50}, {4, 0, 100}, {0, 0, 50}, {4, 1, 0}, {-1, 0, 30}};
    for (const auto& c : cases) {
      ::SendMessageW(bar, PBM_SETPOS, 0, 0);
      dialog->expectedRows = c.expected;
      dialog->doneRows = c.done;
      ::SendMessageW(dialog->m_hWnd, WM_PROGRESS_PERCENT, 0, c.percent);
      positions.push_back(position());
    }
    ::SendMessageW(bar, PBM_SETPOS, 0, 0);
    dialog->expectedRows = 3;
    dialog->doneRows = 0;
    // With three rows expected, the bar stands at 0 after the first and second, at 100 after the
    // third, and stays there for a fourth.
    for (int i = 0; i < 4; ++i) {
      t.postRow(L"row", L"");
      positions.push_back(position());
    }
    // With an expected count of -1 a single row takes the bar from 0 to 100.
    dialog->expectedRows = -1;
    ::SendMessageW(bar, PBM_SETPOS, 0, 0);
    t.postRow(L"row", L"");
    positions.push_back(position());
  });
  qvmfc::setDialogDriver(L"ZOR Explorer: Progress", [](CDialog& shown) { qvmfc::clickControl(shown, L"2"); });
  runProgressTask(&task);
  EXPECT_EQ(positions, (std::vector<int>{37, 25, 0, 0, 0, 0, 0, 100, 100, 100}));
}

TEST_F(Dialogs, ARememberedAnswerIsGivenAgainForTheSameQuestionOnly) {
  for (bool remember : {true, false}) {
    std::atomic<int> asked{0};
    std::atomic<bool> boxShown{false};
    qvmfc::setDialogDriver(L"CTaskDialog", [&](CDialog& shown) {
      ++asked;
      HWND box = ::GetDlgItem(shown.m_hWnd, CTaskDialog::kVerificationId);
      boxShown = ::IsWindowVisible(box);
      if (boxShown)
        qvmfc::clickControl(shown, std::to_wstring(CTaskDialog::kVerificationId));
      qvmfc::clickControl(shown, L"102");
    });
    std::vector<int> answers;
    ScriptedTask task([&](ScriptedTask& t) {
      t.rememberAnswers = remember;
      // With remembering on, the second replace reuses the first answer and only skip is asked
      // anew, which makes two dialogs; with it off, the three questions give three.
      for (const wchar_t* id : {L"replace", L"replace", L"skip"}) {
        gTaskDialog* question = gTaskDialogNew();
        gTaskDialogSetId(question, id);
        gTaskDialogAddButton(question, gTaskButtonNew(1, L"one", nullptr));
        gTaskDialogAddButton(question, gTaskButtonNew(2, L"two", nullptr));
        answers.push_back(gNotifyShowTaskDialog(t.notifyTable(), question));
        gTaskDialogFree(question);
      }
    });
    qvmfc::setDialogDriver(L"ZOR Explorer: Progress", [](CDialog& shown) { qvmfc::clickControl(shown, L"2"); });
    runProgressTask(&task);
    EXPECT_EQ(answers, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(asked.load(), remember ? 2 : 3);
    EXPECT_EQ(boxShown.load(), remember);
  }
}

}  // namespace
