// Dialog drivers: what a user does in a modal dialog, for tests and
// scripted runs. A driver is registered for a dialog name (the dialog's
// GetDriverNames: its run-time class name, or what the dialog calls itself,
// such as a DCL dialog's name and title) or a template id; names win, in
// the dialog's order. The dialog's modal loop calls it once, when the
// dialog has been painted and waits for the user (mfc/Wnd.h says what
// happens when the driver leaves the dialog open, or there is none).
//
// A driver acts through the same messages a user's actions send: the
// functions below. Each runs what its action posted (through the
// pre-translation of the pump) before it returns. Controls are named as
// the dialog names them (GetDriverControl: a DCL dialog by tile key), or
// by their control ids in decimal ("1002"); the functions taking a name
// return false when the dialog has no such control.
//
// Message boxes are answered by the message-box driver; without one the
// notice sink receives their text on one line and the box answers with its
// first button (OK, or Yes).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "mfc/Dialog.h"

#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_ICONERROR 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONWARNING 0x30
#define MB_ICONEXCLAMATION 0x30
#define MB_ICONINFORMATION 0x40
#define MB_TYPEMASK 0xF
#define IDYES 6
#define IDNO 7

namespace qvmfc {

using DialogDriver = std::function<void(CDialog& dialog)>;
using MessageBoxDriver = std::function<int(const std::wstring& text, UINT type)>;

// A null driver removes the one registered under the name or id.
QVMFC_API void setDialogDriver(const std::string& name, DialogDriver driver);
QVMFC_API void setDialogDriver(const std::wstring& name, DialogDriver driver);
QVMFC_API void setDialogDriver(UINT templateId, DialogDriver driver);
QVMFC_API void setMessageBoxDriver(MessageBoxDriver driver);
// Removes every dialog, message-box and menu driver (mfc/Menu.h).
QVMFC_API void clearDialogDrivers();
// The driver for the dialog, or null.
QVMFC_API DialogDriver findDialogDriver(const CDialog& dialog);

// Where the UI layer's notices go (the host's command line).
QVMFC_API void setNoticeSink(std::function<void(const std::wstring&)> sink);
QVMFC_API void notice(const std::wstring& text);

// A user's actions. Points are in the window's client coordinates.
QVMFC_API void click(CWnd& dialog, int controlId);
QVMFC_API void moveMouse(CWnd& window, int x, int y);
QVMFC_API void pressLeftButton(CWnd& window, int x, int y);
// Handles what the thread's queue holds, paints included, offering each
// message to PreTranslateMessage first; then the innermost modal loop's
// window does its idle work (WM_KICKIDLE).
QVMFC_API void pumpMessages();

// A click on a button (check boxes and radio buttons change as they do for
// a user), which takes the focus; with a point (client coordinates of the
// control) the pointer is put there first.
QVMFC_API bool clickControl(CDialog& dialog, const std::wstring& name);
QVMFC_API bool clickControlAt(CDialog& dialog, const std::wstring& name, int x, int y);
// A double click on a button.
QVMFC_API bool doubleClickControl(CDialog& dialog, const std::wstring& name);
// Moves the focus to the control, as a click into it does.
QVMFC_API bool focusControl(CDialog& dialog, const std::wstring& name);
// Focuses an edit control, selects its text and types the characters; in
// a combo box with an edit field, the text replaces what the field holds
// (CBN_EDITCHANGE).
QVMFC_API bool typeText(CDialog& dialog, const std::wstring& name, const std::wstring& text);
// A click on an item of a list box, combo box, tree or tab control (its items counted
// in display order); `add` keeps the other selected items of a
// multiple-selection list box (a control-click).
QVMFC_API bool selectItem(CDialog& dialog, const std::wstring& name, int index, bool add = false);
QVMFC_API bool doubleClickItem(CDialog& dialog, const std::wstring& name, int index);
// A click on a tab of the dialog's (first) tab control; a tab control also
// takes selectItem.
QVMFC_API bool selectTab(CDialog& dialog, int index);
// A scroll bar's arrow or page area (SB_LINEUP ... SB_PAGEDOWN), or its
// thumb dragged to a position (SB_THUMBTRACK, then SB_THUMBPOSITION and
// SB_ENDSCROLL).
QVMFC_API bool scrollControl(CDialog& dialog, const std::wstring& name, UINT code);
QVMFC_API bool dragThumb(CDialog& dialog, const std::wstring& name, int position);
// The wheel turned over a control by delta (WHEEL_DELTA a notch; negative
// towards the user), the pointer at the control's client point.
QVMFC_API bool turnWheel(CDialog& dialog, const std::wstring& name, int delta, int x = 0, int y = 0);
// A drag over a control with a mouse button (MK_LBUTTON, MK_MBUTTON or
// MK_RBUTTON): pressed at the first point, moved through the others,
// released at the last (client coordinates of the control).
QVMFC_API bool dragMouse(CDialog& dialog, const std::wstring& name, UINT button, const std::vector<POINT>& path);
// A key pressed in the dialog: to the control with the focus, else to the
// dialog (VK_RETURN, VK_ESCAPE, VK_TAB ...); the modifiers (VK_CONTROL,
// VK_SHIFT) are held down meanwhile.
QVMFC_API void pressKey(CDialog& dialog, UINT key, const std::vector<int>& modifiers = {});
// Clicks on a row and column of a list view (keys: MK_CONTROL adds to the
// selection), on its check box, or double or right clicks on a row; false
// when the list has no such row.
QVMFC_API bool clickListItem(CDialog& dialog, const std::wstring& name, int row, int column = 0, UINT keys = 0);
QVMFC_API bool clickListCheck(CDialog& dialog, const std::wstring& name, int row);
QVMFC_API bool doubleClickListItem(CDialog& dialog, const std::wstring& name, int row, int column = 0);
QVMFC_API bool rightClickListItem(CDialog& dialog, const std::wstring& name, int row);
// Selects the tree item found by its texts from the root down, "/"
// between them (an item's text may itself hold "/", as a server's URL
// does); false when there is none.
QVMFC_API bool selectTreePath(CDialog& dialog, const std::wstring& name, const std::wstring& path);
// A click on a tree item (its items counted in display order) with a
// mouse button (MK_LBUTTON or MK_RBUTTON), the pointer on its label; with
// twice, a double click with the left button.
QVMFC_API bool clickTreeItem(CDialog& dialog, const std::wstring& name, int index, UINT button, bool twice = false);
// Puts the text on the clipboard and pastes it into the control.
QVMFC_API bool pasteText(CDialog& dialog, const std::wstring& name, const std::wstring& text);
// The pointer rests on the window (WM_MOUSEHOVER), or leaves it.
QVMFC_API void hoverMouse(CWnd& window, int x, int y);
QVMFC_API void leaveMouse(CWnd& window);

// Balloon tips that controls show: to the balloon driver, else to the
// notice sink as one line ("title: text").
struct Balloon {
  HWND control;
  std::wstring title;
  std::wstring text;
  int icon;
};
using BalloonDriver = std::function<void(const Balloon& balloon)>;
QVMFC_API void setBalloonDriver(BalloonDriver driver);
QVMFC_API bool showBalloon(CWnd& control, const std::wstring& title, const std::wstring& text, int icon);

// The modal loop's side (mfc/Wnd.h): runs the window's driver, if it is a
// dialog that has one (true then); the notice of a loop the user leaves
// open; a key pressed in a window that is not a dialog.
QVMFC_API bool driveModalLoop(CWnd& window);
QVMFC_API std::wstring abandonedLoopNotice(CWnd& window, bool driven);
QVMFC_API void pressKeyIn(CWnd& window, UINT key);

}  // namespace qvmfc

// A message box, answered by the message-box driver.
QVMFC_API int AfxMessageBox(const wchar_t* text, UINT type = MB_OK);
// Answered by the same driver as AfxMessageBox; owner and caption are not
// shown anywhere.
QVMFC_API int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
