/*
 * Wraps the standard controls and the tree view as messages to the attached window. Nearly all
 * methods go through the send helper and pass the control's reply on, including its negative error
 * codes, so the control holds the state and a window must be attached first. Scroll bars use the
 * system's scroll functions instead, and balloon tips go to qvmfc::showBalloon. The tree's
 * navigation methods share one helper, on which the full walk in GetItemsInOrder is built.
 */
#include "mfc/Controls.h"

#include <cstring>

#include "mfc/DialogDriver.h"
#include "win/TreeLabelEdit.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Sends straight to the handle so that const methods can use it; the SendMessage member of CWnd is
// not const.
LRESULT send(const CWnd* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(window->m_hWnd, message, wParam, lParam);
}

LPARAM textParameter(const wchar_t* text) { return reinterpret_cast<LPARAM>(text); }

// Reads one item's text for list boxes and combo boxes, which differ just in the two messages.
// Returns the length, or the control's negative error code with text left untouched.
int itemText(const CWnd* window, UINT lengthMessage, UINT textMessage, int index, std::wstring& text) {
  LRESULT length = send(window, lengthMessage, static_cast<WPARAM>(index));
  if (length < 0)
    return static_cast<int>(length);
  // The control writes a terminating null too, hence the extra place, which the resize below drops
  // again: "abc" has length 3, needs a buffer of 4 and ends as a string of 3.
  text.assign(static_cast<size_t>(length) + 1, L'\0');
  send(window, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return static_cast<int>(length);
}

}  // namespace

bool CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"Static", text, style, rect, parent, id);
}

bool CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"Button", caption, style, rect, parent, id);
}

int CButton::GetCheck() const { return static_cast<int>(send(this, BM_GETCHECK)); }

void CButton::SetCheck(int check) { send(this, BM_SETCHECK, static_cast<WPARAM>(check)); }

UINT CButton::GetState() const { return static_cast<UINT>(send(this, BM_GETSTATE)); }

void CButton::SetState(bool pushed) { send(this, BM_SETSTATE, pushed); }

// The low word holds the button's own styles, its type among them; the high word holds the general
// window styles and is masked off.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }

void CButton::SetButtonStyle(UINT style, bool redraw) { send(this, BM_SETSTYLE, style, redraw); }

bool CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // An owner-drawn button's paint request is answered by DrawItem here, and true tells the parent
  // to leave it alone.
  if (message != WM_DRAWITEM)
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  return true;
}

bool CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"Edit", L"", style, rect, parent, id);
}

// Start 0 with end -1 selects all the text; a start of -1 removes the selection.
void CEdit::SetSel(int start, int end, bool noScroll) {
  send(this, EM_SETSEL, static_cast<WPARAM>(start), end);
  // Setting the selection does not bring it into view by itself, so the caret is scrolled to
  // unless the caller declines.
  if (!noScroll)
    send(this, EM_SCROLLCARET);
}

// The positions are fetched through pointers because the message's reply packs them into 16 bits
// each, too few for a position such as 70000. Equal values mean that nothing is selected and give
// the caret's place.
void CEdit::GetSel(int& start, int& end) const {
  DWORD first = 0, last = 0;
  send(this, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  start = static_cast<int>(first);
  end = static_cast<int>(last);
}

// Without a selection the text goes in at the caret. The zero wParam means that the user cannot
// undo the change.
void CEdit::ReplaceSel(const wchar_t* text) { send(this, EM_REPLACESEL, 0, textParameter(text)); }

void CEdit::LimitText(int limit) { send(this, EM_LIMITTEXT, static_cast<WPARAM>(limit)); }

UINT CEdit::GetLimitText() const { return static_cast<UINT>(send(this, EM_GETLIMITTEXT)); }

// A zero character ends the masking and shows the text itself.
void CEdit::SetPasswordChar(wchar_t character) { send(this, EM_SETPASSWORDCHAR, character); }

wchar_t CEdit::GetPasswordChar() const { return static_cast<wchar_t>(send(this, EM_GETPASSWORDCHAR)); }

void CEdit::Paste() { send(this, WM_PASTE); }

bool CEdit::ShowBalloonTip(const wchar_t* title, const wchar_t* text, int icon) {
  // Without a window this is false and no balloon is asked for; null strings are passed on as
  // empty ones.
  return m_hWnd && qvmfc::showBalloon(*this, title ? title : L"", text ? text : L"", icon);
}

bool CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"ListBox", L"", style, rect, parent, id);
}

