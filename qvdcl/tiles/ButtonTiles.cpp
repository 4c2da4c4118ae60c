/*
 * Creates the native controls behind push buttons and group-box frames and fills the operation
 * tables through which other code drives them. A click reaches a button as a reflected BN_CLICKED
 * and goes to activate, which runs the tile's action first and only then considers ending the
 * dialog. Both create methods dereference the layout record, so attachLayout has to come first.
 */
#include "tiles/ButtonTiles.h"

#include "dialog/DCLDialog.h"
#include "layout/CalcTools.h"
#include "tiles/WindowedTile.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLBox, CButton)
IMPLEMENT_DYNAMIC(DCLButton, CButton)

BEGIN_MESSAGE_MAP(DCLButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

int32_t noEffect(DCLObject* tile, const wchar_t*) { return tile ? kDone : kFailed; }

int32_t buttonMode(DCLObject* tile, int32_t mode) {
  if (!tile || tile->kind != kButtonTile)
    return kFailed;
  CWnd* window = tile->owner;
  switch (mode) {
    case 0:
      window->EnableWindow(true);
      return kDone;
    case 1:
      window->EnableWindow(false);
      return kDone;
    case 2:
      window->SetFocus();
      return kDone;
    default:
      return kFailed;
  }
}

}  // namespace

bool DCLBox::create(CWnd* dialog) {
  std::wstring caption = findAttribute(L"label").value_or(L"");
  // A label of one space counts as empty, so the frame carries no caption.
  if (caption == L" ")
    caption.clear();
  if (!CButton::Create(caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, layoutRect(*layout), dialog,
                       static_cast<UINT>(-1)))
    return false;
  SetFont(dialogFont());
  return true;
}

int32_t DCLBox::installOps() {
  // The table is cleared and the base version is not called, so a frame has no action, mode or
  // dimension operation.
  ops = TileOperations{};
  ops.set_tile = noEffect;
  return 1;
}

bool DCLButton::create(CWnd* dialog) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | enabledStyle(*this);
  if (attributeIs(L"is_default", L"true"))
    style |= BS_DEFPUSHBUTTON;
  if (attributeAbsentOrTrue(L"is_tab_stop"))
    style |= WS_TABSTOP;
  allowAccept = attributeAbsentOrTrue(L"allow_accept");
  std::wstring caption = labelWithMnemonic();
  if (!CButton::Create(caption.c_str(), style, layoutRect(*layout), dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(dialogFont());
  return true;
}

int32_t DCLButton::installOps() {
  DCLObject::installOps();
  ops.mode_tile = buttonMode;
  return 1;
}

void DCLButton::activate() {
  // Read once before the action runs, because the callback can install or clear callbacks and so
  // change the answer.
  bool toCluster = reportsKeyToCluster();
  fireAction(*this, 1, toCluster ? key : L"1");
  if (toCluster)
    return;
  // The action may already have ended the dialog, so its state is looked up only now.
  DCLDialog* dialog = this->dialog();
  if (!dialog || !dialog->isRunning())
    return;
  // For a button that is both default and cancel and has no action text, status 1 wins over 0.
  if (attributeIs(L"is_default", L"true") && effectiveAction().empty())
    doneIfRunning(*this, 1);
  else if (attributeIs(L"is_cancel", L"true"))
    doneIfRunning(*this, 0);
}

}  // namespace DCLNamespace
