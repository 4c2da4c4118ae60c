/*
 * Lets registered callbacks answer dialogs, message boxes and balloons in place of a user, and
 * gives them functions that act on controls as a user would. driveModalLoop looks up the callback
 * for a dialog and runs it; the callback then clicks, types or selects by control name. Most of
 * these actions post or send window messages and then pump the queue, so their effects have run
 * before they return. The callbacks sit in one shared, locked record and are copied out before
 * being called.
 */
#include "mfc/DialogDriver.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "mfc/Controls.h"
#include "mfc/Menu.h"
#include "mfc/TimerDriver.h"
#include "mfc/WorkDriver.h"
#include "win/CommonControls.h"
#include "win/Icon.h"
#include "win/Text.h"

namespace qvmfc {
namespace {

// The lock covers only access to these fields. It is not recursive, so a callback run while it is
// held would deadlock as soon as it registered a driver or opened a message box.
struct Drivers {
  std::mutex lock;
  std::map<std::wstring, DialogDriver> byName;
  std::map<UINT, DialogDriver> byTemplate;
  MessageBoxDriver messageBoxes;
  BalloonDriver balloons;
  std::function<void(const std::wstring&)> sink;
};

// The record is allocated once and not destroyed, so code that runs during static destruction can
// still use it.
Drivers& drivers() {
  static auto* instance = new Drivers;
  return *instance;
}

// The control a driver names: as the dialog names it, else by its id in
// decimal.
HWND controlNamed(CDialog& dialog, const std::wstring& name) {
  if (HWND control = dialog.GetDriverControlWindow(name))
    return control;
  // At most nine digits keeps the number at 999999999 or below, which fits an int, so std::stoi
  // cannot throw.
  if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos || name.size() > 9)
    return nullptr;
  return ::GetDlgItem(dialog.m_hWnd, std::stoi(name));
}

// The same control's object (a control no object holds has none).
CWnd* controlObject(CDialog& dialog, const std::wstring& name) {
  if (CWnd* control = dialog.GetDriverControl(name))
    return control;
  return CWnd::FromHandle(controlNamed(dialog, name));
}

// What the user's action posted runs before the action returns.
void postAndPump(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(window, message, wParam, lParam);
  // Posting rather than sending lets the message pass through WalkPreTranslateTree in the pump, as
  // real input does.
  pumpMessages();
}

// A control's notification to its parent, as the control sends it when
// the user works it.
void notifyParent(HWND control, UINT code) {
  ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

bool isTabControl(HWND window) {
  wchar_t className[32] = L"";
  ::GetClassNameW(window, className, 32);
  return std::wstring(className) == WC_TABCONTROLW;
}

bool isVertical(HWND scrollBar) { return (::GetWindowLongPtrW(scrollBar, GWL_STYLE) & SBS_VERT) != 0; }

// The position travels in the high word of wParam, so it has to fit in 16 bits.
void sendScroll(HWND scrollBar, UINT code, int position) {
  ::SendMessageW(::GetParent(scrollBar), isVertical(scrollBar) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(scrollBar));
}

// Each line break character becomes one blank, so "\r\n" gives two.
std::wstring oneLine(const std::wstring& text) {
  std::wstring line;
  for (wchar_t c : text)
    line += (c == L'\n' || c == L'\r') ? L' ' : c;
  return line;
}

std::wstring dialogName(CDialog& dialog) {
  std::vector<std::wstring> names = dialog.GetDriverNames();
  return names.empty() ? std::wstring() : names.front();
}

}  // namespace

void setDialogDriver(const std::string& name, DialogDriver driver) {
  setDialogDriver(qvwin::wide(name), std::move(driver));
}

// An empty driver removes the entry, so a later search falls through to the dialog's other names
// or its template id.
void setDialogDriver(const std::wstring& name, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  if (driver)
    drivers().byName[name] = std::move(driver);
  else
    drivers().byName.erase(name);
}

void setDialogDriver(UINT templateId, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  if (driver)
    drivers().byTemplate[templateId] = std::move(driver);
  else
    drivers().byTemplate.erase(templateId);
}

void setMessageBoxDriver(MessageBoxDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().messageBoxes = std::move(driver);
}

void clearDialogDrivers() {
  {
    std::lock_guard<std::mutex> guard(drivers().lock);
    drivers().byName.clear();
    drivers().byTemplate.clear();
    drivers().messageBoxes = nullptr;
    drivers().balloons = nullptr;
  }
  // Called after the guard's block has ended, so the lock is not held during it. The notice sink
  // is left in place.
  setMenuDriver(nullptr);
}

// Names are tried in the order the dialog gives them and win over the template id. The names are
// fetched before locking, because GetDriverNames is virtual and an override could itself come back
// here. The result is a copy, so the caller can run it after the lock is released.
DialogDriver findDialogDriver(const CDialog& dialog) {
  std::vector<std::wstring> names = dialog.GetDriverNames();
  std::lock_guard<std::mutex> guard(drivers().lock);
  for (const std::wstring& name : names) {
    auto byName = drivers().byName.find(name);
    if (byName != drivers().byName.end())
      return byName->second;
  }
  auto byTemplate = drivers().byTemplate.find(dialog.GetTemplateId());
  return byTemplate == drivers().byTemplate.end() ? nullptr : byTemplate->second;
}

void setNoticeSink(std::function<void(const std::wstring&)> sink) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().sink = std::move(sink);
}

