// Message maps: a class lists the messages, commands and notifications it
// handles between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP; a window looks
// its class's map up first, then its bases' maps. Each entry holds a small
// function that unpacks the message and calls the member.
//
// Reflected notifications: a control's notification (WM_COMMAND from a
// control, WM_DRAWITEM, WM_HSCROLL and WM_VSCROLL from a scroll bar) is
// first offered to the control's own object, whose ON_CONTROL_REFLECT
// entries (or OnChildNotify) may take it; the parent handles it only when
// the control does not.
#pragma once
#include "mfc/Geometry.h"
#include "mfc/Object.h"
#include "win/Controls.h"
#include "win/Message.h"
#include "win/Window.h"

// Named ahead of its definition because the handler type and the entries below refer to it.
class CCmdTarget;
// A plain function pointer, which is why the lambdas in the macros capture nothing: what they need
// comes in through target and the two parameters. The value returned is the handler's result for
// the message.
typedef LRESULT (*AFX_HANDLER)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// A notification as its control sees it: WM_REFLECT_BASE + the message.
#define WM_REFLECT_BASE 0xBC00

// One row of a map. The macros below fill it by position, so a field that is added or moved here
// has to be changed in each of them and in the closing row of END_MESSAGE_MAP.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND for commands and control notifications
  // WM_NOTIFY entries keep their code here too, cast to UINT because those codes are negative
  // numbers in Windows. Entries for plain window messages leave it 0.
  UINT nCode;     // the notification code of a (reflected) WM_COMMAND entry
  // A single id is written as a range of one, with the same value in both fields. Plain window
  // messages put 0 in both. Reflected entries have no id to name, and use the pair as a mark
  // instead: 0 and 0 for the plain form, 1 and 1 for the _EX form, whose result is a yes or no
  // about the parent.
  UINT nID;       // the first and last command or control id
  UINT nLastID;
  // Null in the closing row of a map, so a search has to stop there before it calls anything.
  AFX_HANDLER pfn;
};

// One class's link in the chain of maps: its own rows and the way to its base's link.
struct AFX_MSGMAP {
  // A function and not a pointer to the map, because each map is a static inside its function and
  // is reached by calling it. Maps in different source files therefore do not depend on the order
  // in which their statics are set up.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  // No count is kept; the rows run up to the all-zero one that END_MESSAGE_MAP adds.
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The root of the classes that have message maps. The handlers take their object as a CCmdTarget
// and cast it down to the class whose map holds the entry.
class QVMFC_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

public:
  // Runs the handler of the command or notification; false when no map
  // names one.
  virtual bool OnCmdMsg(UINT id, UINT code);
  // Virtual, so a search that begins in base-class code still starts at the map of the object's
  // real class.
  virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
  // Static, so a derived class's map can name this class's map without an object. Being protected
  // is enough, since the derived class takes the address inside its own member function.
  static const AFX_MSGMAP* GetThisMessageMap();
  // The first entry of this object's maps for the message, or null.
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// Leaves the access at protected, so members declared after it in the class are protected unless
// another label follows. The macro ends with its own semicolon.
#define DECLARE_MESSAGE_MAP()                    \
protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens the body of GetThisMessageMap and the array in it, and leaves both open for
// END_MESSAGE_MAP to close, so nothing but entry macros fits between the two. The entries rely on
// the name ThisClass defined here. As their lambdas stand inside a member function of the class,
// they can call its protected and private handlers. The class named as base decides where the
// search goes next: naming a more distant ancestor leaves out the maps in between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    typedef theClass ThisClass;                                                   \
    typedef baseClass TheBaseClass;                                               \
    static_assert(sizeof(ThisClass) > 0, "");                                     \
    static const AFX_MSGMAP_ENTRY entries[] = {
// Adds the all-zero row that ends the array, then ties the array to the base's map. Each entry
// macro brings its own trailing comma, so this row can follow directly, even in a map with no
// entries. A base that declares no map still works, because the name then finds the function it
// inherits.
#define END_MESSAGE_MAP()                                                  \
  {0, 0, 0, 0, nullptr}};                                                  \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                             \
  }

