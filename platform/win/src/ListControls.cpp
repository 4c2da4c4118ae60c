// The "ListBox" and "ComboBox" classes: items in insertion order (no
// sorting), single or multiple selection, each item with its data. A combo
// box has one selected item or none; its window text is the selected
// item's, and with CBS_DROPDOWN the text may also be typed (the drivers set
// it and send CBN_EDITCHANGE, which leaves no item selected).
#include <algorithm>
#include <cwchar>

#include "ControlProcedures.h"

namespace qvwin {

namespace {

// Either style bit makes a list multiple. The mode decides where the selection lives: in
// `selected`, one flag per item, for a multiple list, and in `current` for a single one.
bool isMultiple(const WindowEntry& entry) { return (entry.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The cast to int comes first so that an index of -1 turns negative and is refused instead of
// passing as a huge unsigned number. An empty control refuses all indexes.
bool inRange(const ControlState& control, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<size_t>(index) < control.items.size();
}

// At `index`, or at the end for -1; the error value when beyond the end.
LRESULT insertItem(ControlState& control, WPARAM index, LPARAM text, LRESULT error) {
  int at = static_cast<int>(index);
  // -1 means append, which is how LB_ADDSTRING and CB_ADDSTRING reach this function.
  if (at == -1)
    at = static_cast<int>(control.items.size());
  // An index equal to the count is allowed and appends as well: with 3 items, 3 is accepted and 4
  // is an error.
  if (at < 0 || static_cast<size_t>(at) > control.items.size())
    return error;
  // `items`, `selected` and `itemData` are parallel vectors, so an insertion has to touch all
  // three at the same place. A null text is stored as an empty string.
  control.items.insert(control.items.begin() + at, text ? reinterpret_cast<LPCWSTR>(text) : L"");
  control.selected.insert(control.selected.begin() + at, false);
  control.itemData.insert(control.itemData.begin() + at, 0);
  // Keeps `current` on the same item: with item 2 selected, an insertion at 1 or 2 moves it to 3,
  // while one at 3 leaves it alone. With no selection `current` is -1, which is below any valid
  // `at` and so stays.
  if (control.current >= at)
    ++control.current;
  return at;
}

// Removes the item from the three parallel vectors and answers with the number of items left.
LRESULT deleteItem(ControlState& control, WPARAM index, LRESULT error) {
  if (!inRange(control, index))
    return error;
  int at = static_cast<int>(index);
  control.items.erase(control.items.begin() + at);
  control.selected.erase(control.selected.begin() + at);
  control.itemData.erase(control.itemData.begin() + at);
  // Deleting the selected item leaves no selection; deleting one before it moves the index down
  // with its item, so 3 becomes 2 when item 1 goes.
  if (control.current == at)
    control.current = -1;
  else if (control.current > at)
    --control.current;
  return static_cast<LRESULT>(control.items.size());
}

// Drops the items together with selection and caret, which would otherwise point at items that are
// gone. Tab stops, text limit and the dropped state are settings of the control and stay.
void resetContent(ControlState& control) {
  control.items.clear();
  control.selected.clear();
  control.itemData.clear();
  control.current = -1;
  control.caret = 0;
}

// The stored value may equal the error value, so a caller that keeps -1 as item data can't tell
// the two apart from the answer alone.
LRESULT itemDataOf(const ControlState& control, WPARAM index, LRESULT error) {
  return inRange(control, index) ? control.itemData[index] : error;
}

LRESULT setItemData(ControlState& control, WPARAM index, LPARAM data, LRESULT error) {
  if (!inRange(control, index))
    return error;
  control.itemData[index] = data;
  return 0;
}

// The first item at or after the one following `after` (-1: from the
// start) whose text equals the text without regard to case, wrapping round.
LRESULT findExact(const ControlState& control, WPARAM after, LPARAM text, LRESULT error) {
  if (!text || control.items.empty())
    return error;
  const size_t count = control.items.size();
  // A negative or too large `after` starts at 0. For the last item the start equals the count,
  // which the modulo below turns into 0: with 3 items and `after` 2, the order is 0, 1, 2.
  size_t start = static_cast<int>(after) < 0 || after >= count ? 0 : after + 1;
  // Runs over each item once, so the item at `after` is itself compared, but last: with 3 items
  // and `after` 0, the order is 1, 2, 0.
  for (size_t i = 0; i < count; ++i) {
    size_t at = (start + i) % count;
    if (wcscasecmp(control.items[at].c_str(), reinterpret_cast<LPCWSTR>(text)) == 0)
      return static_cast<LRESULT>(at);
  }
  return error;
}

// Copies without a size, as the message carries none: the buffer must hold the text and its
// terminator, one character more than itemTextLength reports. A null buffer gives just the length.
LRESULT itemText(const ControlState& control, WPARAM index, LPARAM buffer, LRESULT error) {
  if (!inRange(control, index))
    return error;
  const std::wstring& text = control.items[index];
  if (buffer)
    wcscpy(reinterpret_cast<wchar_t*>(buffer), text.c_str());
  return static_cast<LRESULT>(text.size());
}

LRESULT itemTextLength(const ControlState& control, WPARAM index, LRESULT error) {
  return inRange(control, index) ? static_cast<LRESULT>(control.items[index].size()) : error;
}

// Runs inside withControl, so it works directly on the control's state. Indexes arrive as WPARAM
// or LPARAM and are checked with inRange before they are used on the vectors.
LRESULT listBoxMessage(ControlState& control, WindowEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
  bool multiple = isMultiple(entry);
  switch (message) {
    case LB_ADDSTRING: return insertItem(control, static_cast<WPARAM>(-1), lParam, LB_ERR);
    case LB_INSERTSTRING: return insertItem(control, wParam, lParam, LB_ERR);
    case LB_DELETESTRING: return deleteItem(control, wParam, LB_ERR);
    case LB_RESETCONTENT: resetContent(control); return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(control.items.size());
    case LB_GETTEXT: return itemText(control, wParam, lParam, LB_ERR);
    case LB_GETTEXTLEN: return itemTextLength(control, wParam, LB_ERR);
    case LB_SETCURSEL:
      // -1 clears the selection and still answers LB_ERR, as on Windows.
      if (multiple)
        return LB_ERR;
      if (static_cast<int>(wParam) == -1)
        control.current = -1;
      if (!inRange(control, wParam))
        return LB_ERR;
      // The caret follows a single selection, so LB_GETCARETINDEX reports the item that was
      // selected last.
      control.current = control.caret = static_cast<int>(wParam);
      return control.current;
    case LB_GETCURSEL:
      // A multiple list has no current item; it answers with the caret, whether or not that item
      // is selected.
      if (multiple)
        return control.items.empty() ? LB_ERR : control.caret;
      return control.current;
    case LB_SETSEL:
      if (!multiple)
        return LB_ERR;
      // An index of -1 sets or clears all items at once and leaves the caret where it was; a
      // single index moves the caret to its item.
      if (static_cast<int>(lParam) == -1) {
        std::fill(control.selected.begin(), control.selected.end(), wParam != 0);
        return 0;
      }
      if (!inRange(control, static_cast<WPARAM>(lParam)))
        return LB_ERR;
      control.selected[static_cast<size_t>(lParam)] = wParam != 0;
      control.caret = static_cast<int>(lParam);
      return 0;
    case LB_GETSEL:
      if (!inRange(control, wParam))
        return LB_ERR;
      // A single list keeps no flags in `selected`, so its answer comes from comparing with
      // `current`.
      return multiple ? control.selected[wParam] : control.current == static_cast<int>(wParam);
    case LB_GETSELCOUNT:
      return multiple ? std::count(control.selected.begin(), control.selected.end(), true) : LB_ERR;
    case LB_GETSELITEMS: {
      if (!multiple)
        return LB_ERR;
      int written = 0;
      auto* out = reinterpret_cast<int*>(lParam);
      // wParam is the room in the caller's array, counted in ints. With items 1, 4 and 6 selected
      // and room for 2, it writes 1 and 4 and returns 2.
      for (size_t i = 0; i < control.selected.size() && written < static_cast<int>(wParam); ++i)
        if (control.selected[i])
          out[written++] = static_cast<int>(i);
      return written;
    }
    case LB_SELITEMRANGEEX: {
      if (!multiple || control.items.empty())
        return LB_ERR;
      // A range from a lower to a higher index selects; any other (one
      // item included) deselects.
      int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
      // The order of the ends is the command: 1 to 3 selects items 1, 2 and 3, 3 to 1 deselects
      // the same three, and 2 to 2 deselects item 2.
      bool select = first < last;
      // The ends are clamped to the items rather than refused: with 5 items, a range from 2 to 99
      // selects 2, 3 and 4. The empty list was turned away above, so `high` has an item to stop
      // at.
      int low = std::max(0, std::min(first, last));
      int high = std::min(static_cast<int>(control.items.size()) - 1, std::max(first, last));
      for (int i = low; i <= high; ++i)
        control.selected[static_cast<size_t>(i)] = select;
      return 0;
    }
    case LB_SETTABSTOPS: {
      const int* stops = reinterpret_cast<const int*>(lParam);
      // The stops are copied, so the caller's array need not outlive the call. A null array counts
      // as length 0 and clears them.
      control.tabStops.assign(stops, stops + (stops ? wParam : 0));
      return TRUE;
    }
    case LB_SETCARETINDEX:
      if (!inRange(control, wParam))
        return LB_ERR;
      control.caret = static_cast<int>(wParam);
      return 0;
    case LB_GETCARETINDEX: return control.caret;
    case LB_GETITEMDATA: return itemDataOf(control, wParam, LB_ERR);
    case LB_SETITEMDATA: return setItemData(control, wParam, lParam, LB_ERR);
    default: return 0;
  }
}

// Shares the item functions with the list box, but passes CB_ERR as their error value and keeps
// its selection in `current` alone.
LRESULT comboBoxMessage(ControlState& control, WindowEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return insertItem(control, static_cast<WPARAM>(-1), lParam, CB_ERR);
    case CB_INSERTSTRING: return insertItem(control, wParam, lParam, CB_ERR);
    case CB_DELETESTRING: return deleteItem(control, wParam, CB_ERR);
    case CB_RESETCONTENT: resetContent(control); return 0;
    case CB_GETCOUNT: return static_cast<LRESULT>(control.items.size());
    case CB_GETLBTEXT: return itemText(control, wParam, lParam, CB_ERR);
    case CB_GETLBTEXTLEN: return itemTextLength(control, wParam, CB_ERR);
    case CB_SETCURSEL:
      // -1 or an index beyond the items leaves no selection.
      control.current = inRange(control, wParam) ? static_cast<int>(wParam) : -1;
      // The window text follows the selection, so clearing the selection empties it too. The text
      // is set on the entry directly and no notification is sent from here.
      entry.text = control.current == -1 ? std::wstring() : control.items[control.current];
      return control.current == -1 ? CB_ERR : control.current;
    case CB_GETCURSEL: return control.current;
    case CB_GETITEMDATA: return itemDataOf(control, wParam, CB_ERR);
    case CB_SETITEMDATA: return setItemData(control, wParam, lParam, CB_ERR);
    case CB_FINDSTRINGEXACT: return findExact(control, wParam, lParam, CB_ERR);
    case CB_SHOWDROPDOWN: control.dropped = wParam != 0; return TRUE;
    case CB_GETDROPPEDSTATE: return control.dropped;
    // Zero stands for the default limit, not for a box that takes no text.
    case CB_LIMITTEXT: control.limit = wParam ? static_cast<DWORD>(wParam) : 30000; return TRUE;
    default: return 0;
  }
}

// A test on the numeric range of the message constants. A message inside the range without a case
// in listBoxMessage answers 0 and doesn't reach DefWindowProcW.
bool isListBoxMessage(UINT message) { return message >= LB_ADDSTRING && message <= LB_GETCARETINDEX; }

bool isComboBoxMessage(UINT message) { return message >= CB_LIMITTEXT && message <= CB_FINDSTRINGEXACT; }

}  // namespace

// Messages outside the list box range get default handling. The others run with the control's
// state through withControl, whose fallback result is LB_ERR.
LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!isListBoxMessage(message))
    return DefWindowProcW(window, message, wParam, lParam);
  return withControl(window, LRESULT(LB_ERR), [&](ControlState& control, WindowEntry& entry) {
    return listBoxMessage(control, entry, message, wParam, lParam);
  });
}

// Works as listBoxProcedure does, with the combo box range and CB_ERR as the fallback.
LRESULT comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!isComboBoxMessage(message))
    return DefWindowProcW(window, message, wParam, lParam);
  return withControl(window, LRESULT(CB_ERR), [&](ControlState& control, WindowEntry& entry) {
    return comboBoxMessage(control, entry, message, wParam, lParam);
  });
}

}  // namespace qvwin