// The sink is copied and called without the lock, so it may itself call the functions here. With
// no sink set the text is dropped.
void notice(const std::wstring& text) {
  std::function<void(const std::wstring&)> sink;
  {
    std::lock_guard<std::mutex> guard(drivers().lock);
    sink = drivers().sink;
  }
  if (sink)
    sink(text);
}

// Sends the command straight to the dialog, so the button itself sees no click and an automatic
// check box does not change its state. A missing or disabled control is ignored. Unlike
// clickControl, nothing is pumped afterwards.
void click(CWnd& dialog, int controlId) {
  HWND control = ::GetDlgItem(dialog.m_hWnd, controlId);
  if (control && ::IsWindowEnabled(control))
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void moveMouse(CWnd& window, int x, int y) {
  window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void pressLeftButton(CWnd& window, int x, int y) {
  window.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
  window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Empties the queue without waiting. Handlers may post more messages, and those are taken in the
// same loop; kickIdle runs once nothing is left.
void pumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!CWnd::WalkPreTranslateTree(&message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  kickIdle();
}

// The wait has no timeout, so finishing work must put something in this thread's queue. The window
// is tested on each round because a handler may destroy it. The last pump also runs when there was
// no work at all.
void waitForWork(CWnd& window) {
  while (window.m_hWnd && window.HasPendingWork()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    pumpMessages();
  }
  pumpMessages();
}

void passTime(unsigned milliseconds) {
  qvwin::advanceTimerClock(milliseconds);
  pumpMessages();
}

bool clickControl(CDialog& dialog, const std::wstring& name) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  postAndPump(control, BM_CLICK, 0, 0);
  return true;
}

// BM_CLICK carries no position, so the cursor is moved first for handlers that ask where it is.
// The point comes in client coordinates and SetCursorPos wants screen ones.
bool clickControlAt(CDialog& dialog, const std::wstring& name, int x, int y) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  POINT point{x, y};
  ::ClientToScreen(control, &point);
  ::SetCursorPos(point.x, point.y);
  postAndPump(control, BM_CLICK, 0, 0);
  return true;
}

bool doubleClickControl(CDialog& dialog, const std::wstring& name) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  postAndPump(control, BM_CLICK, 0, 0);
  // The first click may have closed the dialog or disabled the control; the second press is then
  // left out.
  if (::IsWindow(control) && ::IsWindowEnabled(control))
    postAndPump(control, WM_LBUTTONDBLCLK, 0, 0);
  return true;
}

bool focusControl(CDialog& dialog, const std::wstring& name) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  ::SetFocus(control);
  pumpMessages();
  return true;
}

