/*
 * Runs edit boxes and decides when losing the focus counts as finishing an entry. Return and a
 * focus change both end in fireEditAction, which runs the action and may then end the dialog.
 * Since an action can itself move the focus, two things keep the events in order: focusHeld
 * silences an edit box while a callback runs, and a list of pending edit boxes is settled by
 * processPendingFocus once the callback returns. The escaped flag records that Escape was pressed,
 * so the focus is not pulled back.
 */
#include "tiles/EditTile.h"

#include <algorithm>
#include <deque>

#include "dialog/DCLDialog.h"
#include "layout/CalcTools.h"
#include "support/LeadingInteger.h"
#include "tiles/WindowedTile.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLEdit, CEdit)

BEGIN_MESSAGE_MAP(DCLEdit, CEdit)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Edit boxes an action moved the focus into, until the callback returns.
std::deque<DCLEdit*>& pendingFocusEdits() {
  static std::deque<DCLEdit*> edits;
  return edits;
}

DCLEdit* asEdit(DCLObject* tile) { return tile && tile->kind == kEditTile ? static_cast<DCLEdit*>(tile) : nullptr; }

void focusAndSelect(DCLEdit& edit) {
  edit.SetFocus();
  edit.SetSel(0, -1);
  edit.SendMessage(EM_SCROLLCARET);
}

int32_t editSet(DCLObject* tile, const wchar_t* value) {
  DCLEdit* edit = asEdit(tile);
  if (!edit)
    return kFailed;
  edit->SetWindowText(value ? value : L"");
  edit->SetSel(0, -1);
  edit->SendMessage(EM_SCROLLCARET);
  return kDone;
}

int32_t editGet(DCLObject* tile, std::wstring& value) {
  DCLEdit* edit = asEdit(tile);
  if (!edit)
    return kFailed;
  value = edit->GetWindowText();
  return kDone;
}

int32_t editMode(DCLObject* tile, int32_t mode) {
  DCLEdit* edit = asEdit(tile);
  if (!edit)
    return kFailed;
  switch (mode) {
    case 0:
    case 1:
      // The label is a window of its own, so it has to be greyed along with the field.
      edit->EnableWindow(mode == 0);
      if (edit->label)
        edit->label->EnableWindow(mode == 0);
      break;
    case 2:
      // After Escape the request still reports kDone, but the focus stays where it is.
      if (edit->escaped)
        break;
      focusAndSelect(*edit);
      if (DCLDialog* dialog = edit->dialog(); dialog && dialog->isRunning()) {
        // Inside a callback, further focus moves must not fire this box's lost-focus action yet.
        // The hold ends in processPendingFocus.
        if (callbackDepth > 0)
          edit->focusHeld = true;
        pendingFocusEdits().push_back(edit);
      }
      break;
    case 3:
      focusAndSelect(*edit);
      break;
    default:
      break;
  }
  return kDone;
}

// After an action callback: the last edit box an action focused fires its
// lost-focus action when the focus has moved on meanwhile.
void processPendingFocus() {
  auto& pending = pendingFocusEdits();
  if (pending.empty())
    return;
  DCLEdit* last = pending.back();
  // Flags and list are reset before the action fires, because that action runs this function again
  // when its callback returns and may queue new edit boxes.
  for (DCLEdit* edit : pending)
    edit->focusHeld = false;
  pending.clear();
  if (CWnd::GetFocus() != last)
    last->fireEditAction(2);
}

}  // namespace

