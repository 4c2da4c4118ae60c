// The "SysListView32" class in report view and its "SysHeader32" header
// (win/CommonControls.h). State changes are made under the window table's
// lock; the notifications they cause go to the parent afterwards.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "ControlProcedures.h"
#include "win/CommonControls.h"

namespace qvwin {

namespace {

using ListRow = ControlState::ListRow;

// A state change to report: the row and its old and new state.
struct StateChange {
  int row;
  UINT oldState;
  UINT newState;
  // Copied from the row when the change is recorded, because the notification goes out later, when
  // the row may have moved or gone.
  LPARAM data;
};

// In such a list `rows` holds states but the texts belong to the parent. Rows then come from
// LVM_SETITEMCOUNT, and LVM_INSERTITEMW is refused.
bool ownerData(const WindowEntry& entry) { return (entry.style & LVS_OWNERDATA) != 0; }

bool inRange(const ControlState& control, int row) {
  return row >= 0 && static_cast<size_t>(row) < control.rows.size();
}

// A row's `texts` may be shorter than the list has columns, since setCellText grows it on demand.
// A missing cell reads as empty, so callers needn't check the column.
std::wstring cellText(const ListRow& row, int column) {
  return column >= 0 && static_cast<size_t>(column) < row.texts.size() ? row.texts[column] : std::wstring();
}

// Grows the row up to the column: setting column 3 of a row with one text gives four strings, of
// which 1 and 2 are empty. A negative column is ignored and a null text stores an empty one.
void setCellText(ListRow& row, int column, LPCWSTR text) {
  if (column < 0)
    return;
  if (row.texts.size() <= static_cast<size_t>(column))
    row.texts.resize(column + 1);
  row.texts[column] = text ? text : L"";
}

// A new row's check state image when the list shows check boxes.
UINT withCheckImage(const ControlState& control, UINT state) {
  // Image 1 is the unchecked box and image 2 the checked one. A row that already has a state image
  // keeps it, so a row inserted as checked stays checked.
  if ((control.extendedStyle & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK))
    state |= INDEXTOSTATEIMAGEMASK(1);
  return state;
}

// Sets the masked bits of the row's state and records the change.
void changeState(ControlState& control, int row, UINT state, UINT mask, std::vector<StateChange>& changes) {
  // `row` must be in range; the callers check it. Bits outside the mask survive: a selected and
  // focused row with state 0 and mask LVIS_SELECTED ends up focused.
  ListRow& target = control.rows[row];
  UINT old = target.state;
  target.state = (old & ~mask) | (state & mask);
  // A call that alters nothing records nothing, so the parent isn't notified when, say, a selected
  // row is selected again.
  if (target.state != old)
    changes.push_back({row, old, target.state, target.data});
}

// Passing -1 matches no row and so clears the whole selection. The mask covers selection and focus
// alone, which leaves the check boxes as they are.
void selectOnly(ControlState& control, int row, std::vector<StateChange>& changes) {
  for (int i = 0; i < static_cast<int>(control.rows.size()); ++i)
    changeState(control, i, i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED, changes);
}

// Adds up the widths of the columns before this one: with widths 100, 50 and 80, column 2 starts
// at 150. A column past the end gives the full width, 230, which rowsWidth relies on.
int columnLeft(const ControlState& control, int column) {
  int left = 0;
  for (int i = 0; i < column && static_cast<size_t>(i) < control.columns.size(); ++i)
    left += control.columns[i].width;
  return left;
}

int rowsWidth(const ControlState& control) {
  return columnLeft(control, static_cast<int>(control.columns.size()));
}

// Rows are stacked below the header at a fixed height, with no scroll offset. A column that
// doesn't exist gets zero width at the right edge; the row isn't checked here.
RECT cellRect(const ControlState& control, int row, int column) {
  int top = kListHeaderHeight + row * kListRowHeight;
  int left = columnLeft(control, column);
  int width = static_cast<size_t>(column) < control.columns.size() ? control.columns[column].width : 0;
  return RECT{left, top, left + width, top + kListRowHeight};
}

RECT rowRect(const ControlState& control, int row) {
  int top = kListHeaderHeight + row * kListRowHeight;
  return RECT{0, top, rowsWidth(control), top + kListRowHeight};
}

// Sets the answer to a miss first, so each early return leaves item -1 and LVHT_NOWHERE in the
// record. `pt` is the input and isn't changed.
void hitTest(const ControlState& control, LVHITTESTINFO& info) {
  info.iItem = -1;
  info.iSubItem = 0;
  info.flags = LVHT_NOWHERE;
  // Must come before the division, which rounds toward zero: a point just above the first row
  // would otherwise count as row 0.
  if (info.pt.y < kListHeaderHeight)
    return;
  int row = (info.pt.y - kListHeaderHeight) / kListRowHeight;
  // The space to the right of the last column belongs to no row, so a click there is a miss, as is
  // one below the last row.
  if (!inRange(control, row) || info.pt.x < 0 || info.pt.x >= rowsWidth(control))
    return;
  info.iItem = row;
  for (int column = 0; column < static_cast<int>(control.columns.size()); ++column) {
    RECT cell = cellRect(control, row, column);
    if (info.pt.x >= cell.left && info.pt.x < cell.right)
      info.iSubItem = column;
  }
  // The check box takes the first kListCheckWidth pixels of column 0, over the full row height,
  // and only while the list shows check boxes. leftButtonDown uses this flag to choose between
  // toggling and selecting.
  bool onCheck = (control.extendedStyle & LVS_EX_CHECKBOXES) && info.iSubItem == 0 && info.pt.x < kListCheckWidth;
  info.flags = onCheck ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
}

// Cuts the text to fit and terminates it: "Hello" in a buffer of 4 becomes "Hel". Without a buffer
// or room nothing is written.
void copyText(const std::wstring& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0)
    return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
}

// `header` has to be the first member of the larger record, because the parent casts lParam back
// to that record. Call this outside withControl: the parent's handler may send messages to the
// list, which need the window table again.
LRESULT sendNotify(HWND list, NMHDR& header, UINT code) {
  header.hwndFrom = list;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  header.code = code;
  HWND parent = GetParent(list);
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// Sends one LVN_ITEMCHANGED per recorded change, in the order they were made. Both states are the
// complete ones, so the parent compares them to find the bits that changed.
void notifyChanges(HWND list, const std::vector<StateChange>& changes) {
  for (const StateChange& change : changes) {
    NMLISTVIEW info{};
    info.iItem = change.row;
    info.uNewState = change.newState;
    info.uOldState = change.oldState;
    info.uChanged = LVIF_STATE;
    info.lParam = change.data;
    sendNotify(list, info.hdr, LVN_ITEMCHANGED);
  }
}

// An owner-data list asks its parent for the text of a cell.
std::wstring ownerText(HWND list, int row, int column) {
  // Starts empty, so a parent that doesn't answer yields an empty text.
  wchar_t buffer[1024] = L"";
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  info.item.pszText = buffer;
  info.item.cchTextMax = 1024;
  sendNotify(list, info.hdr, LVN_GETDISPINFOW);
  // Read through `pszText` and not from `buffer`, because the parent may answer by pointing it at
  // a string of its own. The text is copied before that pointer can go stale.
  return info.item.pszText ? std::wstring(info.item.pszText) : std::wstring();
}

std::wstring textOf(HWND list, int row, int column) {
  // Decides under the lock which kind of list this is, but asks the parent after withControl has
  // returned. An ordinary list's text is copied out, so the caller holds no reference into the
  // rows.
  bool asked = false;
  std::wstring text = withControl(list, std::wstring(), [&](ControlState& control, WindowEntry& entry) {
    asked = ownerData(entry);
    return inRange(control, row) ? cellText(control.rows[row], column) : std::wstring();
  });
  return asked ? ownerText(list, row, column) : text;
}

// Creates a whole row, so a sub-item is refused; the other cells are filled later through setItem
// or LVM_SETITEMTEXTW.
LRESULT insertItem(ControlState& control, const LVITEMW* item) {
  if (!item || item->iSubItem != 0)
    return -1;
  // An index beyond the end appends and a negative one inserts at the top: with 3 rows, 99 becomes
  // 3. The caller learns the real place from the result.
  int at = std::clamp(item->iItem, 0, static_cast<int>(control.rows.size()));
  ListRow row;
  if (item->mask & LVIF_TEXT)
    setCellText(row, 0, item->pszText);
  if (item->mask & LVIF_IMAGE)
    row.image = item->iImage;
  if (item->mask & LVIF_PARAM)
    row.data = item->lParam;
  if (item->mask & LVIF_STATE)
    row.state = item->state & item->stateMask;
  if (item->mask & LVIF_GROUPID)
    row.group = item->iGroupId;
  // Runs after the state from the item was taken over, so that a check image given by the caller
  // wins over the default one. The new row's state isn't recorded as a change.
  row.state = withCheckImage(control, row.state);
  control.rows.insert(control.rows.begin() + at, row);
  return at;
}

LRESULT setItem(ControlState& control, const LVITEMW* item, std::vector<StateChange>& changes) {
  if (!item || !inRange(control, item->iItem))
    return FALSE;
  ListRow& row = control.rows[item->iItem];
  if (item->mask & LVIF_TEXT)
    setCellText(row, item->iSubItem, item->pszText);
  // Text belongs to a cell, but image, data, group and state belong to the row. For a sub-item
  // those mask bits are ignored and the call still succeeds.
  if (item->iSubItem != 0)
    return TRUE;
  if (item->mask & LVIF_IMAGE)
    row.image = item->iImage;
  if (item->mask & LVIF_PARAM)
    row.data = item->lParam;
  if (item->mask & LVIF_GROUPID)
    row.group = item->iGroupId;
  if (item->mask & LVIF_STATE)
    changeState(control, item->iItem, item->state, item->stateMask, changes);
  return TRUE;
}

// The mask chooses which fields are filled; the others keep what the caller had in them. For text
// the caller supplies the buffer and its size, and `stateMask` limits the state bits returned.
LRESULT getItem(ControlState& control, LVITEMW* item) {
  if (!item || !inRange(control, item->iItem))
    return FALSE;
  const ListRow& row = control.rows[item->iItem];
  if (item->mask & LVIF_TEXT)
    copyText(cellText(row, item->iSubItem), item->pszText, item->cchTextMax);
  if (item->mask & LVIF_IMAGE)
    item->iImage = row.image;
  if (item->mask & LVIF_PARAM)
    item->lParam = row.data;
  if (item->mask & LVIF_STATE)
    item->state = row.state & item->stateMask;
  if (item->mask & LVIF_GROUPID)
    item->iGroupId = row.group;
  return TRUE;
}

LRESULT setItemState(ControlState& control, WindowEntry& entry, int index, const LVITEMW* item,
                     std::vector<StateChange>& changes) {
  if (!item)
    return FALSE;
  // Index -1 addresses all rows, and succeeds on an empty list too.
  if (index == -1) {
    for (int i = 0; i < static_cast<int>(control.rows.size()); ++i)
      changeState(control, i, item->state, item->stateMask, changes);
    return TRUE;
  }
  if (!inRange(control, index))
    return FALSE;
  // Applies when the call really sets the selected bit; clearing it or changing other bits leaves
  // the other rows alone. They are deselected first, so the parent hears of the old row's loss
  // before the new row's gain.
  if ((entry.style & LVS_SINGLESEL) && (item->stateMask & item->state & LVIS_SELECTED))
    for (int i = 0; i < static_cast<int>(control.rows.size()); ++i)
      if (i != index)
        changeState(control, i, 0, LVIS_SELECTED, changes);
  changeState(control, index, item->state, item->stateMask, changes);
  return TRUE;
}

// The search begins after `start`, so -1 includes the first row. With rows 1 and 4 selected,
// LVNI_SELECTED gives 1 from -1, 4 from 1 and -1 from 4, which lets a caller loop on the last
// answer. Flags given together must all match.
LRESULT nextItem(const ControlState& control, int start, UINT flags) {
  for (int i = start + 1; i < static_cast<int>(control.rows.size()); ++i) {
    UINT state = control.rows[i].state;
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED))
      continue;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED))
      continue;
    return i;
  }
  return -1;
}