bool typeText(CDialog& dialog, const std::wstring& name, const std::wstring& text) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  CWnd* object = CWnd::FromHandle(control);
  // Setting a combo box's text from code sends no edit notification, so the parent is told
  // explicitly. The list selection is cleared first, so that the box does not hold both a chosen
  // item and free text.
  if (object && object->IsKindOf(RUNTIME_CLASS(CComboBox))) {
    ::SetFocus(control);
    ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextW(control, text.c_str());
    notifyParent(control, CBN_EDITCHANGE);
    pumpMessages();
    return true;
  }
  if (::GetFocus() != control)
    ::SetFocus(control);
  ::SendMessageW(control, EM_SETSEL, 0, -1);
  // The whole text was selected above, so the first character replaces it and the rest follow. An
  // empty text posts nothing and leaves the old content selected.
  for (wchar_t character : text)
    ::PostMessageW(control, WM_CHAR, character, 0);
  pumpMessages();
  return true;
}

// Each kind of control needs its own messages, and the order of the tests matters: the list box
// style bits mean something else in other window classes, so they are read only after tabs, trees
// and combo boxes are ruled out. Selecting by message does not notify the parent, hence the
// explicit notifications.
bool selectItem(CDialog& dialog, const std::wstring& name, int index, bool add) {
  CWnd* control = controlObject(dialog, name);
  if (!control || !control->IsWindowEnabled())
    return false;
  HWND window = control->m_hWnd;
  ::SetFocus(window);
  if (isTabControl(window)) {
    RECT tab{};
    // Fails for an index with no tab. Otherwise a press in the middle of the tab lets the control
    // switch and notify by itself.
    if (!::SendMessageW(window, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab)))
      return false;
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
  } else if (auto* tree = dynamic_cast<CTreeCtrl*>(control)) {
    // The index counts items in the order GetItemsInOrder returns them, across all levels that it
    // lists.
    std::vector<HTREEITEM> items = tree->GetItemsInOrder();
    if (index < 0 || static_cast<size_t>(index) >= items.size())
      return false;
    tree->SelectItem(items[static_cast<size_t>(index)]);
  } else if (control->IsKindOf(RUNTIME_CLASS(CComboBox))) {
    // The parent hears the same sequence as when a user opens the list, picks an item and the list
    // closes.
    notifyParent(window, CBN_DROPDOWN);
    ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(window, CBN_SELCHANGE);
    notifyParent(window, CBN_CLOSEUP);
  } else if (control->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    // LB_SETSEL with index -1 applies to all items, so this clears the earlier selection unless
    // the new item is to join it.
    if (!add)
      ::SendMessageW(window, LB_SETSEL, FALSE, -1);
    ::SendMessageW(window, LB_SETSEL, TRUE, index);
    ::SendMessageW(window, LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
    notifyParent(window, LBN_SELCHANGE);
  } else {
    ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notifyParent(window, LBN_SELCHANGE);
  }
  pumpMessages();
  return true;
}

// Takes the first tab control among the dialog's direct children and names it by its id in
// decimal, the form controlNamed accepts.
bool selectTab(CDialog& dialog, int index) {
  for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (isTabControl(child))
      return selectItem(dialog, std::to_wstring(::GetDlgCtrlID(child)), index);
  return false;
}

bool doubleClickItem(CDialog& dialog, const std::wstring& name, int index) {
  if (!selectItem(dialog, name, index))
    return false;
  // Looked up again because the selection handlers have run by now and may have destroyed the
  // control.
  CWnd* control = controlObject(dialog, name);
  if (control && control->m_hWnd)
    notifyParent(control->m_hWnd, LBN_DBLCLK);
  pumpMessages();
  return true;
}

bool scrollControl(CDialog& dialog, const std::wstring& name, UINT code) {
  CWnd* control = controlObject(dialog, name);
  if (!control || !control->IsWindowEnabled())
    return false;
  sendScroll(control->m_hWnd, code, 0);
  sendScroll(control->m_hWnd, SB_ENDSCROLL, 0);
  pumpMessages();
  return true;
}

