/*
 * Builds native list boxes and drop-down lists and connects them to the dialog language. For each
 * tile, create makes the window, and a label if the layout has one; installOps then puts the free
 * functions below into the ops table and loads the first items, so the window must exist by then.
 * A refill runs as start_list, one add_list per item, then end_list, with the operation and start
 * index kept on the tile between calls. User events go the other way: reflected notifications read
 * the selection through the same get functions and hand it to fireAction.
 */
#include "tiles/ListTiles.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "dialog/DCLDialog.h"
#include "layout/CalcTools.h"
#include "support/LeadingInteger.h"
#include "support/TrimBlanks.h"
#include "tiles/WindowedTile.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLListBox, CListBox)
IMPLEMENT_DYNAMIC(DCLPopupList, CComboBox)

BEGIN_MESSAGE_MAP(DCLListBox, CListBox)
  ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
  ON_CONTROL_REFLECT(LBN_DBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(DCLPopupList, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

namespace {

// The tab stop request has room for this many.
constexpr size_t kMaxTabStops = 30;

int32_t leading(const std::wstring& text) { return leadingInteger<wchar_t>(text); }

// Empty pieces are kept, so callers drop them themselves: "a\n" gives "a" and "", and an empty
// text gives one empty piece. When no separator is left, end becomes the text's size and start
// moves one past it, which ends the loop.
std::vector<std::wstring> split(const std::wstring& text, const wchar_t* separators) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::wstring::npos)
      end = text.size();
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The "list" attribute's trimmed, non-empty lines.
std::vector<std::wstring> listItems(const DCLObject& tile) {
  // Blank lines are dropped before insertion, so they don't count towards the item indices that
  // "value" and set_tile refer to.
  std::vector<std::wstring> items;
  for (const std::wstring& piece : split(tile.findAttribute(L"list").value_or(L""), L"\n"))
    if (std::wstring item = trimBlanks(piece); !item.empty())
      items.push_back(item);
  return items;
}

std::wstring withoutTabs(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L'\t'), text.end());
  return text;
}

// The tile owns the label through the unique_ptr. The label uses the fixed id 0xFFFF and takes
// none from takeControlId. Both callers create it before the control, so in window order the
// control follows the label and the label's mnemonic leads to it.
bool createLabel(DCLObject& tile, std::unique_ptr<CStatic>& label, const RECT& at, CWnd* dialog) {
  label = std::make_unique<CStatic>();
  std::wstring text = tile.labelWithMnemonic();
  if (!label->Create(text.c_str(), WS_CHILD | WS_VISIBLE, at, dialog, 0xFFFF))
    return false;
  label->SetFont(dialogFont());
  return true;
}

// Modes 0 and 1 enable and disable the control with its label, 2 gives it
// the focus; false for any other mode.
bool labelledMode(DCLObject& tile, CStatic* label, int32_t mode) {
  switch (mode) {
    case 0:
    case 1:
      if (label)
        label->EnableWindow(mode == 0);
      tile.owner->EnableWindow(mode == 0);
      return true;
    case 2:
      tile.owner->SetFocus();
      return true;
    default:
      return false;
  }
}

// A change run with a negative index changes nothing visible.
int32_t startIndex(int32_t operation, int32_t index) {
  // The index has to become huge rather than stay negative: Windows takes -1 in an insert as
  // "append at the end", so a change at -1 would add an item. At the maximum, both the delete and
  // the insert are refused as out of range.
  return operation == 1 && index < 0 ? std::numeric_limits<int32_t>::max() : index;
}

DCLListBox* asListBox(DCLObject* tile) {
  // The kind is set in the constructor and decides whether the downcast is valid. A null tile or
  // one of another kind gives null, which the operations turn into kFailed.
  return tile && tile->kind == kListBoxTile ? static_cast<DCLListBox*>(tile) : nullptr;
}

DCLPopupList* asPopup(DCLObject* tile) {
  return tile && tile->kind == kPopupListTile ? static_cast<DCLPopupList*>(tile) : nullptr;
}