// The member gets both parameters unopened, and what it returns is the result of the message. The
// cast is not checked at run time: it holds because an entry is found through the object's own
// chain of maps, so the object is a ThisClass or derived from it.
#define ON_MESSAGE(message, member)                                 \
  {message, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT { \
     return static_cast<ThisClass*>(w)->member(wp, lp);             \
   }},
// The member takes no arguments, so one that serves several ids is not told which control sent the
// notification. The result is 0 whatever the member does.
#define ON_CONTROL(code, id, member)                         \
  {WM_COMMAND, code, id, id, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(w)->member();                    \
     return 0;                                                \
   }},
// A menu command carries code 0, and BN_CLICKED is 0 as well. A menu item and a button with the
// same id therefore reach the same handler, and ON_COMMAND and ON_BN_CLICKED make equal entries
// for one id.
#define ON_COMMAND(id, member) ON_CONTROL(0, id, member)
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
// Adding the base to WM_COMMAND (0x0111) gives 0xBD11, so a control's entry for its own
// notification cannot be confused with an entry for a WM_COMMAND sent up by its children. The ids
// stay 0 because a control's class does not know which id its window will have.
#define ON_CONTROL_REFLECT(code, member)                                           \
  {WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(w)->member();                                         \
     return 0;                                                                     \
   }},
// The same, and the parent sees it too unless the member answers true.
#define ON_CONTROL_REFLECT_EX(code, member)                                         \
  {WM_REFLECT_BASE + WM_COMMAND, code, 1, 1, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     return static_cast<ThisClass*>(w)->member() ? 1 : 0;                          \
   }},
// The window passed is the one that loses the focus, and the handle is null when there was none.
// CWnd is not declared in this header: a macro is expanded where the map is written, so that
// source file must include the class.
#define ON_WM_SETFOCUS()                                                                   \
  {WM_SETFOCUS, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {                     \
     static_cast<ThisClass*>(w)->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp)));  \
     return 0;                                                                             \
   }},
// Here the window passed is the one that receives the focus, the reverse of ON_WM_SETFOCUS.
#define ON_WM_KILLFOCUS()                                                                  \
  {WM_KILLFOCUS, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {                    \
     static_cast<ThisClass*>(w)->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp))); \
     return 0;                                                                             \
   }},
// The member's answer becomes the result: 1 says the background has been erased, 0 that it still
// has to be.
#define ON_WM_ERASEBKGND()                                                             \
  {WM_ERASEBKGND, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {               \
     return static_cast<ThisClass*>(w)->OnEraseBkgnd(reinterpret_cast<HDC>(wp)) ? 1 : 0; \
   }},
// Scroll positions arrive as 16 bits and are read as signed.
#define QV_ON_SCROLL(message, member)                                                         \
  {message, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                         \
     static_cast<ThisClass*>(w)->member(LOWORD(wp), static_cast<int>(static_cast<short>(HIWORD(wp))), \
                                        CWnd::FromHandle(reinterpret_cast<HWND>(lp)));          \
     return 0;                                                                                \
   }},
// The member gets the scroll code, the position and the scroll bar. A high word of 0xFFF6 reaches
// it as -10, and a position of 40000 does not fit and arrives as -25536, so long ranges need the
// position from the scroll bar itself.
#define ON_WM_HSCROLL() QV_ON_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() QV_ON_SCROLL(WM_VSCROLL, OnVScroll)
// No device context is handed over; the member has to get its own.
#define ON_WM_PAINT()                                           \
  {WM_PAINT, 0, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(w)->OnPaint();                     \
     return 0;                                                  \
   }},
// The coordinates are read as signed 16-bit values, which matters while the mouse is captured
// outside the window: an lParam of 0xFFFB000A gives the point (10, -5).
#define ON_WM_MOUSEMOVE()                                                                     \
  {WM_MOUSEMOVE, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                     \
     static_cast<ThisClass*>(w)->OnMouseMove(static_cast<UINT>(wp),                           \
                                             CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));     \
     return 0;                                                                                \
   }},
