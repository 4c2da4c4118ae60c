/*
 * Wraps image lists and the header, list view, progress, tab and tool tip controls. Most methods
 * pack their arguments into a window message and convert the reply, so the state lives in the
 * control and a failure comes back as the control's own code. Const methods send through
 * ::SendMessageW on m_hWnd because the SendMessage member is not const. The tool tip is the
 * exception: its tools, delays and shown text are kept in the object and no message is sent for
 * them.
 */
#include "mfc/CommonControls.h"

#include <vector>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMFCListCtrl, CListCtrl)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

// A negative index survives the cast: -1 sign-extends to all ones, which reads as -1 again when
// narrowed to int.
WPARAM asIndex(int index) {
  return static_cast<WPARAM>(index);
}

}  // namespace

bool CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
  // The list held so far is destroyed first, so calling Create twice does not leak it; handles
  // taken from it before are dead afterwards.
  DeleteImageList();
  m_hImageList = ImageList_Create(width, height, flags, initial, grow);
  return m_hImageList != nullptr;
}

bool CImageList::DeleteImageList() {
  if (!m_hImageList)
    return false;
  ImageList_Destroy(m_hImageList);
  // Clearing the handle makes a second call return false instead of destroying the list twice.
  m_hImageList = nullptr;
  return true;
}

int CImageList::Add(HICON icon) {
  // Index -1 makes the call append the icon rather than replace an image; the reply is the new
  // index, or -1 on failure.
  return ImageList_ReplaceIcon(m_hImageList, -1, icon);
}

int CImageList::Add(CBitmap* bitmap, COLORREF) {
  // A null bitmap gives -1, the same value a failed ImageList_Add gives, so callers need one test.
  return bitmap ? ImageList_Add(m_hImageList, *bitmap, nullptr) : -1;
}

int CImageList::GetImageCount() const {
  return ImageList_GetImageCount(m_hImageList);
}

int CHeaderCtrl::GetItemCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}

bool CHeaderCtrl::GetItem(int index, HDITEMW* item) const {
  return ::SendMessageW(m_hWnd, HDM_GETITEMW, asIndex(index), reinterpret_cast<LPARAM>(item)) != 0;
}

bool CHeaderCtrl::SetItem(int index, HDITEMW* item) {
  return SendMessage(HDM_SETITEMW, asIndex(index), reinterpret_cast<LPARAM>(item)) != 0;
}

bool CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTVIEWW, L"", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int index, const wchar_t* heading, int format, int width, int subItem) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.fmt = format;
  column.pszText = const_cast<LPWSTR>(heading ? heading : L"");
  // The control reads just the fields named in the mask. A negative width or subitem therefore
  // stays out of it and leaves the choice to the control, while 0 is a real value and is sent.
  if (width >= 0) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem >= 0) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, asIndex(index), reinterpret_cast<LPARAM>(&column)));
}

bool CListCtrl::DeleteColumn(int index) {
  return SendMessage(LVM_DELETECOLUMN, asIndex(index)) != 0;
}

bool CListCtrl::SetColumnWidth(int index, int width) {
  // Just the low 16 bits of the width travel: 100 goes as 100, and -1 goes as 0xFFFF.
  return SendMessage(LVM_SETCOLUMNWIDTH, asIndex(index), MAKELPARAM(width, 0)) != 0;
}

int CListCtrl::GetColumnWidth(int index) const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, asIndex(index), 0));
}

bool CListCtrl::SetColumn(int index, const LVCOLUMNW* column) {
  return SendMessage(LVM_SETCOLUMNW, asIndex(index), reinterpret_cast<LPARAM>(column)) != 0;
}

// Gives the list's own wrapper of its header window, so the caller must not delete it. The wrapper
// is attached without subclassing and sees no messages.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header)
    return nullptr;
  // The wrapper is attached again only when the header handle has changed; it lets go of the old
  // handle first because one object holds one window.
  if (m_header.m_hWnd != header) {
    m_header.Detach();
    m_header.Attach(header);
  }
  return &m_header;
}

int CListCtrl::InsertItem(int index, const wchar_t* text, int image) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  // LVIF_TEXT promises the control a readable string, so null text is sent as an empty one.
  item.pszText = const_cast<LPWSTR>(text ? text : L"");
  item.iImage = image;
  return InsertItem(&item);
}