bool dragThumb(CDialog& dialog, const std::wstring& name, int position) {
  CWnd* control = controlObject(dialog, name);
  if (!control || !control->IsWindowEnabled())
    return false;
  // A drag reports the tracking position, then the final one, then the end, so a parent that
  // listens to just one of these still reacts.
  sendScroll(control->m_hWnd, SB_THUMBTRACK, position);
  sendScroll(control->m_hWnd, SB_THUMBPOSITION, position);
  sendScroll(control->m_hWnd, SB_ENDSCROLL, 0);
  pumpMessages();
  return true;
}

bool turnWheel(CDialog& dialog, const std::wstring& name, int delta, int x, int y) {
  HWND control = controlNamed(dialog, name);
  if (!control)
    return false;
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages here.
  POINT point{x, y};
  ::ClientToScreen(control, &point);
  // Going through short keeps the sign in the high word: -120 becomes 0xFF88, which the receiver
  // reads back as -120.
  postAndPump(control, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
              MAKELPARAM(point.x, point.y));
  return true;
}

// Presses at the first point, moves through the others and releases at the last; a path of one
// point is a plain click. A button other than the middle or right one counts as the left.
bool dragMouse(CDialog& dialog, const std::wstring& name, UINT button, const std::vector<POINT>& path) {
  HWND control = controlNamed(dialog, name);
  if (!control || path.empty())
    return false;
  const UINT down = button == MK_MBUTTON ? WM_MBUTTONDOWN : button == MK_RBUTTON ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  const UINT up = button == MK_MBUTTON ? WM_MBUTTONUP : button == MK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP;
  // While the mouse is captured its messages go to the capturing window.
  auto target = [control]() {
    HWND captured = ::GetCapture();
    return captured ? captured : control;
  };
  // The press is handled before the first move is addressed, so a capture taken by its handler is
  // already in effect. target() asks anew at each step, as the capture may change on the way.
  postAndPump(control, down, button, MAKELPARAM(path.front().x, path.front().y));
  for (size_t i = 1; i < path.size(); ++i)
    postAndPump(target(), WM_MOUSEMOVE, button, MAKELPARAM(path[i].x, path[i].y));
  postAndPump(target(), up, 0, MAKELPARAM(path.back().x, path.back().y));
  return true;
}

// The modifiers stay down until pressKeyIn has pumped the queue, so handlers that query the key
// state see them held.
void pressKey(CDialog& dialog, UINT key, const std::vector<int>& modifiers) {
  for (int modifier : modifiers)
    qvwin::setKeyDown(modifier, true);
  pressKeyIn(dialog, key);
  for (int modifier : modifiers)
    qvwin::setKeyDown(modifier, false);
}