// In a sorted list the text goes to its sorted place, so use the returned index rather than
// assuming the end.
int CListBox::AddString(const wchar_t* text) { return static_cast<int>(send(this, LB_ADDSTRING, 0, textParameter(text))); }

// Index -1 appends. Unlike AddString this does not sort, even in a list with the sort style.
int CListBox::InsertString(int index, const wchar_t* text) {
  return static_cast<int>(send(this, LB_INSERTSTRING, static_cast<WPARAM>(index), textParameter(text)));
}

// The reply is the number of strings left, not the index deleted; the items behind it move up by
// one.
int CListBox::DeleteString(UINT index) { return static_cast<int>(send(this, LB_DELETESTRING, index)); }

void CListBox::ResetContent() { send(this, LB_RESETCONTENT); }

int CListBox::GetCount() const { return static_cast<int>(send(this, LB_GETCOUNT)); }

int CListBox::GetText(int index, std::wstring& text) const {
  return itemText(this, LB_GETTEXTLEN, LB_GETTEXT, index, text);
}

// Index -1 clears the selection, and the reply is then LB_ERR although the call worked.
int CListBox::SetCurSel(int index) { return static_cast<int>(send(this, LB_SETCURSEL, static_cast<WPARAM>(index))); }

int CListBox::GetCurSel() const { return static_cast<int>(send(this, LB_GETCURSEL)); }

// For lists with multiple selection. The flag travels in wParam and the index in lParam, so the
// index is not where the other index messages have it.
int CListBox::SetSel(int index, bool select) { return static_cast<int>(send(this, LB_SETSEL, select, index)); }

int CListBox::GetSel(int index) const { return static_cast<int>(send(this, LB_GETSEL, static_cast<WPARAM>(index))); }

int CListBox::GetSelCount() const { return static_cast<int>(send(this, LB_GETSELCOUNT)); }

std::vector<int> CListBox::GetSelItems() const {
  int count = GetSelCount();
  // A list with single selection answers the count with LB_ERR, -1. Clamping it to 0 gives an
  // empty result; cast directly, it would ask for an enormous vector.
  std::vector<int> items(static_cast<size_t>(count > 0 ? count : 0));
  // The count sent is the room in the vector, so the control cannot write past its end.
  if (count > 0)
    send(this, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

bool CListBox::SetTabStops(int count, const int* stops) {
  return send(this, LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)) != 0;
}

int CListBox::GetCaretIndex() const { return static_cast<int>(send(this, LB_GETCARETINDEX)); }

bool CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"ComboBox", L"", style, rect, parent, id);
}

int CComboBox::AddString(const wchar_t* text) { return static_cast<int>(send(this, CB_ADDSTRING, 0, textParameter(text))); }

int CComboBox::InsertString(int index, const wchar_t* text) {
  return static_cast<int>(send(this, CB_INSERTSTRING, static_cast<WPARAM>(index), textParameter(text)));
}

int CComboBox::DeleteString(UINT index) { return static_cast<int>(send(this, CB_DELETESTRING, index)); }

void CComboBox::ResetContent() { send(this, CB_RESETCONTENT); }

int CComboBox::GetCount() const { return static_cast<int>(send(this, CB_GETCOUNT)); }

// Index -1 clears the selection and replies CB_ERR, which is not a failure in that case.
int CComboBox::SetCurSel(int index) { return static_cast<int>(send(this, CB_SETCURSEL, static_cast<WPARAM>(index))); }

int CComboBox::GetCurSel() const { return static_cast<int>(send(this, CB_GETCURSEL)); }