LRESULT insertColumn(ControlState& control, int index, const LVCOLUMNW* column) {
  if (!column)
    return -1;
  // Clamped like a row index: too large appends, negative goes first.
  int at = std::clamp(index, 0, static_cast<int>(control.columns.size()));
  ControlState::ListColumn added{(column->mask & LVCF_TEXT) && column->pszText ? column->pszText : L"",
                                 (column->mask & LVCF_WIDTH) ? column->cx : 0,
                                 (column->mask & LVCF_FMT) ? column->fmt : LVCFMT_LEFT};
  control.columns.insert(control.columns.begin() + at, added);
  // Keeps the cells under their columns: a row with texts a, b becomes a, empty, b when a column
  // is added at 1. A row that ends before the new column needs no change, because cellText reads a
  // missing cell as empty.
  for (ListRow& row : control.rows)
    if (row.texts.size() > static_cast<size_t>(at))
      row.texts.insert(row.texts.begin() + at, std::wstring());
  return at;
}

// Serves LVM_GETCOLUMNW and LVM_SETCOLUMNW; `set` gives the direction of the copy. In both
// directions the mask names the fields, and fields left out stay untouched.
LRESULT columnInfo(ControlState& control, int index, LVCOLUMNW* column, bool set) {
  if (!column || index < 0 || static_cast<size_t>(index) >= control.columns.size())
    return FALSE;
  ControlState::ListColumn& target = control.columns[index];
  if (set) {
    if (column->mask & LVCF_TEXT)
      target.text = column->pszText ? column->pszText : L"";
    if (column->mask & LVCF_WIDTH)
      target.width = column->cx;
    if (column->mask & LVCF_FMT)
      target.format = column->fmt;
  } else {
    if (column->mask & LVCF_TEXT)
      copyText(target.text, column->pszText, column->cchTextMax);
    if (column->mask & LVCF_WIDTH)
      column->cx = target.width;
    if (column->mask & LVCF_FMT)
      column->fmt = target.format;
  }
  return TRUE;
}

