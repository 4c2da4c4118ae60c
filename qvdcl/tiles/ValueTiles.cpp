/*
 * Implements the tiles that hold one simple value: radio buttons, toggles, texts and sliders.
 * create makes the native control from the layout and attributes, then installOps fills the ops
 * table with the free functions below, which check the tile's kind before they downcast and return
 * kFailed on a mismatch. Clicks and slider moves go through valueFromControl, which picks the text
 * that fireAction receives and tells the handler whether the default and cancel check applies. The
 * controls themselves hold the current value, so get functions read it from the window each time.
 */
#include "tiles/ValueTiles.h"

#include <algorithm>

#include "dialog/DCLDialog.h"
#include "layout/CalcTools.h"
#include "support/LeadingInteger.h"
#include "tiles/WindowedTile.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLRadioButton, CButton)
IMPLEMENT_DYNAMIC(DCLToggle, CButton)
IMPLEMENT_DYNAMIC(DCLText, CStatic)
IMPLEMENT_DYNAMIC(DCLSlider, CScrollBar)

BEGIN_MESSAGE_MAP(DCLRadioButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
  ON_CONTROL_REFLECT(BN_DOUBLECLICKED, OnDoubleClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(DCLToggle, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

int32_t leading(const wchar_t* text) { return text ? leadingInteger<wchar_t>(text) : 0; }

// Modes 0, 1 and 2 of the plain tiles; false for any other mode.
bool basicMode(DCLObject* tile, int32_t mode) {
  switch (mode) {
    case 0:
      tile->owner->EnableWindow(true);
      return true;
    case 1:
      tile->owner->EnableWindow(false);
      return true;
    case 2:
      tile->owner->SetFocus();
      return true;
    default:
      return false;
  }
}

const wchar_t* checkText(const CButton& button) { return button.GetCheck() == BST_CHECKED ? L"1" : L"0"; }

// Only the exact text "0" clears the button, and it leaves the others in the group alone. Any
// other value, null included, selects this button and clears the rest.
int32_t radioSet(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kRadioButtonTile)
    return kFailed;
  auto* button = static_cast<DCLRadioButton*>(tile);
  if (value && std::wstring(value) == L"0")
    button->SetCheck(BST_UNCHECKED);
  else
    button->selectInGroup();
  return kDone;
}

int32_t checkGet(DCLObject* tile, std::wstring& value) {
  if (!tile || (tile->kind != kRadioButtonTile && tile->kind != kToggleTile))
    return kFailed;
  // Both kinds accepted above derive from CButton, which makes this one cast valid for either.
  value = checkText(*static_cast<CButton*>(tile->owner));
  return kDone;
}

int32_t radioMode(DCLObject* tile, int32_t mode) {
  if (!tile || tile->kind != kRadioButtonTile)
    return kFailed;
  // Giving a radio button the focus also selects it, which basicMode wouldn't do.
  if (mode == 2) {
    tile->owner->SetFocus();
    static_cast<DCLRadioButton*>(tile)->selectInGroup();
    return kDone;
  }
  return basicMode(tile, mode) ? kDone : kFailed;
}

int32_t toggleSet(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kToggleTile)
    return kFailed;
  // The reverse of radioSet: only the exact text "1" checks the box, and anything else, null
  // included, clears it.
  static_cast<DCLToggle*>(tile)->SetCheck(value && std::wstring(value) == L"1" ? BST_CHECKED : BST_UNCHECKED);
  return kDone;
}

int32_t plainMode(DCLObject* tile, int32_t mode) {
  if (!tile || (tile->kind != kToggleTile && tile->kind != kTextTile))
    return kFailed;
  return basicMode(tile, mode) ? kDone : kFailed;
}

int32_t textSet(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kTextTile)
    return kFailed;
  tile->owner->SetWindowText(value ? value : L"");
  return kDone;
}

int32_t textGet(DCLObject* tile, std::wstring& value) {
  if (!tile || tile->kind != kTextTile)
    return kFailed;
  value = tile->owner->GetWindowText();
  return kDone;
}

int32_t sliderSet(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kSliderTile)
    return kFailed;
  static_cast<DCLSlider*>(tile)->setValue(leading(value));
  return kDone;
}

int32_t sliderGet(DCLObject* tile, std::wstring& value) {
  if (!tile || tile->kind != kSliderTile)
    return kFailed;
  value = std::to_wstring(static_cast<DCLSlider*>(tile)->value());
  return kDone;
}

int32_t sliderMode(DCLObject* tile, int32_t mode) {
  if (!tile || tile->kind != kSliderTile)
    return kFailed;
  // The result is dropped, so an unknown mode does nothing yet still reports kDone.
  basicMode(tile, mode);
  return kDone;
}