// Takes indices separated by blanks or tabs, such as "0 2". A single-select box uses just the
// first piece. The first index the control refuses ends the call with kFailed, leaving the earlier
// selections of a multiple-select box in place.
int32_t listSet(DCLObject* tile, const wchar_t* value) {
  DCLListBox* list = asListBox(tile);
  if (!list)
    return kFailed;
  std::vector<std::wstring> pieces;
  for (const std::wstring& piece : split(value ? value : L"", L"\t "))
    if (!piece.empty())
      pieces.push_back(piece);
  if (pieces.empty()) {
    // In a multiple-select box of three items this sends the range 2 to 0; a range whose first
    // index lies above its last is deselected.
    list->SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(list->GetCount() - 1), 0);
  } else if (list->multipleSelect) {
    for (const std::wstring& piece : pieces) {
      int32_t n = leading(piece);
      // An index of -1 with a false flag clears the whole selection. Other indices are added to
      // what is already selected, so "-1 2" leaves only item 2 selected, while "2" alone keeps the
      // earlier ones.
      if (list->SetSel(n, n != -1) == LB_ERR)
        return kFailed;
    }
  } else if (list->SetCurSel(leading(pieces.front())) == LB_ERR) {
    return kFailed;
  }
  list->SetRedraw(true);
  list->Invalidate(true);
  return kDone;
}

// Gives "0 2" for a multiple-select box with items 0 and 2 selected, a single index otherwise, and
// an empty text with kDone when nothing is selected.
int32_t listGet(DCLObject* tile, std::wstring& value) {
  DCLListBox* list = asListBox(tile);
  if (!list)
    return kFailed;
  value.clear();
  if (list->multipleSelect) {
    for (int index : list->GetSelItems())
      value += (value.empty() ? L"" : L" ") + std::to_wstring(index);
  } else if (int index = list->GetCurSel(); index != LB_ERR) {
    value = std::to_wstring(index);
  }
  return kDone;
}

int32_t listMode(DCLObject* tile, int32_t mode) {
  DCLListBox* list = asListBox(tile);
  if (!list || mode < 0 || !labelledMode(*list, list->labelWindow.get(), mode))
    return kFailed;
  if (mode < 2)
    list->SetRedraw(true);
  return kDone;
}

int32_t listStartList(DCLObject* tile, int32_t operation, int32_t index) {
  DCLListBox* list = asListBox(tile);
  if (!list)
    return kFailed;
  list->listStart = startIndex(operation, index);
  list->listOperation = operation;
  // Marks that no item has been added since this start_list; listAdd moves it on to 2 with the
  // first item.
  list->addCount = 1;
  if (operation == 3)
    list->ResetContent();
  return kDone;
}

int32_t listAdd(DCLObject* tile, const wchar_t* text) {
  DCLListBox* list = asListBox(tile);
  if (!list)
    return kFailed;
  // The clearing for operation 3 is repeated once, on the first item after start_list. Before any
  // start_list the count is 0, so an item added then goes after those loaded from "list".
  if (list->addCount == 1) {
    if (list->listOperation == 3)
      list->ResetContent();
    list->addCount = 2;
  }
  std::wstring item = text ? text : L"";
  // Without tab stops the columns have no positions, so the tabs are removed and the columns run
  // together. With tab stops the tabs stay, and the texts are shortened only if "tab_truncate" was
  // set.
  if (list->tabStops.empty())
    item = withoutTabs(item);
  else if (list->tabTruncate)
    item = list->cutToTabStops(item);
  switch (list->listOperation) {
    case 1:
      // A change is a delete followed by an insert at the same index. listStart doesn't move, so a
      // second add_list in the same run replaces the same item again.
      list->DeleteString(static_cast<UINT>(list->listStart));
      list->InsertString(list->listStart, item.c_str());
      break;
    case 2:
    case 3:
      list->AddString(item.c_str());
      break;
    default:
      return kFailed;
  }
  return kDone;
}

