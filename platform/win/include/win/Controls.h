// The standard controls, headless: the window classes "Button", "Edit",
// "ListBox", "ComboBox", "ScrollBar" and "Static" keep their state (check
// marks, text with its selection and limit, items and selections, scroll
// ranges and positions) and answer their messages as Windows' controls do.
// They notify their parent with WM_COMMAND as a user's action would make
// them; a user's actions themselves (clicks, typing, choosing an item) are
// the dialog drivers' business (mfc/DialogDriver.h).
//
// What differs from Windows: controls paint nothing but an edit control's
// text (its displayed form, password characters included); an owner-drawn
// button's WM_PAINT sends WM_DRAWITEM to its parent. BM_CLICK gives the
// button the focus, as a mouse click would.
#pragma once
#include "win/Gdi.h"
#include "win/Message.h"
#include "win/Window.h"

// Buttons.
#define BS_PUSHBUTTON 0x0
#define BS_DEFPUSHBUTTON 0x1
#define BS_CHECKBOX 0x2
#define BS_AUTOCHECKBOX 0x3
#define BS_RADIOBUTTON 0x4
#define BS_3STATE 0x5
#define BS_AUTO3STATE 0x6
#define BS_GROUPBOX 0x7
#define BS_AUTORADIOBUTTON 0x9
#define BS_OWNERDRAW 0xB
#define BS_TYPEMASK 0xF
#define BS_BITMAP 0x0080
#define BS_NOTIFY 0x4000

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

#define BST_UNCHECKED 0x0
#define BST_CHECKED 0x1
#define BST_INDETERMINATE 0x2
#define BST_PUSHED 0x4
#define BST_FOCUS 0x8

#define BN_DOUBLECLICKED 5

// Owner drawing.
#define ODT_BUTTON 4
#define ODT_LISTVIEW 102
#define ODA_DRAWENTIRE 1
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

// Edit controls (single line).
#define ES_LEFT 0x0000
#define ES_PASSWORD 0x0020
#define ES_AUTOHSCROLL 0x0080

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SCROLLCARET 0x00B7
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501

// List boxes.
#define LBS_NOTIFY 0x0001
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_EXTENDEDSEL 0x0800

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_ERR (-1)

#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Combo boxes: drop-down lists, or with CBS_DROPDOWN an edit field above
// the list.
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_HASSTRINGS 0x0200

#define CB_LIMITTEXT 0x0141
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_ERR (-1)

#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// Scroll bars (controls only: SB_CTL).
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001

#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3

// Static controls.
#define SS_LEFT 0x0000
#define SS_CENTER 0x0001
#define SS_RIGHT 0x0002
#define SS_NOTIFY 0x0100

// Tree views ("SysTreeView32"): items under the root or under other
// items, in the order they were inserted at (TVI_FIRST, TVI_LAST or after a
// sibling); TVM_SELECTITEM with TVGN_CARET moves the caret, moves the
// selected state from the old caret to the new one and sends the parent
// WM_NOTIFY with TVN_SELCHANGEDW (an NMTREEVIEWW); with TVGN_DROPHILITE it
// moves the drop highlight. Deleting TVI_ROOT deletes every item. Items keep
// text, images, data and the states TVIS_SELECTED, TVIS_DROPHILITED and
// TVIS_EXPANDED. TVM_EXPAND changes the state quietly, as Windows does; a
// click on an item's button toggles it and notifies TVN_ITEMEXPANDEDW.
// Layout: the shown items (those whose ancestors are all expanded) are rows
// of 20 pixels from the top; an item at depth d (0 at the top level) has
// its button at x 19d..19d+15 (when it has children), its icon up to
// 19d+31 and its label from 19d+32, 8 pixels a character (TVM_HITTEST,
// TVM_GETITEMRECT). TVM_SETIMAGELIST keeps the image list, TVM_SETBKCOLOR
// and TVM_SETTEXTCOLOR the colours (the previous one answered). Up, Down, Home
// and End move the caret through the shown items; Left collapses, Right
// expands. A double click sends NM_DBLCLK, a right click NM_RCLICK (the
// parent hit-tests the pointer); painting shows the shown items
// through the custom-draw stages (NM_CUSTOMDRAW with an NMTVCUSTOMDRAW,
// win/CommonControls.h).
#define WC_TREEVIEWW L"SysTreeView32"
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIS_SELECTED 0x0002
#define TVIS_DROPHILITED 0x0008
#define TVIS_EXPANDED 0x0020
#define TVM_INSERTITEMW 0x1132
#define TVM_DELETEITEM 0x1101
#define TVM_EXPAND 0x1102
#define TVM_GETITEMRECT 0x1104
#define TVM_GETCOUNT 0x1105
#define TVM_GETNEXTITEM 0x110A
#define TVM_SELECTITEM 0x110B
#define TVM_GETVISIBLECOUNT 0x1110
#define TVM_HITTEST 0x1111
#define TVM_ENSUREVISIBLE 0x1114
#define TVM_SETIMAGELIST 0x1109
#define TVM_SETBKCOLOR 0x111D
#define TVM_SETTEXTCOLOR 0x111E
#define TVSIL_NORMAL 0
#define TVM_GETITEMW 0x113E
#define TVM_SETITEMW 0x113F
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_SHOWSELALWAYS 0x0020
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)
#define TVN_BEGINDRAGW (TVN_FIRST - 56)

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state, stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage, iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCTW {
  HTREEITEM hParent, hInsertAfter;
  TVITEMW item;
};

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld, itemNew;
  POINT ptDrag;
};

// Sets each button of the ids first..last: checked for `check`, else not.
QVWIN_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
QVWIN_API UINT IsDlgButtonChecked(HWND dialog, int id);
// The next (or previous) enabled, visible child with WS_TABSTOP after the
// control, wrapping round; the control itself when there is no other.
QVWIN_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The dialog's keyboard handling for an input message of its window or its
// children: Return sends the command of the focused push button, else of
// the default push button (BS_DEFPUSHBUTTON), else IDOK; Escape sends
// IDCANCEL; Tab moves the focus to the next tab stop and selects an edit
// control's text. Other input messages are dispatched. FALSE for a message
// of another window.
QVWIN_API BOOL IsDialogMessageW(HWND dialog, MSG* message);

QVWIN_API int SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
QVWIN_API BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
QVWIN_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
QVWIN_API int GetScrollPos(HWND window, int bar);
