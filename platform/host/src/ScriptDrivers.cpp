/*
 * Turns script lines that start with @ into answers for dialogs that would otherwise wait for a
 * user. qvhostScriptDriverLine splits a line into words and routes it by the first: an exclamation
 * mark acts at once on an open window, an answer word such as messagebox queues one reply, and
 * another first word names a dialog whose actions wait in order. The first action for a dialog
 * installs a driver, which runs the whole queue when it is called with that dialog. Apart from
 * list answers, waiting work sits in one Queues object until it is used or cleared.
 */
#include "host/ScriptDrivers.h"

#include <cwchar>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "host/Console.h"
#include "host/NavDialog.h"
#include "host/TabDialog.h"
#include "host/TextScreen.h"
#include "mfc/Controls.h"
#include "mfc/DialogDriver.h"
#include "mfc/FileDialog.h"
#include "mfc/Menu.h"
#include "mfc/WorkDriver.h"
#include "win/Message.h"
#include "win/Shell.h"

namespace {

using Action = std::function<bool(CDialog&)>;

// Replies still to be given, oldest first. The dialogs map is keyed by the line's first word,
// either a template number in digits or another name, and keeps the original line beside each
// action for the failure report.
struct Queues {
  std::map<std::wstring, std::deque<std::pair<std::wstring, Action>>> dialogs;
  std::deque<int> messageBoxes;
  std::deque<std::wstring> folders;
  std::deque<std::wstring> files;
  std::deque<UINT> menus;
};

Queues& queues() {
  static Queues instance;
  return instance;
}

void report(const std::wstring& text) {
  QvHostConsole::instance().print(L"\n" + text);
}

// Splits at white space, but a word that starts with a quote runs to the next quote and may hold
// blanks or be empty: type 5 "a b" gives three words. Without a closing quote it takes the rest of
// the text. A quote inside an unquoted word is an ordinary character.
std::vector<std::wstring> words(const std::wstring& text) {
  std::vector<std::wstring> result;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::iswspace(text[i]))
      ++i;
    if (i >= text.size())
      break;
    std::wstring word;
    if (text[i] == L'"') {
      size_t end = text.find(L'"', i + 1);
      word = text.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
      i = end == std::wstring::npos ? text.size() : end + 1;
    } else {
      while (i < text.size() && !std::iswspace(text[i]))
        word += text[i++];
    }
    result.push_back(word);
  }
  return result;
}

// An optional minus and up to nine digits.
bool number(const std::wstring& text, int& value) {
  // Nine digits stay below the limit of a 32-bit int, so the conversion can't overflow. A lone
  // minus has no digits and is refused, and value is left alone on failure.
  const size_t digits = !text.empty() && text[0] == L'-' ? 1 : 0;
  if (text.size() == digits || text.size() - digits > 9 ||
      text.find_first_not_of(L"0123456789", digits) != std::wstring::npos)
    return false;
  value = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
  return true;
}

// The limit of nine digits keeps std::stoul from throwing where the target is turned into a
// number. This test must give the same result at installation and removal, since it picks which
// setDialogDriver overload is used.
bool isTemplateId(const std::wstring& target) {
  return !target.empty() && target.find_first_not_of(L"0123456789") == std::wstring::npos && target.size() <= 9;
}

// Runs the queued actions of the dialog's run, then forgets them.
void runQueued(const std::wstring& target, CDialog& dialog) {
  std::deque<std::pair<std::wstring, Action>> actions;
  // The queue is taken out and the driver removed before anything runs. A line for the same target
  // that arrives during an action thus finds no queue and installs a fresh driver, and the deque
  // being walked can't change underneath the loop.
  actions.swap(queues().dialogs[target]);
  queues().dialogs.erase(target);
  if (isTemplateId(target))
    qvmfc::setDialogDriver(static_cast<UINT>(std::stoul(target)), nullptr);
  else
    qvmfc::setDialogDriver(target, nullptr);
  // Once the dialog has ended, the actions left over are dropped without a report; they don't wait
  // for its next run.
  for (auto& [line, action] : actions) {
    // A dialog without a template (a file dialog) has no window to lose.
    if (dialog.IsEnded() || (!dialog.m_hWnd && dialog.GetTemplateId() != 0))
      break;
    // A failed action is only reported, and the next one still runs.
    if (!action(dialog))
      report(L"The driver line \"" + line + L"\" found nothing to act on.");
  }
}