DCLEdit::~DCLEdit() {
  // A box can be queued more than once, so every entry is removed; otherwise processPendingFocus
  // would use a destroyed object.
  auto& pending = pendingFocusEdits();
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

bool DCLEdit::create(CWnd* dialog) {
  const LayoutRecord& r = *layout;
  if (r.hasLabel) {
    label = std::make_unique<CStatic>();
    std::wstring text = labelWithMnemonic();
    RECT at{r.x, r.y + 2, r.x + r.labelWidth, r.y + r.labelHeight + 2};
    if (!label->Create(text.c_str(), WS_CHILD | WS_VISIBLE, at, dialog, 0xFFFF))
      return false;
    label->SetFont(dialogFont());
  }
  // With an edit width the field is aligned to the right edge: x 10, width 200 and edit width 80
  // give 130 to 210. Without one it starts after the label, so a label width of 50 gives 60 to
  // 210.
  int32_t left = r.editWidth >= 1 ? r.x + r.width - r.editWidth : r.x + r.labelWidth;
  RECT at{left, r.y, r.x + r.width, r.y + r.height};
  std::optional<std::wstring> password = findAttribute(L"password_char");
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | enabledStyle(*this);
  if (password && !password->empty())
    style |= ES_PASSWORD;
  // The style already holds WS_TABSTOP, so an absent attribute keeps it and any value other than
  // "true" removes it.
  if (std::optional<std::wstring> tabStop = findAttribute(L"is_tab_stop"); tabStop && *tabStop != L"true")
    style &= ~WS_TABSTOP;
  if (!CEdit::Create(style, at, dialog, static_cast<UINT>(takeControlId())))
    return false;
  SetFont(attributeIs(L"fixed_width_font", L"true") ? fixedFont() : dialogFont());
  allowAccept = attributeAbsentOrTrue(L"allow_accept");
  if (password && !password->empty())
    SetPasswordChar((*password)[0]);
  SetWindowText(findAttribute(L"value").value_or(L"").c_str());
  LimitText(leadingInteger<wchar_t>(findAttribute(L"edit_limit").value_or(L"")));
  return true;
}

int32_t DCLEdit::installOps() {
  DCLObject::installOps();
  ops.set_tile = editSet;
  ops.get_tile = editGet;
  ops.mode_tile = editMode;
  // Each edit box registers the same function, and the list keeps it once.
  addDeferredNotifier(processPendingFocus);
  return 1;
}

void DCLEdit::fireEditAction(int32_t reason) {
  bool toCluster = reportsKeyToCluster();
  fireAction(*this, reason, toCluster ? key : GetWindowText());
  // When the cluster answers for this box, its cancel and default attributes are not considered.
  if (toCluster)
    return;
  if (attributeIs(L"is_cancel", L"true"))
    doneIfRunning(*this, 0);
  else if (attributeIs(L"is_default", L"true") && effectiveAction().empty())
    doneIfRunning(*this, 1);
}

bool DCLEdit::PreTranslateMessage(MSG* message) {
  // Both keys are only observed here: returning false lets the message go on to its normal
  // handling. Escape is noted before any focus change it leads to.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    fireEditAction(1);
  else if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
    escaped = true;
  return false;
}

void DCLEdit::OnKillFocus(CWnd* newFocus) {
  DCLObject* next = newFocus ? DCLDialog::tileOf(newFocus->m_hWnd) : nullptr;
  DCLDialog* nextDialog = next ? next->dialog() : nullptr;
  // Moves to a window that is no tile, or to a dialog that is not running, fire nothing.
  if (next && !focusHeld && nextDialog && nextDialog->isRunning()) {
    DCLEdit* nextEdit = asEdit(next);
    // The box gaining the focus is held while this action runs, so it does not fire in turn if the
    // action moves the focus away. A hold set by someone else is left in place afterwards.
    bool held = nextEdit && !nextEdit->focusHeld;
    if (held)
      nextEdit->focusHeld = true;
    fireEditAction(2);
    if (held)
      nextEdit->focusHeld = false;
    // The action put the focus back here, so the loss is not completed. After Escape it is
    // completed regardless.
    if (!escaped && CWnd::GetFocus() == this)
      return;
    escaped = false;
  }
  CEdit::OnKillFocus(newFocus);
}

}  // namespace DCLNamespace