// A notification (WM_NOTIFY) from the control of that id; the member
// takes the header and the result to give.
#define ON_NOTIFY(code, id, member)                                                  \
  {WM_NOTIFY, static_cast<UINT>(code), id, id, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT { \
     LRESULT result = 0;                                                             \
     static_cast<ThisClass*>(w)->member(reinterpret_cast<NMHDR*>(lp), &result);     \
     return result;                                                                  \
   }},
// The same from any control of the ids first to last; the member takes the
// id too.
#define ON_NOTIFY_RANGE(code, first, last, member)                                                        \
  {WM_NOTIFY, static_cast<UINT>(code), first, last, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {     \
     LRESULT result = 0;                                                                                 \
     auto* header = reinterpret_cast<NMHDR*>(lp);                                                        \
     static_cast<ThisClass*>(w)->member(static_cast<UINT>(header->idFrom), header, &result);             \
     return result;                                                                                      \
   }},
// The shared shape of the mouse button entries: the key flags from wParam and a signed point, with
// 0 as the result. The member's name is fixed by the ON_WM_ macro that uses it, so the class must
// declare exactly that name.
#define QV_ON_MOUSE(message, member)                                                          \
  {message, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                         \
     static_cast<ThisClass*>(w)->member(static_cast<UINT>(wp), CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))); \
     return 0;                                                                                \
   }},
#define ON_WM_LBUTTONUP() QV_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MBUTTONDOWN() QV_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QV_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_RBUTTONUP() QV_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
// The point is in screen coordinates; (-1, -1) when the menu key asked.
#define ON_WM_CONTEXTMENU()                                                                       \
  {WM_CONTEXTMENU, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                   \
     static_cast<ThisClass*>(w)->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wp)),       \
                                               CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));        \
     return 0;                                                                                    \
   }},
// The wheel's point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                       \
  {WM_MOUSEWHEEL, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                      \
     return static_cast<ThisClass*>(w)->OnMouseWheel(LOWORD(wp), static_cast<short>(HIWORD(wp)), \
                                                     CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)))  \
                ? 1                                                                              \
                : 0;                                                                             \
   }},
// The sizes are read as unsigned words, unlike the mouse points: a width of 40000 stays 40000. The
// first argument is the kind of sizing, such as SIZE_MINIMIZED, for which the width and height can
// be 0.
#define ON_WM_SIZE()                                                                      \
  {WM_SIZE, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                      \
     static_cast<ThisClass*>(w)->OnSize(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));   \
     return 0;                                                                            \
   }},
// Written out in full, but it unpacks the message just as QV_ON_MOUSE does, so a change to one
// belongs in the other and in ON_WM_MOUSEMOVE.
#define ON_WM_LBUTTONDOWN()                                                                   \
  {WM_LBUTTONDOWN, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                   \
     static_cast<ThisClass*>(w)->OnLButtonDown(static_cast<UINT>(wp),                         \
                                               CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));   \
     return 0;                                                                                \
   }},
#define ON_WM_LBUTTONDBLCLK() QV_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QV_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
// Another name for ON_CONTROL, with the same order of arguments.
#define ON_CONTROL_CODE(code, id, member) ON_CONTROL(code, id, member)
#define ON_EN_CHANGE(id, member) ON_CONTROL(EN_CHANGE, id, member)
// The code alone does not tell the kind of control: CBN_SELCHANGE and a list box's LBN_SELCHANGE
// are both 1. It is the id that ties the entry to the combo box.
#define ON_CBN_SELCHANGE(id, member) ON_CONTROL(CBN_SELCHANGE, id, member)
#define ON_CBN_EDITCHANGE(id, member) ON_CONTROL(CBN_EDITCHANGE, id, member)
#define ON_CBN_CLOSEUP(id, member) ON_CONTROL(CBN_CLOSEUP, id, member)
// A notification the control handles itself; the parent does not see it.
#define ON_NOTIFY_REFLECT(code, member)                                                            \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT { \
     LRESULT result = 0;                                                                           \
     static_cast<ThisClass*>(w)->member(reinterpret_cast<NMHDR*>(lp), &result);                    \
     return result;                                                                                \
   }},