DWORD_PTR CComboBox::GetItemData(int index) const {
  // An invalid index gives CB_ERR, which looks the same as a stored value of -1.
  return static_cast<DWORD_PTR>(send(this, CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(send(this, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

// Matches whole strings without regard to case. The search begins behind the given item and wraps
// round to it, so -1 searches from the top.
int CComboBox::FindStringExact(int after, const wchar_t* text) const {
  return static_cast<int>(send(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), textParameter(text)));
}

void CComboBox::ShowDropDown(bool show) { send(this, CB_SHOWDROPDOWN, show); }

bool CComboBox::GetDroppedState() const { return send(this, CB_GETDROPPEDSTATE) != 0; }

void CComboBox::LimitText(int limit) { send(this, CB_LIMITTEXT, static_cast<WPARAM>(limit)); }

int CComboBox::GetLBText(int index, std::wstring& text) const {
  return itemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

bool CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"ScrollBar", L"", style, rect, parent, id);
}

// SB_CTL says that the handle is itself a scroll bar, not a window with bars along its edges; the
// methods below rely on the same.
void CScrollBar::SetScrollRange(int minimum, int maximum, bool redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
}

void CScrollBar::GetScrollRange(int* minimum, int* maximum) const {
  ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum);
}

// Returns the position before the change.
int CScrollBar::SetScrollPos(int position, bool redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }

int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

bool CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TREEVIEWW, L"", style, rect, parent, id);
}

// The place among the siblings is given by an item to follow or by one of the TVI_ constants, such
// as TVI_LAST. The result is null when the insertion fails.
HTREEITEM CTreeCtrl::InsertItem(const wchar_t* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return reinterpret_cast<HTREEITEM>(send(this, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// TVI_ROOT stands for the invisible root, so deleting it removes each item; handles kept by the
// caller are dead afterwards.
bool CTreeCtrl::DeleteAllItems() { return send(this, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0; }

// A null item leaves the tree with no selection.
bool CTreeCtrl::SelectItem(HTREEITEM item) {
  return send(this, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

namespace {

// Asks for the item in the given relation to another; null means there is none. The selected, root
// and drop-highlighted items need no starting item, so their callers pass null.
HTREEITEM nextItem(const CWnd* tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

HTREEITEM CTreeCtrl::GetSelectedItem() const { return nextItem(this, TVGN_CARET, nullptr); }

HTREEITEM CTreeCtrl::GetRootItem() const { return nextItem(this, TVGN_ROOT, nullptr); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return nextItem(this, TVGN_CHILD, item); }

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return nextItem(this, TVGN_NEXT, item); }

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return nextItem(this, TVGN_PARENT, item); }

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  // Starts zeroed, so an item that cannot be read gives 0, just like one whose data is 0.
  TVITEMW asked{};
  asked.mask = TVIF_PARAM;
  asked.hItem = item;
  send(this, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked));
  return static_cast<DWORD_PTR>(asked.lParam);
}

bool CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMW changed{};
  // The mask limits the change to the data; text, images and state stay as they are.
  changed.mask = TVIF_PARAM;
  changed.hItem = item;
  changed.lParam = static_cast<LPARAM>(data);
  return send(this, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&changed)) != 0;
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const wchar_t* text) {
  TVITEMW changed{};
  changed.mask = TVIF_TEXT;
  changed.hItem = item;
  changed.pszText = const_cast<LPWSTR>(text ? text : L"");
  return send(this, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&changed)) != 0;
}

bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMW asked{};
  asked.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  asked.hItem = item;
  // On failure both outputs keep the caller's values, so test the result before using them.
  if (!send(this, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked)))
    return false;
  image = asked.iImage;
  selectedImage = asked.iSelectedImage;
  return true;
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
  return send(this, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const {
  // Room for 999 characters and the terminator; longer text is cut. The zeroed array gives an
  // empty string when nothing is written.
  wchar_t text[1000] = {};
  TVITEMW asked{};
  asked.mask = TVIF_TEXT;
  asked.hItem = item;
  asked.pszText = text;
  asked.cchTextMax = 1000;
  send(this, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked));
  return text;
}