namespace {

// The centre of a list view's cell, or of its check box.
bool listPoint(CDialog& dialog, const std::wstring& name, int row, int column, bool checkBox, HWND& list,
               LPARAM& point) {
  list = controlNamed(dialog, name);
  if (!list || !::IsWindowEnabled(list))
    return false;
  // On input the rectangle's left holds the part wanted and its top the column. For column 0
  // LVIR_BOUNDS would give the whole row, so the label is asked for instead.
  RECT cell{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
  if (!::SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
    return false;
  int x = checkBox ? cell.left + kListCheckWidth / 2 : (cell.left + cell.right) / 2;
  // Keeps a click on a narrow label off the check box. If the check width were 16 and the label
  // ran from 0 to 30, the centre 15 would move to 17; the limit at right - 1 keeps the point
  // inside the cell.
  if (!checkBox && column == 0 && x < kListCheckWidth)
    x = std::min<int>(kListCheckWidth + 1, cell.right - 1);
  point = MAKELPARAM(x, (cell.top + cell.bottom) / 2);
  return true;
}

}  // namespace

// A click comes as one burst: a control that waits for the button to go
// up while it handles the press finds the release queued.
bool clickListItem(CDialog& dialog, const std::wstring& name, int row, int column, UINT keys) {
  HWND list;
  LPARAM point;
  if (!listPoint(dialog, name, row, column, false, list, point))
    return false;
  ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, point);
  // The button is up by now, so the release carries just the modifier keys.
  postAndPump(list, WM_LBUTTONUP, keys, point);
  return true;
}

bool clickListCheck(CDialog& dialog, const std::wstring& name, int row) {
  HWND list;
  LPARAM point;
  if (!listPoint(dialog, name, row, 0, true, list, point))
    return false;
  // Here the press is handled completely before the release is posted, unlike the burst in
  // clickListItem.
  postAndPump(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  postAndPump(list, WM_LBUTTONUP, 0, point);
  return true;
}

bool doubleClickListItem(CDialog& dialog, const std::wstring& name, int row, int column) {
  HWND list;
  LPARAM point;
  // The point is worked out again after the first click, since its handler may have scrolled the
  // list or removed the row.
  if (!clickListItem(dialog, name, row, column) || !listPoint(dialog, name, row, column, false, list, point))
    return false;
  postAndPump(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  postAndPump(list, WM_LBUTTONUP, 0, point);
  return true;
}

bool rightClickListItem(CDialog& dialog, const std::wstring& name, int row) {
  HWND list;
  LPARAM point;
  if (!listPoint(dialog, name, row, 0, false, list, point))
    return false;
  postAndPump(list, WM_RBUTTONDOWN, MK_RBUTTON, point);
  postAndPump(list, WM_RBUTTONUP, 0, point);
  return true;
}

namespace {

// The item below `level` (and its siblings) whose texts, "/" between
// them, spell the path from `start`.
HTREEITEM findTreePath(CTreeCtrl& tree, HTREEITEM level, const std::wstring& path, size_t start) {
  for (HTREEITEM item = level; item; item = tree.GetNextSiblingItem(item)) {
    const std::wstring text = tree.GetItemText(item);
    if (path.compare(start, text.size(), text) != 0)
      continue;
    const size_t end = start + text.size();
    if (end == path.size())
      return item;
    // The item's text is only the beginning of a longer name, as "ab" is of "abc".
    if (path[end] != L'/')
      continue;
    if (HTREEITEM found = findTreePath(tree, tree.GetChildItem(item), path, end + 1))
      return found;
  }
  return nullptr;
}

}  // namespace

bool selectTreePath(CDialog& dialog, const std::wstring& name, const std::wstring& path) {
  // The cast gives null both for a missing control and for one that is not a tree, so one test
  // covers both.
  auto* tree = dynamic_cast<CTreeCtrl*>(controlObject(dialog, name));
  if (!tree || !tree->IsWindowEnabled())
    return false;
  HTREEITEM found = findTreePath(*tree, tree->GetRootItem(), path, 0);
  if (!found)
    return false;
  tree->SetFocus();
  tree->SelectItem(found);
  pumpMessages();
  return true;
}

// A double click is the press, the release and then WM_LBUTTONDBLCLK; twice has no effect with the
// right button. IsWindow is asked before each further message, because handling the previous one
// may have closed the tree.
bool clickTreeItem(CDialog& dialog, const std::wstring& name, int index, UINT button, bool twice) {
  auto* tree = dynamic_cast<CTreeCtrl*>(controlObject(dialog, name));
  if (!tree || !tree->IsWindowEnabled())
    return false;
  std::vector<HTREEITEM> items = tree->GetItemsInOrder();
  RECT label{};
  if (index < 0 || static_cast<size_t>(index) >= items.size() ||
      !tree->GetItemRect(items[static_cast<size_t>(index)], &label, true))
    return false;
  POINT point{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
  // Taken before the conversion below, since the messages carry client coordinates while the
  // cursor is set in screen ones.
  const LPARAM at = MAKELPARAM(point.x, point.y);
  ::ClientToScreen(tree->m_hWnd, &point);
  ::SetCursorPos(point.x, point.y);
  ::SetFocus(tree->m_hWnd);
  const bool right = button == MK_RBUTTON;
  postAndPump(tree->m_hWnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button, at);
  if (::IsWindow(tree->m_hWnd))
    postAndPump(tree->m_hWnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  if (twice && !right && ::IsWindow(tree->m_hWnd))
    postAndPump(tree->m_hWnd, WM_LBUTTONDBLCLK, button, at);
  return true;
}

// Replaces whatever the clipboard held. It must be closed again before WM_PASTE, or the control
// could not open it.
bool pasteText(CDialog& dialog, const std::wstring& name, const std::wstring& text) {
  HWND control = controlNamed(dialog, name);
  if (!control || !::OpenClipboard(dialog.m_hWnd))
    return false;
  ::EmptyClipboard();
  // The extra character is the terminating zero, which CF_UNICODETEXT requires. After
  // SetClipboardData the system owns the block, so it is not freed here.
  HANDLE block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(::GlobalLock(block)));
  ::GlobalUnlock(block);
  ::SetClipboardData(CF_UNICODETEXT, block);
  ::CloseClipboard();
  ::SetFocus(control);
  postAndPump(control, WM_PASTE, 0, 0);
  return true;
}

// The move comes first, so a window that starts tracking on a move is ready for the hover. The
// hover is posted directly, without waiting for the hover time.
void hoverMouse(CWnd& window, int x, int y) {
  postAndPump(window.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  postAndPump(window.m_hWnd, WM_MOUSEHOVER, 0, MAKELPARAM(x, y));
}

void leaveMouse(CWnd& window) {
  postAndPump(window.m_hWnd, WM_MOUSELEAVE, 0, 0);
}

void setBalloonDriver(BalloonDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().balloons = std::move(driver);
}

// Without a driver the balloon becomes a one-line notice, "title: text". Both ways report success.
bool showBalloon(CWnd& control, const std::wstring& title, const std::wstring& text, int icon) {
  BalloonDriver driver;
  {
    std::lock_guard<std::mutex> guard(drivers().lock);
    driver = drivers().balloons;
  }
  if (driver)
    driver(Balloon{control.m_hWnd, title, text, icon});
  else
    notice(L"\n" + oneLine(title + L": " + text));
  return true;
}

// The key goes to the focused window if that is this window or lies inside it, otherwise to the
// window itself. Only the press is posted; TranslateMessage in the pump makes the character from
// it.
void pressKeyIn(CWnd& window, UINT key) {
  HWND focus = ::GetFocus();
  HWND target = focus && (focus == window.m_hWnd || ::IsChild(window.m_hWnd, focus)) ? focus : window.m_hWnd;
  postAndPump(target, WM_KEYDOWN, key, 0);
}

// Returns true once a driver has run, whether or not it ended the dialog. The driver is a copy, so
// it may replace or remove its own registration while running.
bool driveModalLoop(CWnd& window) {
  auto* dialog = dynamic_cast<CDialog*>(&window);
  if (!dialog)
    return false;
  DialogDriver driver = findDialogDriver(*dialog);
  if (!driver)
    return false;
  driver(*dialog);
  return true;
}

// Only builds the text. A dialog with template 130 and first name "CPage" appears as "130
// (CPage)"; a window that is no CDialog is just "window".
std::wstring abandonedLoopNotice(CWnd& window, bool driven) {
  auto* dialog = dynamic_cast<CDialog*>(&window);
  std::wstring which = dialog ? std::to_wstring(dialog->GetTemplateId()) + L" (" + dialogName(*dialog) + L")"
                              : std::wstring(L"window");
  return driven ? L"\nThe driver left the dialog " + which + L" open: cancelled."
                : L"\nNo driver answers the dialog " + which + L": cancelled.";
}

}  // namespace qvmfc

// A null text counts as empty. The driver's return value is the answer to the box; without a
// driver the text becomes a notice and a default answer is given.
int AfxMessageBox(const wchar_t* text, UINT type) {
  qvmfc::MessageBoxDriver driver;
  {
    std::lock_guard<std::mutex> guard(qvmfc::drivers().lock);
    driver = qvmfc::drivers().messageBoxes;
  }
  std::wstring shown = text ? text : L"";
  if (driver)
    return driver(shown, type);
  qvmfc::notice(L"\n" + qvmfc::oneLine(shown));
  // The mask strips icon and default-button flags: MB_YESNO | MB_ICONQUESTION reduces to MB_YESNO
  // and gives IDYES, while MB_OKCANCEL gives IDOK.
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// Routes direct calls through the same driver; the owner window and the caption are not passed on.
int MessageBoxW(HWND, const wchar_t* text, const wchar_t*, UINT type) {
  return AfxMessageBox(text, type);
}