// Each add_list has already written to the control, so nothing is left to do but check the tile's
// kind.
int32_t listEnd(DCLObject* tile) { return asListBox(tile) ? kDone : kFailed; }

int32_t popupSet(DCLObject* tile, const wchar_t* value) {
  DCLPopupList* popup = asPopup(tile);
  if (!popup)
    return kFailed;
  // A null or empty value becomes -1, which clears the combo box's selection.
  int32_t index = !value || !*value ? -1 : leadingInteger<wchar_t>(value);
  popup->currentIndex = index;
  popup->SetCurSel(index);
  // Only the first value ever set is saved here. popupStartList uses it once, so that a value
  // given before the list is filled can still be selected after the refill.
  if (popup->noValueYet) {
    popup->savedIndex = index;
    popup->noValueYet = false;
  }
  return kDone;
}

int32_t popupGet(DCLObject* tile, std::wstring& value) {
  DCLPopupList* popup = asPopup(tile);
  if (!popup)
    return kFailed;
  int index = popup->GetCurSel();
  value = index == CB_ERR ? L"" : std::to_wstring(index);
  return kDone;
}

int32_t popupMode(DCLObject* tile, int32_t mode) {
  DCLPopupList* popup = asPopup(tile);
  return popup && labelledMode(*popup, popup->labelWindow.get(), mode) ? kDone : kFailed;
}

int32_t popupStartList(DCLObject* tile, int32_t operation, int32_t index) {
  DCLPopupList* popup = asPopup(tile);
  if (!popup)
    return kFailed;
  popup->listStart = startIndex(operation, index);
  popup->listOperation = operation;
  // Emptying the control loses its selection, so the index that popupEnd will select is settled
  // first. If no value was ever set it is 0. If the first value was "2", the first refill selects
  // 2 and sets savedIndex to -2, meaning used up; the next refill then starts from -1, no
  // selection, unless set_tile gives a new index before end_list.
  if (operation == 3) {
    if (popup->noValueYet) {
      popup->currentIndex = 0;
    } else {
      popup->currentIndex = popup->savedIndex == -2 ? -1 : popup->savedIndex;
      popup->savedIndex = -2;
    }
    popup->ResetContent();
  }
  return kDone;
}

int32_t popupAdd(DCLObject* tile, const wchar_t* text) {
  DCLPopupList* popup = asPopup(tile);
  if (!popup)
    return kFailed;
  std::wstring item = withoutTabs(text ? text : L"");
  switch (popup->listOperation) {
    case 1:
      popup->DeleteString(static_cast<UINT>(popup->listStart));
      popup->InsertString(popup->listStart, item.c_str());
      break;
    case 2:
      popup->InsertString(popup->GetCount(), item.c_str());
      break;
    case 3:
      popup->AddString(item.c_str());
      break;
    // An unknown operation adds nothing but still reports kDone, unlike listAdd, which fails.
    default:
      break;
  }
  return kDone;
}

int32_t popupEnd(DCLObject* tile) {
  DCLPopupList* popup = asPopup(tile);
  if (!popup)
    return kFailed;
  // The selection waits until now because an index can be selected only once its item exists.
  popup->SetCurSel(popup->currentIndex);
  return kDone;
}

// A whole decimal number, as the "tabs" pieces must be.
bool readNumber(const std::wstring& piece, double& value) {
  wchar_t* end = nullptr;
  value = std::wcstod(piece.c_str(), &end);
  // The scan must have used at least one character and reached the end, so "4x" is refused while
  // "4.5" passes.
  return end != piece.c_str() && *end == L'\0';
}

}  // namespace