LRESULT subItemRect(const ControlState& control, int row, RECT* rect) {
  if (!rect || !inRange(control, row))
    return FALSE;
  // The rectangle is a parameter in both directions: `top` carries the column and `left` the LVIR_
  // code. Both have to be read before the result overwrites them.
  int column = rect->top;
  // Column 0 is accepted even in a list without columns, where cellRect gives it zero width. For
  // column 0 LVIR_BOUNDS means the whole row, so a caller that wants the cell alone must pass
  // another code.
  if (column < 0 || static_cast<size_t>(column) >= std::max<size_t>(control.columns.size(), 1))
    return FALSE;
  *rect = column == 0 && rect->left == LVIR_BOUNDS ? rowRect(control, row) : cellRect(control, row, column);
  return TRUE;
}

// What a message does to the list's state; the changes and whether the
// list needs painting afterwards come back.
LRESULT listMessage(ControlState& control, WindowEntry& entry, UINT message, WPARAM wParam, LPARAM lParam,
                    std::vector<StateChange>& changes) {
  // Runs under the window table's lock, so nothing here notifies the parent: state changes go into
  // `changes`, and listViewProcedure sends them afterwards.
  switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(control.rows.size());
    // For owner data this is what creates or drops rows. An ordinary list ignores the count and
    // still answers TRUE, as its rows come from insertions.
    case LVM_SETITEMCOUNT:
      if (ownerData(entry))
        control.rows.resize(wParam);
      return TRUE;
    case LVM_INSERTITEMW: return ownerData(entry) ? -1 : insertItem(control, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW: return setItem(control, reinterpret_cast<LVITEMW*>(lParam), changes);
    case LVM_GETITEMW: return getItem(control, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !inRange(control, static_cast<int>(wParam)))
        return FALSE;
      setCellText(control.rows[wParam], item->iSubItem, item->pszText);
      return TRUE;
    }
    // An owner-data list with a non-null item is answered in listViewProcedure before this point,
    // since asking the parent can't happen under the lock.
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !inRange(control, static_cast<int>(wParam)))
        return 0;
      std::wstring text = cellText(control.rows[wParam], item->iSubItem);
      copyText(text, item->pszText, item->cchTextMax);
      // The number of characters that fit, without the terminator: a text of 10 with room for 5
      // answers 4. The inner max keeps a size of 0 from turning into a huge unsigned number.
      return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(std::max(item->cchTextMax - 1, 0))));
    }
    case LVM_SETITEMSTATE:
      return setItemState(control, entry, static_cast<int>(wParam), reinterpret_cast<LVITEMW*>(lParam), changes);
    case LVM_GETITEMSTATE:
      return inRange(control, static_cast<int>(wParam)) ? control.rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_DELETEITEM:
      if (!inRange(control, static_cast<int>(wParam)))
        return FALSE;
      control.rows.erase(control.rows.begin() + static_cast<long>(wParam));
      return TRUE;
    case LVM_DELETEALLITEMS: control.rows.clear(); return TRUE;
    case LVM_GETNEXTITEM: return nextItem(control, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(control.rows.begin(), control.rows.end(),
                           [](const ListRow& row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_INSERTCOLUMNW:
      return insertColumn(control, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNW:
      return columnInfo(control, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam), false);
    case LVM_SETCOLUMNW:
      return columnInfo(control, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam), true);
    case LVM_DELETECOLUMN:
      // wParam is unsigned, so an index of -1 is a huge number and fails this test too.
      if (wParam >= control.columns.size())
        return FALSE;
      control.columns.erase(control.columns.begin() + static_cast<long>(wParam));
      // The counterpart of insertColumn: the cell goes with its column, or the later texts would
      // show one column too far right. Shorter rows have no cell to remove.
      for (ListRow& row : control.rows)
        if (row.texts.size() > wParam)
          row.texts.erase(row.texts.begin() + static_cast<long>(wParam));
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return wParam < control.columns.size() ? control.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= control.columns.size())
        return FALSE;
      control.columns[wParam].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      return TRUE;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(control.header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = control.extendedStyle;
      // A mask of 0 means that all bits are replaced. Otherwise bits outside the mask stay: with
      // old style 0x20, mask 4 and value 4 the result is 0x24.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      control.extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      // Rows inserted before the check boxes were turned on have no state image yet and get the
      // unchecked one here. Rows that have an image keep it.
      if (control.extendedStyle & LVS_EX_CHECKBOXES)
        for (ListRow& row : control.rows)
          row.state = withCheckImage(control, row.state);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return control.extendedStyle;
    case LVM_SETIMAGELIST: {
      // LVSIL_STATE is the highest index the array is used with, so this test is its bounds check.
      if (wParam > LVSIL_STATE)
        return 0;
      // The old list is handed back and not destroyed here, which leaves its lifetime to the
      // caller.
      void* old = control.imageLists[wParam];
      control.imageLists[wParam] = reinterpret_cast<void*>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(control.imageLists[wParam]) : 0;
    case LVM_GETITEMRECT: {
      // `left` carries the LVIR_ code on the way in and is overwritten by the answer. LVIR_LABEL
      // gives the first cell; any other code gives the whole row.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !inRange(control, static_cast<int>(wParam)))
        return FALSE;
      *rect = rect->left == LVIR_LABEL ? cellRect(control, static_cast<int>(wParam), 0)
                                       : rowRect(control, static_cast<int>(wParam));
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: return subItemRect(control, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
    // The point comes in through the record and the row, column and flags go back in it; the row
    // is also the result, -1 for a miss.
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info)
        return -1;
      hitTest(control, *info);
      return info->iItem;
    }
    // Nothing scrolls in this list, so there is no state to change. The repaint for
    // LVM_REDRAWITEMS comes from listViewProcedure, because changesLook doesn't list the message.
    case LVM_ENSUREVISIBLE:
    case LVM_REDRAWITEMS: return TRUE;
    case LVM_ENABLEGROUPVIEW: {
      bool old = control.groupView;
      control.groupView = wParam != 0;
      // Tells whether the mode changed: 1 for a real switch, 0 when the view was already as asked.
      return old == control.groupView ? 0 : 1;
    }
    case LVM_ISGROUPVIEWENABLED: return control.groupView;
    case LVM_INSERTGROUP: {
      auto* group = reinterpret_cast<LVGROUP*>(lParam);
      // A group needs an id that isn't in use; a second one with the same id is refused and the
      // first keeps its header.
      if (!group || !(group->mask & LVGF_GROUPID) || control.groups.count(group->iGroupId))
        return -1;
      control.groups[group->iGroupId] = (group->mask & LVGF_HEADER) && group->pszHeader ? group->pszHeader : L"";
      // The count less one: the third group added answers 2.
      return static_cast<LRESULT>(control.groups.size() - 1);
    }
    case LVM_HASGROUP: return control.groups.count(static_cast<int>(wParam)) != 0;
    case LVM_GETGROUPCOUNT: return static_cast<LRESULT>(control.groups.size());
    default: return 0;
  }
}

// Covers the 0x100 message numbers from LVM_FIRST. One in this range without a case in listMessage
// answers 0 and isn't passed to DefWindowProcW.
bool isListMessage(UINT message) { return message >= LVM_FIRST && message < LVM_FIRST + 0x100; }

// Names the messages that don't cause a repaint; any other list message does. LVM_GETITEMRECT and
// LVM_GETSUBITEMRECT must stay here, because paint sends them itself: if they invalidated the
// list, each painting would request the next one.
bool changesLook(UINT message) {
  return message != LVM_GETITEMCOUNT && message != LVM_GETITEMW && message != LVM_GETITEMTEXTW &&
         message != LVM_GETITEMSTATE && message != LVM_GETNEXTITEM && message != LVM_GETSELECTEDCOUNT &&
         message != LVM_GETCOLUMNW && message != LVM_GETCOLUMNWIDTH && message != LVM_GETHEADER &&
         message != LVM_GETEXTENDEDLISTVIEWSTYLE && message != LVM_GETIMAGELIST && message != LVM_GETITEMRECT &&
         message != LVM_GETSUBITEMRECT && message != LVM_HITTEST && message != LVM_SUBITEMHITTEST;
}

// An activation notification (a click, a double click) about the row hit.
void notifyActivate(HWND list, const LVHITTESTINFO& hit, UINT code, UINT keys) {
  // Also sent for a click that hits no row, with `iItem` -1, so the parent has to check the index
  // before using it.
  NMITEMACTIVATE click{};
  click.iItem = hit.iItem;
  click.iSubItem = hit.iSubItem;
  click.ptAction = hit.pt;
  click.uKeyFlags = keys;
  sendNotify(list, click.hdr, code);
}

// A left click: the check box toggles, else the selection follows (a
// control-click toggles the row and keeps the others); then NM_CLICK.
void leftButtonDown(HWND list, WPARAM keys, LPARAM point) {
  // Taken before the lock, because a change of focus sends messages to the windows concerned.
  SetFocus(list);
  // Lives outside the lambda because the hit is needed again for NM_CLICK, after the lock is
  // released.
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  std::vector<StateChange> changes;
  withControl(list, 0, [&](ControlState& control, WindowEntry&) {
    hitTest(control, hit);
    if (hit.iItem < 0) {
      // A plain click on empty space clears the selection; with the control key held it leaves the
      // selection as it is.
      if (!(keys & MK_CONTROL))
        selectOnly(control, -1, changes);
    } else if (hit.flags & LVHT_ONITEMSTATEICON) {
      // Toggles between images 2 and 1. The mask covers the image bits alone, so clicking a check
      // box doesn't select the row.
      UINT checked = (control.rows[hit.iItem].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
      changeState(control, hit.iItem, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK, changes);
    } else if (keys & MK_CONTROL) {
      // A selected row loses both selection and focus; an unselected one gains both. Rows other
      // than the one hit aren't touched.
      UINT selected = control.rows[hit.iItem].state & LVIS_SELECTED;
      changeState(control, hit.iItem, selected ? 0 : LVIS_SELECTED | LVIS_FOCUSED,
                  LVIS_SELECTED | LVIS_FOCUSED, changes);
    } else {
      selectOnly(control, hit.iItem, changes);
    }
    return 0;
  });
  // The parent hears of the state changes before NM_CLICK, so its click handler already sees the
  // new selection.
  notifyChanges(list, changes);
  InvalidateRect(list, nullptr, TRUE);
  notifyActivate(list, hit, NM_CLICK, static_cast<UINT>(keys));
}

// Reports the row under the point without changing any state. The key flags are passed as 0.
void notifyAt(HWND list, LPARAM point, UINT code) {
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  withControl(list, 0, [&](ControlState& control, WindowEntry&) {
    hitTest(control, hit);
    return 0;
  });
  notifyActivate(list, hit, code, 0);
}

// A right click selects an unselected row alone, then NM_RCLICK.
void rightButtonDown(HWND list, LPARAM point) {
  SetFocus(list);
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  std::vector<StateChange> changes;
  withControl(list, 0, [&](ControlState& control, WindowEntry&) {
    hitTest(control, hit);
    // A right click on a row that is already selected keeps a multiple selection whole, so that a
    // menu can act on all of it. A click on empty space changes nothing either.
    if (hit.iItem >= 0 && !(control.rows[hit.iItem].state & LVIS_SELECTED))
      selectOnly(control, hit.iItem, changes);
    return 0;
  });
  notifyChanges(list, changes);
  // Tests the point a second time, after the parent has handled the changes, so NM_RCLICK names
  // the row that is there now.
  notifyAt(list, point, NM_RCLICK);
}

// What paint needs of a row, copied under the lock so that the parent can be called for each row
// without holding it.
struct PaintRow {
  UINT state;
  LPARAM data;
};

RECT cellBounds(HWND list, int row, int column) {
  // Packs the request as subItemRect expects it: code in `left`, column in `top`. Column 0 asks
  // for LVIR_LABEL, because LVIR_BOUNDS would give the whole row's rectangle.
  RECT rect{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// One custom-draw stage; the parent's answer.
LRESULT drawStage(HWND list, HDC dc, DWORD stage, const RECT& rect, int row, int column, const PaintRow& state) {
  // The selected bit is translated into CDIS_SELECTED and the row's data goes along, so the parent
  // can draw without asking the list. For the stage before the whole list, paint passes row 0 and
  // an empty state.
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = stage;
  draw.nmcd.hdc = dc;
  draw.nmcd.rc = rect;
  draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  draw.nmcd.uItemState = (state.state & LVIS_SELECTED) ? CDIS_SELECTED : 0;
  draw.nmcd.lItemlParam = state.data;
  draw.iSubItem = column;
  return sendNotify(list, draw.nmcd.hdr, NM_CUSTOMDRAW);
}

// Both the rectangle and the text are fetched with no lock held; for an owner-data list textOf
// sends a notification to the parent.
void drawCellText(HWND list, HDC dc, int row, int column) {
  RECT rect = cellBounds(list, row, column);
  std::wstring text = textOf(list, row, column);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

// The custom-draw stages as the parent asks for them, and the default
// drawing of what it leaves to the list: each cell's text.
void paint(HWND list) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  // From here on paint works on this copy. The row count stays fixed for the loops below even if
  // the parent changes the list while drawing.
  std::vector<PaintRow> rows;
  int columns = 1;
  withControl(list, 0, [&](ControlState& control, WindowEntry&) {
    for (const ListRow& row : control.rows)
      rows.push_back({row.state, row.data});
    // At least one column, so a list without columns still runs the cell loop once per row, for
    // column 0.
    columns = std::max<int>(static_cast<int>(control.columns.size()), 1);
    return 0;
  });
  RECT client;
  GetClientRect(list, &client);
  // An owner-drawn list has its parent draw each row whole.
  if (GetWindowLongPtrW(list, GWL_STYLE) & LVS_OWNERDRAWFIXED) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      DRAWITEMSTRUCT item{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(list)), static_cast<UINT>(row), ODA_DRAWENTIRE,
                          (rows[row].state & LVIS_SELECTED) ? static_cast<UINT>(ODS_SELECTED) : 0u, list, dc, RECT{},
                          static_cast<ULONG_PTR>(rows[row].data)};
      // `left` is the request code for LVM_GETITEMRECT, which replaces it with the row's real
      // edge.
      item.rcItem.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item.rcItem));
      if (HWND parent = GetParent(list))
        SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    // This path returns early and needs its own EndPaint, to match BeginPaint. Neither custom-draw
    // stages nor default text apply to an owner-drawn list.
    EndPaint(list, &ps);
    return;
  }
  // The answer decides how far the parent is involved: without CDRF_NOTIFYITEMDRAW no row stage is
  // sent and the list draws all the texts itself.
  LRESULT wants = drawStage(list, dc, CDDS_PREPAINT, client, 0, 0, PaintRow{0, 0});
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    LRESULT item = CDRF_DODEFAULT;
    if (wants & CDRF_NOTIFYITEMDRAW) {
      RECT bounds{LVIR_BOUNDS, 0, 0, 0};
      SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
      item = drawStage(list, dc, CDDS_ITEMPREPAINT, bounds, row, 0, rows[row]);
    }
    // The parent has drawn this row itself, so both its cell stages and its default text are left
    // out.
    if (item & CDRF_SKIPDEFAULT)
      continue;
    for (int column = 0; column < columns; ++column) {
      LRESULT cell = CDRF_DODEFAULT;
      // Cell stages are sent when the answer for this row asked for them, so a parent can choose
      // it row by row. The cell's own answer then decides about its text alone.
      if (item & CDRF_NOTIFYSUBITEMDRAW)
        cell = drawStage(list, dc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cellBounds(list, row, column), row, column,
                         rows[row]);
      if (!(cell & CDRF_SKIPDEFAULT))
        drawCellText(list, dc, row, column);
    }
  }
  EndPaint(list, &ps);
}