// The action of a dialog line, or null for one that cannot be taken.
Action dialogAction(const std::vector<std::wstring>& w) {
  // The target is w[0], so the word counts below include it and the verb: @120 type 5 abc has
  // four. A wrong count or a bad number falls through to the null action at the end. The lambdas
  // copy their words because they run long after this vector is gone.
  const std::wstring verb = w.size() > 1 ? w[1] : std::wstring();
  int index = 0, column = 0;
  if (verb == L"type" && w.size() == 4)
    return [control = w[2], text = w[3]](CDialog& d) { return qvmfc::typeText(d, control, text); };
  if (verb == L"click" && w.size() == 3)
    return [control = w[2]](CDialog& d) { return qvmfc::clickControl(d, control); };
  if (verb == L"check" && (w.size() == 3 || w.size() == 4)) {
    // Without a fourth word the box is to be checked; there, only 0 asks for unchecked.
    bool wanted = w.size() == 3 || w[3] != L"0";
    return [control = w[2], wanted](CDialog& d) {
      // The control is looked up by name first and by numeric id second.
      HWND button = d.GetDriverControlWindow(control);
      int id = 0;
      if (!button && number(control, id))
        button = ::GetDlgItem(d.m_hWnd, id);
      if (!button)
        return false;
      bool checked = ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
      // A click goes out only when the state differs, since clicking a box that is already right
      // would toggle it away.
      return checked == wanted || qvmfc::clickControl(d, control);
    };
  }
  if (verb == L"select" && w.size() == 4 && number(w[3], index))
    return [control = w[2], index](CDialog& d) { return qvmfc::selectItem(d, control, index); };
  // The column may be left out and is then 0.
  if (verb == L"row" && (w.size() == 4 || w.size() == 5) && number(w[3], index) &&
      (w.size() == 4 || number(w[4], column)))
    return [control = w[2], index, column](CDialog& d) { return qvmfc::clickListItem(d, control, index, column); };
  if (verb == L"checkrow" && w.size() == 4 && number(w[3], index))
    return [control = w[2], index](CDialog& d) { return qvmfc::clickListCheck(d, control, index); };
  // The three verbs differ only in the click: item is a left click, ritem a right click and ditem
  // a double left click.
  if ((verb == L"item" || verb == L"ritem" || verb == L"ditem") && w.size() == 4 && number(w[3], index))
    return [control = w[2], index, verb](CDialog& d) {
      return qvmfc::clickTreeItem(d, control, index, verb == L"ritem" ? MK_RBUTTON : MK_LBUTTON, verb == L"ditem");
    };
  if (verb == L"choose" && w.size() == 3)
    return [file = w[2]](CDialog& d) {
      auto* navigation = dynamic_cast<CQvUiNavDialog*>(&d);
      // A file dialog hands back full paths.
      std::error_code ignored;
      if (navigation)
        navigation->chooseFiles({std::filesystem::absolute(file, ignored).wstring()});
      return navigation != nullptr;
    };
  if (verb == L"tree" && w.size() == 4)
    return [control = w[2], path = w[3]](CDialog& d) { return qvmfc::selectTreePath(d, control, path); };
  if (verb == L"tab" && w.size() == 3 && number(w[2], index))
    return [index](CDialog& d) {
      // An options dialog switches its own tabs; other dialogs go through their tab control.
      auto* tabbed = dynamic_cast<CQvOptionsDialog*>(&d);
      return tabbed ? tabbed->SetActiveTab(index) : qvmfc::selectTab(d, index);
    };
  if (verb == L"wait" && w.size() == 2)
    return [](CDialog& d) {
      qvmfc::waitForWork(d);
      return true;
    };
  if (verb == L"key" && w.size() == 3 && (w[2] == L"return" || w[2] == L"escape"))
    return [key = w[2] == L"return" ? VK_RETURN : VK_ESCAPE](CDialog& d) {
      qvmfc::pressKey(d, key);
      return true;
    };
  return nullptr;
}