bool DCLListBox::create(CWnd* dialog) {
  const LayoutRecord& r = *layout;
  RECT box = layoutRect(r);
  if (r.hasLabel) {
    if (!createLabel(*this, labelWindow, RECT{r.x, r.y, r.x + r.width, r.y + r.labelHeight}, dialog))
      return false;
    // The label takes the top of the tile's rectangle and the list keeps the rest, so the bottom
    // edge stays where the layout put it.
    box.top = r.y + r.labelHeight;
  }
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_GROUP | LBS_NOINTEGRALHEIGHT |
                LBS_USETABSTOPS | LBS_NOTIFY | enabledStyle(*this);
  if (attributeAbsentOrTrue(L"is_tab_stop"))
    style |= WS_TABSTOP;
  allowAccept = attributeAbsentOrTrue(L"allow_accept");
  multipleSelect = attributeIs(L"multiple_select", L"true");
  if (multipleSelect)
    style |= LBS_EXTENDEDSEL;
  if (!CListBox::Create(style, box, dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(attributeIs(L"fixed_width_font", L"true") ? fixedFont() : dialogFont());
  // Tab stops are sent to the window as a message, so this has to follow Create. They take effect
  // only because of LBS_USETABSTOPS in the style.
  if (std::optional<std::wstring> tabs = findAttribute(L"tabs"))
    setTabStops(*tabs);
  tabTruncate = attributeIs(L"tab_truncate", L"true");
  return true;
}

// Stops are column positions in characters. The first piece that isn't a number ends the reading,
// so "10 x 20" sets only the stop at 10.
void DCLListBox::setTabStops(const std::wstring& tabs) {
  std::vector<int> stops;
  for (const std::wstring& piece : split(tabs, L" ")) {
    std::wstring number = trimBlanks(piece);
    if (number.empty())
      continue;
    double value = 0;
    if (!readNumber(number, value))
      break;
    // Beyond the request's room the first stops are used.
    if (stops.size() == kMaxTabStops)
      break;
    // The control counts in quarters of an average character width, hence the factor 4. The tile
    // keeps whole characters for cutToTabStops: "2.5" is sent as 10 and kept as 2.
    stops.push_back(static_cast<int>(value * 4));
    tabStops.push_back(static_cast<int32_t>(value));
  }
  if (stops.empty())
    stops.push_back(0);
  SetTabStops(static_cast<int>(stops.size()), stops.data());
}

// Shortens each column to one character less than its width, which leaves a gap before the next.
// With stops 4 and 10, "abcdef\tgh" becomes "abc\tgh": the first column keeps 3 characters, and
// the last part is never cut.
std::wstring DCLListBox::cutToTabStops(const std::wstring& text) const {
  if (text.find(L'\t') == std::wstring::npos)
    return text;
  // Tabs become parts of their own and an empty column adds no part, so "a\t\tb" splits into "a",
  // tab, tab, "b".
  std::vector<std::wstring> parts;
  std::wstring current;
  for (wchar_t c : text) {
    if (c == L'\t') {
      if (!current.empty())
        parts.push_back(current);
      current.clear();
      parts.push_back(L"\t");
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  std::wstring result;
  size_t i = 0, k = 0;
  while (i < parts.size()) {
    size_t j = i + 1;
    if (k < tabStops.size() && j < parts.size()) {
      int32_t width = k == 0 ? tabStops[0] : tabStops[k] - tabStops[k - 1];
      // At least one character is kept, so a part that is itself a tab, standing for an empty
      // column, survives the cut.
      size_t keep = width < 2 ? 1 : static_cast<size_t>(width - 1);
      result += parts[i].substr(0, keep);
      if (parts[j] == L"\t") {
        result += L'\t';
        // The tab was copied along with its column, so it is stepped over here and doesn't use up
        // a stop of its own.
        ++i;
      }
      ++k;
    } else {
      result += parts[i];
    }
    ++i;
  }
  return result;
}

int32_t DCLListBox::installOps() {
  DCLObject::installOps();
  ops.set_tile = listSet;
  ops.get_tile = listGet;
  ops.mode_tile = listMode;
  ops.start_list = listStartList;
  ops.add_list = listAdd;
  ops.end_list = listEnd;
  int position = 0;
  // These items go straight into the control, without listAdd's handling of tabs. The position
  // moves on only after a successful insert, so a refused item leaves no gap.
  for (const std::wstring& item : listItems(*this))
    if (InsertString(position, item.c_str()) != LB_ERR)
      ++position;
  // The value comes after the items because the control refuses an index that it doesn't hold yet.
  if (std::optional<std::wstring> value = findAttribute(L"value"))
    listSet(this, value->c_str());
  return kDone;
}

bool DCLListBox::PreTranslateMessage(MSG* message) {
  // Enter counts as a double click on the current item. Returning true consumes the key, so the
  // dialog doesn't handle it as well; the default button is pressed only through allowAccept.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    OnDoubleClick();
    return true;
  }
  return CListBox::PreTranslateMessage(message);
}

void DCLListBox::OnSelChange() {
  if (GetCaretIndex() == LB_ERR && GetCurSel() == LB_ERR)
    return;
  std::wstring selection;
  listGet(this, selection);
  bool toCluster = reportsKeyToCluster();
  // Reason 1 is a plain selection. A tile that reports to its cluster sends its key instead of the
  // indices and skips the default and cancel check.
  fireAction(*this, 1, toCluster ? key : selection);
  if (!toCluster)
    defaultCancelCheck(*this);
}

void DCLListBox::OnDoubleClick() {
  if (GetCaretIndex() == LB_ERR && GetCurSel() == LB_ERR)
    return;
  std::wstring selection;
  listGet(this, selection);
  bool toCluster = parentIs(kRadioClusterTile) && !hasActionText();
  // Reason 4 is a double click. The action runs before the default button is pressed, so it sees
  // the selection first.
  fireAction(*this, 4, toCluster ? key : selection);
  if (allowAccept)
    if (DCLDialog* dialog = this->dialog())
      dialog->pressDefault();
}

bool DCLPopupList::create(CWnd* dialog) {
  const LayoutRecord& r = *layout;
  if (r.hasLabel && !createLabel(*this, labelWindow, RECT{r.x, r.y, r.x + r.labelWidth, r.y + r.labelHeight}, dialog))
    return false;
  // A given edit width is measured from the right edge: with x 10, width 100 and edit width 60,
  // the box spans 50 to 110. Otherwise the box starts where the label ends.
  RECT box = r.editWidth >= 1 ? RECT{r.x + r.width - r.editWidth, r.y, r.x + r.width, r.y + r.height}
                              : RECT{r.x + r.labelWidth, r.y, r.x + r.width, r.y + r.height};
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_GROUP | CBS_DROPDOWNLIST | enabledStyle(*this);
  if (attributeAbsentOrTrue(L"is_tab_stop"))
    style |= WS_TABSTOP;
  if (!CComboBox::Create(style, box, dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(attributeIs(L"fixed_width_font", L"true") ? fixedFont() : dialogFont());
  return true;
}

int32_t DCLPopupList::installOps() {
  DCLObject::installOps();
  ops.set_tile = popupSet;
  ops.get_tile = popupGet;
  ops.mode_tile = popupMode;
  ops.start_list = popupStartList;
  ops.add_list = popupAdd;
  ops.end_list = popupEnd;
  for (const std::wstring& item : listItems(*this))
    AddString(item.c_str());
  if (std::optional<std::wstring> value = findAttribute(L"value")) {
    popupSet(this, value->c_str());
  } else {
    // Without a "value" the first item is shown, and noValueYet stays true so that a later refill
    // starts at item 0 too.
    currentIndex = 0;
    SetCurSel(0);
  }
  return kDone;
}

void DCLPopupList::OnSelChange() {
  std::wstring selection;
  popupGet(this, selection);
  bool toCluster = reportsKeyToCluster();
  fireAction(*this, 1, toCluster ? key : selection);
  if (!toCluster)
    defaultCancelCheck(*this);
}

}  // namespace DCLNamespace