LRESULT headerMessage(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  // The header keeps no columns of its own: it reads and writes those of its parent list. A width
  // set through the header is thus the one cellRect uses, and the two can't disagree.
  return withControl(GetParent(header), LRESULT(0), [&](ControlState& control, WindowEntry&) -> LRESULT {
    // Answered before lParam is looked at, since the count message carries no item.
    if (message == HDM_GETITEMCOUNT)
      return static_cast<LRESULT>(control.columns.size());
    auto* item = reinterpret_cast<HDITEMW*>(lParam);
    if (!item || wParam >= control.columns.size())
      return FALSE;
    ControlState::ListColumn& column = control.columns[wParam];
    // Anything else that gets here is HDM_GETITEMW, as headerProcedure lets three messages
    // through. The mask picks the fields in both directions.
    if (message == HDM_SETITEMW) {
      if (item->mask & HDI_WIDTH)
        column.width = item->cxy;
      if (item->mask & HDI_TEXT)
        column.text = item->pszText ? item->pszText : L"";
      if (item->mask & HDI_FORMAT)
        column.format = item->fmt;
    } else {
      if (item->mask & HDI_WIDTH)
        item->cxy = column.width;
      if (item->mask & HDI_TEXT)
        copyText(column.text, item->pszText, item->cchTextMax);
      if (item->mask & HDI_FORMAT)
        item->fmt = column.format;
    }
    return TRUE;
  });
}

}  // namespace