// Each driver takes the oldest reply of its queue. The drivers stay installed after the queue runs
// dry and after qvhostClearScriptDrivers, so each needs an answer for an empty queue: an empty
// path, menu command 0, or the default button of a message box.
void installAnswerDrivers() {
  qvmfc::setMessageBoxDriver([](const std::wstring& text, UINT type) {
    auto& answers = queues().messageBoxes;
    if (answers.empty()) {
      // With no reply queued the text is printed, so the message isn't lost, and the box is agreed
      // to: Yes where it has a Yes button beside No, otherwise OK.
      qvmfc::notice(L"\n" + text);
      UINT buttons = type & MB_TYPEMASK;
      return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    int answer = answers.front();
    answers.pop_front();
    return answer;
  });
  qvwin::setFolderDriver([](const std::wstring&) {
    auto& answers = queues().folders;
    if (answers.empty())
      return std::wstring();
    std::wstring answer = answers.front();
    answers.pop_front();
    return answer;
  });
  qvmfc::setFileDialogDriver([](const CFileDialog&) {
    auto& answers = queues().files;
    if (answers.empty())
      return std::wstring();
    std::wstring answer = answers.front();
    answers.pop_front();
    return answer;
  });
  qvmfc::setMenuDriver([](const CMenu&) -> UINT {
    auto& answers = queues().menus;
    if (answers.empty())
      return 0;
    UINT answer = answers.front();
    answers.pop_front();
    return answer;
  });
}

bool answerLine(const std::vector<std::wstring>& w) {
  static const std::map<std::wstring, int> kAnswers = {
      {L"ok", IDOK}, {L"cancel", IDCANCEL}, {L"yes", IDYES}, {L"no", IDNO}};
  int id = 0;
  // A bare folder or file queues an empty path. That equals the answer of an empty queue, but it
  // holds its place in the order: file, then file a.dwg, answers the first dialog with nothing and
  // the second with a.dwg.
  if (w[0] == L"messagebox" && w.size() == 2 && kAnswers.count(w[1]))
    queues().messageBoxes.push_back(kAnswers.at(w[1]));
  else if (w[0] == L"folder" && w.size() <= 2)
    queues().folders.push_back(w.size() == 2 ? w[1] : std::wstring());
  else if (w[0] == L"file" && w.size() <= 2)
    queues().files.push_back(w.size() == 2 ? w[1] : std::wstring());
  else if (w[0] == L"menu" && w.size() == 2 && number(w[1], id) && id > 0)
    queues().menus.push_back(static_cast<UINT>(id));
  else if (w[0] == L"list" && w.size() == 2 && (w[1] == L"cancel" || w[1] == L"continue"))
    qvhostQueueListAnswer(w[1] == L"cancel");
  else
    return false;
  // Reached only for an accepted line, so a refused one doesn't change how message boxes behave.
  // Installing again just replaces the same drivers.
  installAnswerDrivers();
  return true;
}

std::wstring titleOf(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return text;
}

// The first window below this one, depth first, that the test accepts.
HWND findDescendant(HWND window, const std::function<bool(HWND)>& accepts) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // A child is tested before its own children, so an outer window wins over one nested inside
    // it.
    if (accepts(child))
      return child;
    if (HWND below = findDescendant(child, accepts))
      return below;
  }
  return nullptr;
}

// A top-level window of the title, else a window of that title inside
// one (a pane of a palette).
HWND windowTitled(const std::wstring& title) {
  struct Search {
    std::wstring title;
    HWND found = nullptr;
    std::vector<HWND> tops;
  } search;
  search.title = title;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        // Windows are gathered until a title matches. The list is therefore complete whenever the
        // search below needs it, which is only when no top-level window matched.
        s->tops.push_back(window);
        if (s->title != titleOf(window))
          return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  for (size_t i = 0; !search.found && i < search.tops.size(); ++i)
    search.found = findDescendant(search.tops[i], [&](HWND child) { return titleOf(child) == title; });
  return search.found;
}

// The window's descendant of the control id; null when none.
HWND descendant(HWND window, int id) {
  return findDescendant(window, [id](HWND child) { return GetDlgCtrlID(child) == id; });
}

// Each item of the tree on a line of its own, two blanks a level.
void printTree(CTreeCtrl& tree) {
  for (HTREEITEM item : tree.GetItemsInOrder()) {
    // Depth is the number of parents: a root item has none, and its grandchild has two and is
    // indented by four blanks.
    int depth = 0;
    for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
      ++depth;
    const std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
    QvHostConsole::instance().print(L"\n" + indent + tree.GetItemText(item));
  }
}