// Use the returned index, not the one asked for: a list with a sort style may place the row
// elsewhere. It is -1 on failure.
int CListCtrl::InsertItem(const LVITEMW* item) {
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

bool CListCtrl::SetItem(const LVITEMW* item) {
  return SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

bool CListCtrl::GetItem(LVITEMW* item) const {
  return ::SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

// This message takes the row from wParam and just the subitem and text from the structure, which
// is why neither a mask nor iItem is filled in.
bool CListCtrl::SetItemText(int index, int subItem, const wchar_t* text) {
  LVITEMW item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPWSTR>(text ? text : L"");
  return SendMessage(LVM_SETITEMTEXTW, asIndex(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

std::wstring CListCtrl::GetItemText(int index, int subItem) const {
  // The buffer limits the result to 4095 characters and the terminator; longer text is cut. It
  // starts zeroed, so a request that writes nothing yields an empty string.
  std::vector<wchar_t> buffer(4096, L'\0');
  LVITEMW item{};
  item.iSubItem = subItem;
  item.pszText = buffer.data();
  item.cchTextMax = static_cast<int>(buffer.size());
  ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, asIndex(index), reinterpret_cast<LPARAM>(&item));
  return buffer.data();
}

bool CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // 0 means either that the item could not be read or that 0 was stored; callers that must tell
  // them apart should check the index first.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// The mask says which bits change and state gives their new values: state 0 with mask
// LVIS_SELECTED deselects the row and leaves its focus alone.
bool CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  return SendMessage(LVM_SETITEMSTATE, asIndex(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, asIndex(index), mask));
}

bool CListCtrl::GetCheck(int index) const {
  // The state image index sits in bits 12 to 15. A checked row has 0x2000, which shifts down to 2;
  // an unchecked one has 0x1000, giving 1; a row without a check box gives 0.
  return (GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2;
}

bool CListCtrl::SetCheck(int index, bool checked) {
  // The reverse of GetCheck: image 2 becomes 0x2000 and image 1 becomes 0x1000. The mask keeps
  // selection and focus as they are.
  return SetItemState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetItemCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

bool CListCtrl::SetItemCount(int count) {
  return SendMessage(LVM_SETITEMCOUNT, asIndex(count)) != 0;
}

bool CListCtrl::DeleteItem(int index) {
  return SendMessage(LVM_DELETEITEM, asIndex(index)) != 0;
}

bool CListCtrl::DeleteAllItems() {
  return SendMessage(LVM_DELETEALLITEMS) != 0;
}

UINT CListCtrl::GetSelectedCount() const {
  return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0));
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, asIndex(start), static_cast<LPARAM>(flags)));
}

// A position is the selected row's index plus one, so that null ends.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  // Searching after -1 includes row 0. With nothing selected the reply is -1, which turns into the
  // null position.
  int first = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

// Returns the row the position names and moves the position to the next selected row. With rows 2
// and 5 selected, the position runs 3, 6, null while the calls return 2 and 5. Stop at null: a
// call with it returns -1 and starts over from the first selected row. Positions are row numbers,
// so deleting rows during the walk shifts what they name.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  int current = static_cast<int>(reinterpret_cast<intptr_t>(position)) - 1;
  int next = GetNextItem(current, LVNI_SELECTED);
  position = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return current;
}

bool CListCtrl::EnsureVisible(int index, bool partialOk) {
  return SendMessage(LVM_ENSUREVISIBLE, asIndex(index), partialOk) != 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  // The zero wParam means no mask, so the given style replaces the whole set; to add one bit,
  // combine it with GetExtendedStyle first. The reply is the previous set.
  return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}

DWORD CListCtrl::GetExtendedStyle() const {
  return static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

// A null list takes away the images of that kind. The reply is the handle that was set before.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int kind) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, asIndex(kind), reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
}

bool CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
  if (!rect)
    return false;
  // The message reads the wanted part of the row from left before it writes the rectangle there,
  // so this must come before the send.
  rect->left = static_cast<LONG>(code);
  return ::SendMessageW(m_hWnd, LVM_GETITEMRECT, asIndex(index), reinterpret_cast<LPARAM>(rect)) != 0;
}

bool CListCtrl::GetSubItemRect(int index, int subItem, int code, RECT& rect) const {
  // The rectangle carries the question as well as the answer: the one-based subitem goes in top
  // and the wanted part in left, and the control then overwrites both.
  rect.top = subItem;
  rect.left = code;
  return ::SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, asIndex(index), reinterpret_cast<LPARAM>(&rect)) != 0;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  int item = static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The flags are handed over on a miss too, when the item is -1; they tell where the point fell.
  if (flags)
    *flags = info.flags;
  return item;
}

