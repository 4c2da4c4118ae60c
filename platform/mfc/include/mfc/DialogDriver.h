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
// the dialog names them (GetDriverControl: a DCL dialog by tile key); the
// functions taking a name return false when the dialog names no such
// control.
//
// Message boxes are answered by the message-box driver; without one the
// notice sink receives their text on one line and the box answers with its
// first button.
#pragma once
#include <functional>
#include <string>

#include "mfc/Dialog.h"

#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_ICONERROR 0x10
#define MB_ICONWARNING 0x30
#define MB_TYPEMASK 0xF

namespace qvmfc {

using DialogDriver = std::function<void(CDialog& dialog)>;
using MessageBoxDriver = std::function<int(const std::wstring& text, UINT type)>;

QVMFC_API void setDialogDriver(const std::string& name, DialogDriver driver);
QVMFC_API void setDialogDriver(const std::wstring& name, DialogDriver driver);
QVMFC_API void setDialogDriver(UINT templateId, DialogDriver driver);
QVMFC_API void setMessageBoxDriver(MessageBoxDriver driver);
// Removes every dialog and message-box driver.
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
// message to PreTranslateMessage first.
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
// Focuses an edit control, selects its text and types the characters.
QVMFC_API bool typeText(CDialog& dialog, const std::wstring& name, const std::wstring& text);
// A click on an item of a list box or combo box; `add` keeps the other
// selected items of a multiple-selection list box (a control-click).
QVMFC_API bool selectItem(CDialog& dialog, const std::wstring& name, int index, bool add = false);
QVMFC_API bool doubleClickItem(CDialog& dialog, const std::wstring& name, int index);
// A scroll bar's arrow or page area (SB_LINEUP ... SB_PAGEDOWN), or its
// thumb dragged to a position (SB_THUMBTRACK, then SB_THUMBPOSITION and
// SB_ENDSCROLL).
QVMFC_API bool scrollControl(CDialog& dialog, const std::wstring& name, UINT code);
QVMFC_API bool dragThumb(CDialog& dialog, const std::wstring& name, int position);
// A key pressed in the dialog: to the control with the focus, else to the
// dialog (VK_RETURN, VK_ESCAPE, VK_TAB ...).
QVMFC_API void pressKey(CDialog& dialog, UINT key);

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