bool hasTreePath(CTreeCtrl& tree, const std::wstring& path) {
  for (HTREEITEM item : tree.GetItemsInOrder()) {
    // Builds the path from the item upwards, putting each parent in front: Walls under Layers
    // becomes Layers/Walls. The comparison is exact, including letter case.
    std::wstring full = tree.GetItemText(item);
    for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
      full = tree.GetItemText(up) + L"/" + full;
    if (full == path)
      return true;
  }
  return false;
}

// Lets the window's timers and messages run, a second of the timer clock
// at a time, until the tree holds the path; false after the steps.
bool waitForTreePath(HWND treeWindow, const std::wstring& path, int steps) {
  CTempWnd tree(treeWindow);
  auto* control = static_cast<CTreeCtrl*>(tree.get());
  for (int step = 0; step <= steps; ++step) {
    // The tree is tested before the clock moves, so an item that is already there costs no time.
    if (hasTreePath(*control, path))
      return true;
    // Moving the clock makes timers due, and the loop below delivers their messages. Without that
    // loop a tree filled by a timer would never change here.
    qvwin::advanceTimerClock(1000);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return false;
}

bool windowLine(const std::vector<std::wstring>& w) {
  // Drops the exclamation mark; the caller has checked that a title follows it. The window must be
  // open already, because these lines act at once and are not queued.
  HWND window = windowTitled(w[0].substr(1));
  int id = 0;
  if (!window)
    return false;
  if (w.size() == 3 && w[1] == L"items" && number(w[2], id)) {
    HWND control = descendant(window, id);
    if (!control)
      return false;
    CTempWnd tree(control);
    printTree(*static_cast<CTreeCtrl*>(tree.get()));
    return true;
  }
  int steps = 0;
  if (w.size() == 5 && w[1] == L"wait" && number(w[2], id) && number(w[4], steps) && steps >= 0 && steps <= 3600) {
    HWND control = descendant(window, id);
    if (control && waitForTreePath(control, w[3], steps))
      return true;
    report(L"The tree item \"" + w[3] + L"\" did not appear.");
    // The line itself was understood, so it counts as taken and the caller doesn't add a second
    // report.
    return true;
  }
  // The zero lParam makes this look like a menu choice and not a notification from a control.
  if (w.size() == 3 && w[1] == L"command" && number(w[2], id)) {
    ::SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return true;
  }
  if (w.size() == 4 && w[1] == L"tree") {
    // FromHandle may give a window that is no dialog, or none; the cast turns both into null and
    // the line is refused.
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(window));
    return dialog && qvmfc::selectTreePath(*dialog, w[2], w[3]);
  }
  return false;
}

}  // namespace

bool qvhostScriptDriverLine(const std::wstring& line) {
  // A line without the leading @, or with nothing after it, gives no words and is refused below.
  std::vector<std::wstring> w = line.size() > 1 && line[0] == L'@' ? words(line.substr(1)) : std::vector<std::wstring>();
  bool taken = false;
  if (w.empty()) {
    taken = false;
  } else if (w[0].size() > 1 && w[0][0] == L'!') {
    taken = windowLine(w);
  } else if (w[0] == L"messagebox" || w[0] == L"folder" || w[0] == L"file" || w[0] == L"menu" ||
             w[0] == L"list") {
    taken = answerLine(w);
  } else if (Action action = dialogAction(w)) {
    const std::wstring target = w[0];
    // Only the first line of a target installs a driver; later ones join its queue, and runQueued
    // takes them all in one run. The test must come before emplace_back, after which the queue is
    // never empty.
    bool first = queues().dialogs[target].empty();
    queues().dialogs[target].emplace_back(line, std::move(action));
    if (first) {
      auto driver = [target](CDialog& dialog) { runQueued(target, dialog); };
      if (isTemplateId(target))
        qvmfc::setDialogDriver(static_cast<UINT>(std::stoul(target)), driver);
      else
        qvmfc::setDialogDriver(target, driver);
    }
    taken = true;
  }
  if (!taken)
    report(L"Can't take the driver line \"" + line + L"\".");
  return taken;
}

void qvhostClearScriptDrivers() {
  // The drivers are removed while the map still names their targets; after the reset nothing would
  // tell which to remove.
  for (const auto& entry : queues().dialogs) {
    if (isTemplateId(entry.first))
      qvmfc::setDialogDriver(static_cast<UINT>(std::stoul(entry.first)), nullptr);
    else
      qvmfc::setDialogDriver(entry.first, nullptr);
  }
  queues() = Queues{};
  qvhostResetTextScreen();
}