// The same, and the parent sees it too unless the member answers true.
#define ON_NOTIFY_REFLECT_EX(code, member)                                                         \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 1, 1, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT { \
     LRESULT result = 0;                                                                           \
     return static_cast<ThisClass*>(w)->member(reinterpret_cast<NMHDR*>(lp), &result) ? 1 : 0;     \
   }},
// The window handle is still valid while the member runs, so this is the place to release what
// depends on it, such as timers.
#define ON_WM_DESTROY()                                           \
  {WM_DESTROY, 0, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(w)->OnDestroy();                     \
     return 0;                                                    \
   }},
// The member's number is passed on as it is, not turned into 1 or 0: 0 lets the creation go on and
// -1 stops it. The structure belongs to the creator of the window and is to be used during the
// call only.
#define ON_WM_CREATE()                                                                        \
  {WM_CREATE, 0, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {                         \
     return static_cast<ThisClass*>(w)->OnCreate(reinterpret_cast<CREATESTRUCTW*>(lp));        \
   }},
// Every colour request of a control (WM_CTLCOLOR...), with its kind.
// A control that no object holds is handed over as a temporary object.
#define QV_ON_CTLCOLOR(message, kind)                                                              \
  {message, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                               \
     CDC dc(reinterpret_cast<HDC>(wp));                                                            \
     CTempWnd control(reinterpret_cast<HWND>(lp));                                                 \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(w)->OnCtlColor(&dc, control.get(), kind)); \
   }},
// One line in a map becomes five entries that all call OnCtlColor, told apart by the kind. The
// brush it returns is the result of the message and is used after the member has returned, so it
// must outlive the call, for example as a member of the window. The CDC is a local of the handler,
// so its address must not be kept.
#define ON_WM_CTLCOLOR()                               \
  QV_ON_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)       \
  QV_ON_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX) \
  QV_ON_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)         \
  QV_ON_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)         \
  QV_ON_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
// The member answers by changing the structure in place; it belongs to the sender, and the result
// is 0 either way.
#define ON_WM_GETMINMAXINFO()                                                            \
  {WM_GETMINMAXINFO, 0, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM lp) -> LRESULT {                \
     static_cast<ThisClass*>(w)->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));      \
     return 0;                                                                           \
   }},
// The low word is the hit-test code and the high word the mouse message that caused the request.
// Both are unsigned, so HTERROR (-2) arrives as 65534. An answer of true means the cursor has been
// set and ends the processing.
#define ON_WM_SETCURSOR()                                                                             \
  {WM_SETCURSOR, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                              \
     return static_cast<ThisClass*>(w)->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(lp), \
                                                    HIWORD(lp))                                          \
                ? 1                                                                                      \
                : 0;                                                                                     \
   }},
// The key is a virtual-key code, not a character. An lParam of 0x40500001 gives a repeat count of
// 1 and flags of 0x4050, in which 0x4000 says the key was already down, as it is when a held key
// repeats.
#define ON_WM_KEYDOWN()                                                                                   \
  {WM_KEYDOWN, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM lp) -> LRESULT {                                   \
     static_cast<ThisClass*>(w)->OnKeyDown(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));                \
     return 0;                                                                                            \
   }},
// One member receives all the timers of the window and has to compare the id with the one given to
// SetTimer. The callback address in lParam is not passed on.
#define ON_WM_TIMER()                                                   \
  {WM_TIMER, 0, 0, 0, [](CCmdTarget* w, WPARAM wp, LPARAM) -> LRESULT {      \
     static_cast<ThisClass*>(w)->OnTimer(static_cast<UINT_PTR>(wp));     \
     return 0;                                                           \
   }},
// The message carries no colours, so the member has to ask for the current ones and remake any
// brushes it built from the old.
#define ON_WM_SYSCOLORCHANGE()                                         \
  {WM_SYSCOLORCHANGE, 0, 0, 0, [](CCmdTarget* w, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(w)->OnSysColorChange();                   \
     return 0;                                                         \
   }},