bool CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  return send(this, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)) != 0;
}

unsigned CTreeCtrl::GetCount() const { return static_cast<unsigned>(send(this, TVM_GETCOUNT)); }

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return nextItem(this, TVGN_PREVIOUS, item); }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT relation) const { return nextItem(this, relation, item); }

HTREEITEM CTreeCtrl::GetDropHilightItem() const { return nextItem(this, TVGN_DROPHILITE, nullptr); }

// Marks the item as a drop target without moving the selection; null removes the mark.
bool CTreeCtrl::SelectDropTarget(HTREEITEM item) {
  return send(this, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item)) != 0;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEMW asked{};
  asked.mask = TVIF_STATE;
  asked.hItem = item;
  asked.stateMask = mask;
  send(this, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked));
  // Masked again because the control may fill in more state bits than were asked for; callers can
  // thus compare the result with their mask.
  return asked.state & mask;
}

// Bits outside the mask are kept: state 0 with mask TVIS_BOLD ends bold type and leaves the item
// expanded if it was.
bool CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEMW changed{};
  changed.mask = TVIF_STATE;
  changed.hItem = item;
  changed.state = state;
  changed.stateMask = mask;
  return send(this, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&changed)) != 0;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  TVITEMW changed{};
  changed.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  changed.hItem = item;
  changed.iImage = image;
  changed.iSelectedImage = selectedImage;
  return send(this, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&changed)) != 0;
}

// Looks for a real child, so an item that merely shows an expand button, with its children not yet
// inserted, counts as having none.
bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
  TVHITTESTINFO hit{point, 0, nullptr};
  send(this, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // The flags say where the point fell, also when no item was hit and the result is null.
  if (flags)
    *flags = hit.flags;
  return hit.hItem;
}

bool CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, bool labelOnly) const {
  if (!rect)
    return false;
  // The message expects the item's handle in the first bytes of the rectangle that will receive
  // the answer. With 64-bit handles it covers both left and top; copying bytes avoids storing a
  // pointer through a RECT, which is aligned just for 32-bit fields.
  std::memcpy(rect, &item, sizeof item);
  // 1 asks for the label's text alone, 0 for the whole row. An item hidden under a collapsed
  // parent has no rectangle and gives false.
  return send(this, TVM_GETITEMRECT, labelOnly ? 1 : 0, reinterpret_cast<LPARAM>(rect)) != 0;
}

UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(send(this, TVM_GETVISIBLECOUNT)); }

bool CTreeCtrl::EnsureVisible(HTREEITEM item) {
  return send(this, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

// Returns the edit control that the tree makes for the label, or null if editing did not start.
// The tree owns that window, and it goes when the editing ends.
HWND CTreeCtrl::EditLabel(HTREEITEM item) {
  return reinterpret_cast<HWND>(send(this, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
}

HWND CTreeCtrl::GetEditControl() const { return reinterpret_cast<HWND>(send(this, TVM_GETEDITCONTROL)); }

// True drops what was typed; false ends the editing with the text as entered.
bool CTreeCtrl::EndEditLabelNow(bool cancel) { return send(this, TVM_ENDEDITLABELNOW, cancel ? 1 : 0) != 0; }

// Lists the whole tree from top to bottom, including items under collapsed parents. An explicit
// stack replaces recursion, so a deep tree does not use up the call stack.
std::vector<HTREEITEM> CTreeCtrl::GetItemsInOrder() const {
  std::vector<HTREEITEM> order;
  // Depth first: an item, then the items under it, then its next sibling.
  std::vector<HTREEITEM> stack;
  // Inserting at the front leaves the first root at the back, where items are taken: roots A and B
  // give the stack B, A.
  for (HTREEITEM item = GetRootItem(); item; item = GetNextSiblingItem(item))
    stack.insert(stack.begin(), item);
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    order.push_back(item);
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
      children.push_back(child);
    // Pushed in reverse for the same reason. If A has children A1 and A2, the stack after A is B,
    // A2, A1, so the order becomes A, A1, A2, B.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return order;
}