int CListCtrl::EnableGroupView(bool enable) {
  return static_cast<int>(SendMessage(LVM_ENABLEGROUPVIEW, enable));
}

int CListCtrl::InsertGroup(int index, LVGROUP* group) {
  return static_cast<int>(SendMessage(LVM_INSERTGROUP, asIndex(index), reinterpret_cast<LPARAM>(group)));
}

bool CListCtrl::HasGroup(int id) const {
  return ::SendMessageW(m_hWnd, LVM_HASGROUP, asIndex(id), 0) != 0;
}

// Takes just the owner-draw request and hands it to DrawItem. Returning true keeps the parent from
// drawing the row as well; the base class decides about other notifications.
bool CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM)
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  return true;
}

// Shows the sort arrow and records column and direction, even when there is no header yet. It does
// not reorder the rows; that is left to the caller.
void CMFCListCtrl::SetSortColumn(int column, bool ascending) {
  m_sortColumn = column;
  m_ascending = ascending;
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!header)
    return;
  // Each column is visited, not just the new one, so that the old arrow goes: moving from column 0
  // to 2 clears 0 and marks 2. A column of -1 matches none and clears them all.
  for (int i = 0; i < header->GetItemCount(); ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // The current format is read first because the write replaces all of it; without this the
    // column would lose its alignment.
    header->GetItem(i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column)
      item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    header->SetItem(i, &item);
  }
}

bool CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(PROGRESS_CLASSW, L"", style, rect, parent, id);
}

void CProgressCtrl::SetRange(short lower, short upper) {
  // Both bounds share one parameter at 16 bits each, so a bound such as 100000 needs SetRange32.
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  // Both bounds come back through the structure, since the reply itself carries just one; they
  // read 0 if nothing is filled in.
  PBRANGE range{};
  ::SendMessageW(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}

int CProgressCtrl::SetPos(int position) {
  // The reply is the position before the change, not the new one.
  return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::GetPos() const {
  return static_cast<int>(::SendMessageW(m_hWnd, PBM_GETPOS, 0, 0));
}

int CTabCtrl::InsertItem(int index, const wchar_t* text) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(text ? text : L"");
  return static_cast<int>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CTabCtrl::GetItemCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
}

int CTabCtrl::GetCurSel() const {
  return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0));
}

int CTabCtrl::SetCurSel(int index) {
  // Replies with the tab selected before, or -1 if there was none.
  return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
}

bool CTabCtrl::GetItemRect(int index, RECT* rect) const {
  return ::SendMessageW(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)) != 0;
}

bool CTabCtrl::DeleteAllItems() {
  return SendMessage(TCM_DELETEALLITEMS) != 0;
}

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

bool CToolTipCtrl::Create(CWnd* owner, DWORD style) {
  // WS_POPUP is added to whatever style is given, so the tip is a top-level window with an owner
  // rather than a child, and needs no control id.
  return CreateEx(0, L"tooltips_class32", L"", WS_POPUP | style, RECT{0, 0, 0, 0}, owner, 0);
}

bool CToolTipCtrl::AddTool(CWnd* tool, const wchar_t* text) {
  if (!tool || !tool->m_hWnd)
    return false;
  // The handle is taken now, so a tool must have its window before it is added; one recreated
  // later must be added again.
  m_tools.emplace_back(tool->m_hWnd, text ? text : L"");
  return true;
}

std::wstring CToolTipCtrl::toolText(const CWnd* tool) const {
  for (const auto& [window, text] : m_tools)
    if (tool && window == tool->m_hWnd)
      return text;
  return std::wstring();
}

// Works out the text for the window under the mouse. Messages other than mouse moves, and all
// messages while inactive, leave the shown text as it was.
void CToolTipCtrl::RelayEvent(const MSG* message) {
  if (!message || !m_active || message->message != WM_MOUSEMOVE)
    return;
  // Cleared before the search, so moving onto a window that is no tool leaves no text showing.
  m_shown.clear();
  for (const auto& [window, text] : m_tools)
    if (window == message->hwnd)
      m_shown = text;
}

void CToolTipCtrl::SetDelayTime(DWORD which, int milliseconds) {
  m_delays[which] = milliseconds;
}

int CToolTipCtrl::delayTime(DWORD which) const {
  auto found = m_delays.find(which);
  // A delay that was never set reads as 0, not as a system default.
  return found == m_delays.end() ? 0 : found->second;
}