// Queries for owner-data text go first, then the list messages, then window input and painting;
// what is left goes to DefWindowProcW. Each withControl block ends before the parent is notified.
LRESULT listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // An owner-data list asks its parent for the cell's text, as Windows does.
  if (message == LVM_GETITEMTEXTW && lParam &&
      withControl(window, false, [](ControlState&, WindowEntry& entry) { return ownerData(entry); })) {
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    // Reads the row count in a block of its own and lets go of the lock, so the parent can be
    // asked for the text below. An index outside the rows answers 0 without troubling the parent.
    const int rows = withControl(window, 0, [](ControlState& control, WindowEntry&) {
      return static_cast<int>(control.rows.size());
    });
    if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= rows)
      return 0;
    const std::wstring text = ownerText(window, static_cast<int>(wParam), item->iSubItem);
    copyText(text, item->pszText, item->cchTextMax);
    return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(std::max(item->cchTextMax - 1, 0))));
  }
  if (isListMessage(message)) {
    std::vector<StateChange> changes;
    LRESULT result = withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry& entry) {
      return listMessage(control, entry, message, wParam, lParam, changes);
    });
    // Runs after withControl has returned. `result` is already fixed by then, so what the parent
    // does in response doesn't alter the answer to this message.
    notifyChanges(window, changes);
    if (changesLook(message))
      InvalidateRect(window, nullptr, TRUE);
    return result;
  }
  switch (message) {
    case WM_CREATE: {
      // Made as a child of the list, which is how headerMessage finds its columns through
      // GetParent. The window is created first and its handle stored afterwards in a separate
      // step, for LVM_GETHEADER to return.
      HWND header = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, kListHeaderHeight, window,
                                    nullptr, nullptr, nullptr);
      withWindow(window, [header](WindowEntry& entry) { entry.control.header = header; });
      return 0;
    }
    case WM_LBUTTONDOWN: leftButtonDown(window, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK: notifyAt(window, lParam, NM_DBLCLK); return 0;
    case WM_RBUTTONDOWN: rightButtonDown(window, lParam); return 0;
    // The key is reported to the parent and goes no further: it doesn't move the selection here
    // and isn't passed to DefWindowProcW.
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.wVKey = static_cast<WORD>(wParam);
      sendNotify(window, key.hdr, LVN_KEYDOWN);
      return 0;
    }
    case WM_PAINT: paint(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Picks out the three item messages that headerMessage understands; it treats whatever isn't a
// count or a set as a get, so a new message needs its own branch there first.
LRESULT headerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == HDM_GETITEMCOUNT || message == HDM_GETITEMW || message == HDM_SETITEMW)
    return headerMessage(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace qvwin