// A click's value and, when the value came from the control, the check
// that a default or cancel tile ends the running dialog.
bool valueFromControl(DCLObject& tile, std::wstring& value, const std::wstring& controlValue) {
  // A tile that reports to its cluster sends its key as the value. The false result tells the
  // caller to leave out its own default and cancel handling.
  if (tile.reportsKeyToCluster()) {
    value = tile.key;
    return false;
  }
  value = controlValue;
  return true;
}

// A null window gives false, which is how the walks in selectInGroup end at an unused id. The test
// relies on the runtime class that IMPLEMENT_DYNAMIC provides.
bool isRadioButton(CWnd* window) { return window && window->IsKindOf(RUNTIME_CLASS(DCLRadioButton)); }

}  // namespace

bool DCLRadioButton::create(CWnd* dialog) {
  std::wstring caption = labelWithMnemonic();
  // With BS_AUTORADIOBUTTON Windows changes the check marks itself before it sends the click, so
  // OnClicked reads the new state.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | enabledStyle(*this);
  if (!CButton::Create(caption.c_str(), style, layoutRect(*layout), dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(dialogFont());
  SetCheck(attributeIs(L"value", L"1") ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

int32_t DCLRadioButton::installOps() {
  DCLObject::installOps();
  ops.set_tile = radioSet;
  ops.get_tile = checkGet;
  ops.mode_tile = radioMode;
  return 1;
}

// Finds the group by walking neighbouring control ids, so the buttons of a group need consecutive
// ids. With 10 to 13 all radio buttons and WS_GROUP on 10 and 13, a call on 11 finds first 10 and
// last 12, then checks 11 and clears 10 and 12.
void DCLRadioButton::selectInGroup() {
  CWnd* dialog = GetParent();
  int id = GetDlgCtrlID(), first = id, last = id;
  // A button with WS_GROUP starts its group, so there is nothing to look for below it. The walk
  // down includes the button that has the style and then stops.
  if (!(GetStyle() & WS_GROUP))
    for (CWnd* below = dialog->GetDlgItem(first - 1); isRadioButton(below); below = dialog->GetDlgItem(first - 1)) {
      --first;
      if (below->GetStyle() & WS_GROUP)
        break;
    }
  // Upwards, a button with WS_GROUP already belongs to the next group and is left out.
  for (CWnd* above = dialog->GetDlgItem(last + 1); isRadioButton(above) && !(above->GetStyle() & WS_GROUP);
       above = dialog->GetDlgItem(last + 1))
    ++last;
  dialog->CheckRadioButton(first, last, id);
}

void DCLRadioButton::OnClicked() {
  std::wstring value;
  bool fromControl = valueFromControl(*this, value, checkText(*this));
  // When the cluster's action is meant, the cluster's client data goes with it, so parent must be
  // set whenever reportsKeyToCluster is true.
  fireAction(*this, 1, value, nullptr, fromControl ? nullptr : &parent->clientData);
  if (!fromControl)
    return;
  // "is_default" is tested first, so a button with both attributes ends the dialog with 1, not 0.
  if (attributeIs(L"is_default", L"true"))
    doneIfRunning(*this, 1);
  else if (attributeIs(L"is_cancel", L"true"))
    doneIfRunning(*this, 0);
}

void DCLRadioButton::OnDoubleClicked() {
  std::wstring value;
  bool fromControl = valueFromControl(*this, value, checkText(*this));
  fireAction(*this, 4, value);
  if (fromControl)
    defaultCancelCheck(*this);
}

bool DCLToggle::create(CWnd* dialog) {
  std::wstring caption = labelWithMnemonic();
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | enabledStyle(*this);
  if (!CButton::Create(caption.c_str(), style, layoutRect(*layout), dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(dialogFont());
  SetCheck(attributeIs(L"value", L"1") ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

int32_t DCLToggle::installOps() {
  DCLObject::installOps();
  ops.set_tile = toggleSet;
  ops.get_tile = checkGet;
  ops.mode_tile = plainMode;
  return 1;
}

void DCLToggle::OnClicked() {
  std::wstring value;
  // BS_AUTOCHECKBOX has already flipped the box by now, so ticking it reports "1".
  bool fromControl = valueFromControl(*this, value, checkText(*this));
  fireAction(*this, 1, value);
  if (fromControl)
    defaultCancelCheck(*this);
}

bool DCLText::create(CWnd* dialog) {
  std::optional<std::wstring> value = findAttribute(L"value");
  // A non-empty "value" wins and is shown as it stands. Otherwise the label is used, with its
  // mnemonic handled, and with neither the text is empty.
  std::wstring text = value && !value->empty() ? *value : findAttribute(L"label") ? labelWithMnemonic() : L"";
  DWORD style = WS_CHILD | WS_VISIBLE | SS_LEFT | enabledStyle(*this);
  // Alignment counts only inside a parent laid out vertically; elsewhere the text stays left. The
  // tile's own alignment goes before the one the parent sets for its children.
  if (layout->parent && layout->parent->vertical == 1) {
    int32_t alignment = layout->alignment != kAlignUnset ? layout->alignment : layout->parent->childrenAlignment;
    // SS_LEFT is zero, so adding SS_RIGHT or SS_CENTER to the style gives exactly that alignment.
    if (alignment == kAlignRight)
      style |= SS_RIGHT;
    else if (alignment == kAlignCentered)
      style |= SS_CENTER;
  }
  if (!CStatic::Create(text.c_str(), style, layoutRect(*layout), dialog, 0xFFFF))
    return false;
  SetFont(attributeIs(L"fixed_width_font", L"true") ? fixedFont() : dialogFont());
  return true;
}

int32_t DCLText::installOps() {
  DCLObject::installOps();
  ops.set_tile = textSet;
  ops.get_tile = textGet;
  ops.mode_tile = plainMode;
  return 1;
}

bool DCLSlider::create(CWnd* dialog) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | enabledStyle(*this);
  if (attributeAbsentOrTrue(L"is_tab_stop"))
    style |= WS_TABSTOP;
  vertical = attributeIs(L"layout", L"vertical");
  if (vertical)
    style |= SBS_VERT;
  if (!CScrollBar::Create(style, layoutRect(*layout), dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(dialog->GetFont());
  return true;
}

int32_t DCLSlider::installOps() {
  DCLObject::installOps();
  ops.set_tile = sliderSet;
  ops.get_tile = sliderGet;
  ops.mode_tile = sliderMode;
  // The operations are installed even without a window, but the range and position below are kept
  // in the scroll bar and need one.
  if (!m_hWnd)
    return 1;
  auto number = [this](const wchar_t* name) { return leading(findAttribute(name).value_or(L"").c_str()); };
  maxValue = number(L"max_value");
  minValue = number(L"min_value");
  // Equal limits leave no room to move, so the range becomes 0 to 10000. A minimum above the
  // maximum is kept as given.
  if (minValue == maxValue) {
    minValue = 0;
    maxValue = 10000;
  }
  smallIncrement = number(L"small_increment");
  bigIncrement = number(L"big_increment");
  if (bigIncrement == 0)
    bigIncrement = 1000;
  if (smallIncrement == 0)
    smallIncrement = 100;
  // The range goes first because the scroll bar limits a position to its current range. setValue
  // also needs maxValue when the slider is vertical.
  SetScrollRange(minValue, maxValue);
  setValue(number(L"value"));
  return 1;
}

// A vertical scroll bar counts from the top, while the tile's value grows upwards, so reading and
// writing both mirror it. With a range of 0 to 10000, setValue(3000) stores position 7000, and
// this gives 3000 back.
int32_t DCLSlider::value() const { return vertical ? maxValue - GetScrollPos() : GetScrollPos(); }

void DCLSlider::setValue(int32_t value) { SetScrollPos(vertical ? maxValue - value : value, true); }

// Works in scroll bar positions, not tile values, and only computes: the caller has to store the
// result. On a vertical slider a step up lowers the position and so raises the value.
int32_t DCLSlider::scrolledPosition(UINT code, int thumb) const {
  int32_t p = GetScrollPos();
  switch (code) {
    case SB_LINEUP:
      p -= smallIncrement;
      break;
    case SB_LINEDOWN:
      p += smallIncrement;
      break;
    case SB_PAGEUP:
      p -= bigIncrement;
      break;
    case SB_PAGEDOWN:
      p += bigIncrement;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      p = thumb;
      break;
    default:
      break;
  }
  // std::clamp needs its lower bound first, hence the min and max for reversed limits. From 9950,
  // a step of 100 in the range 0 to 10000 stops at 10000.
  return std::clamp(p, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

// The value is read back from the control, so the new position must be set before this call.
// Reason 3 marks a drag still under way; other codes report 1.
void DCLSlider::changed(UINT code) {
  std::wstring value;
  bool fromControl = valueFromControl(*this, value, std::to_wstring(this->value()));
  fireAction(*this, code == SB_THUMBTRACK ? 3 : 1, value);
  if (fromControl)
    defaultCancelCheck(*this);
}

}  // namespace DCLNamespace
