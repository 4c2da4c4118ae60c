/*
 * Opens, ends and destroys dialogs through one process-wide manager that exists between startUp
 * and shutDown. newDialog has createDialog build the dialog and push it on the stack, then records
 * its handle in open_; doneDialog ends it through endDialog and drops that record. The dialog on
 * top of the stack becomes the parent of the next one. Handles belong to handles_ until the
 * manager is deleted, so a handle outlives its dialog, and a null handle->dialog means that the
 * dialog is gone.
 */
#include "dialog/DCLManager.h"

#include <algorithm>

#include "dialog/DCLDialog.h"
#include "dialog/DialogBuilder.h"
#include "host/SysVars.h"
#include "host/UiDialog.h"
#include "mfc/DialogDriver.h"

namespace DCLNamespace {

namespace {

DCLManager*& current() {
  static DCLManager* manager = nullptr;
  return manager;
}

}  // namespace

DCLManager* DCLManager::instance() { return current(); }

void DCLManager::startUp() {
  if (!current())
    current() = new DCLManager;
}

void DCLManager::shutDown() {
  DCLManager* manager = current();
  if (!manager)
    return;
  // The loop ends only because destroying a window takes its dialog off the stack, which is the
  // work of forget. The manager must therefore stay reachable through instance() until both loops
  // are over.
  while (!manager->stack.empty())
    manager->stack.back()->DestroyWindow();
  for (auto& [handle, same] : manager->open_)
    if (handle->dialog)
      handle->dialog->DestroyWindow();
  current() = nullptr;
  delete manager;
  nextControlId = 100;
}

int32_t DCLManager::newDialog(const std::wstring& name, int32_t id, ActionCallback defaultAction,
                              DialogHandle** handle) {
  if (!handle)
    return kFailed;
  if (createDialog(name, id, defaultAction, handle) != kDone)
    return kFailed;
  open_[*handle] = *handle;
  DCLDialog* dialog = (*handle)->dialog;
  centreOverParent(*dialog, dialog->parentWindow);
  // With LISP active the dialog is shown at once; otherwise it is left for lsp_dlg_start_dialog to
  // run.
  if (isLispActive()) {
    dialog->defaultFocus();
    ::SetActiveWindow(dialog->m_hWnd);
    dialog->ShowWindow(SW_SHOW);
    dialog->UpdateWindow();
  }
  return kDone;
}

int32_t DCLManager::doneDialog(DialogHandle* handle, int32_t status) {
  if (endDialog(handle, status) != kDone)
    return kFailed;
  if (!open_.count(handle))
    return kDone;
  DCLDialog* dialog = handle->dialog;
  // Outside its loop a dialog is destroyed at once, with an active LISP
  // evaluation or without: left alive it would keep its parent disabled.
  if (!dialog->inModalLoop) {
    // The parent is enabled before the window goes, since Windows cannot activate a disabled
    // parent when its popup is destroyed. A dialog still in its loop is skipped here, and
    // lsp_dlg_start_dialog destroys it after runModal returns.
    dialog->releaseParent();
    dialog->DestroyWindow();
  }
  open_.erase(handle);
  return kDone;
}

int32_t DCLManager::termDialog() {
  while (!open_.empty()) {
    DialogHandle* first = open_.begin()->first;
    // A dialog destroyed without done_dialog leaves its entry behind.
    if (!first->dialog) {
      open_.erase(open_.begin());
      continue;
    }
    // Each success erases the entry, so the loop advances; a failure stops it and leaves the
    // remaining dialogs open.
    if (int32_t result = doneDialog(first, -1); result != kDone)
      return result;
  }
  return kDone;
}

int32_t DCLManager::unloadDialogFile(int32_t id) { return loader.unloadDialogFile(id) ? kDone : kFailed; }

int32_t DCLManager::endDialog(DialogHandle* handle, int32_t status) {
  if (!handle || !handle->dialog || handle->dialog->kind != kDialogTile || !handle->dialog->m_hWnd)
    return kFailed;
  DCLDialog* dialog = handle->dialog;
  resbuf value{};
  value.restype = RTSHORT;
  // DIASTAT only tells acceptance: status 1 stores 1, while 0, -1 and 2 all store 0. The modal
  // loop still receives the full status.
  value.resval.rint = status == 1 ? 1 : 0;
  qvedSetVar(L"DIASTAT", &value);
  dialog->EndModalLoop(status);
  if (!stack.empty() && stack.back() == dialog)
    stack.pop_back();
  nextControlId = 100;
  return kDone;
}

int32_t DCLManager::createDialog(const std::wstring& name, int32_t id, ActionCallback defaultAction,
                                 DialogHandle** handle) {
  const TileDefinition* definition = loader.findDialogDefinition(name, id);
  if (!definition || definition->tileClass != kDialogClass) {
    showMessages();
    return kFailed;
  }
  CWnd* parent = stack.empty() ? qvedGetQvadFrame() : stack.back();
  // The handle is made first because buildDialog links it to the dialog; a failed build removes it
  // again.
  handles_.push_back(std::make_unique<DialogHandle>());
  DialogHandle* made = handles_.back().get();
  DCLDialog* dialog = buildDialog(*definition, loader.sharedDialogFile(id), name, parent, defaultAction, made);
  if (!dialog) {
    handles_.pop_back();
    return kFailed;
  }
  *handle = made;
  stack.push_back(dialog);
  return kDone;
}

void DCLManager::showMessages() {
  for (const std::wstring& text : loader.messages().takeAll())
    AfxMessageBox(text.c_str(), MB_OK);
}

void DCLManager::forget(DCLDialog* dialog) {
  // The dialog may sit anywhere in the stack, not just on top. The tiles below are asked for their
  // dialog, so this must run while they still exist.
  stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
  if (currentImage && currentImage->dialog() == dialog)
    currentImage = nullptr;
  if (currentList && currentList->dialog() == dialog)
    currentList = nullptr;
}

bool DCLManager::isLispActive() {
  resbuf value{};
  if (qvedGetVar(L"CMDACTIVE", &value) != RTNORM)
    return false;
  // The restype selects the union member to read. Flags of 33 (0x21) give true, flags of 1 give
  // false.
  int32_t flags = value.restype == RTLONG ? value.resval.rlong : value.resval.rint;
  return (flags & 0x20) != 0;
}

void DCLManager::centreOverParent(CWnd& window, HWND parent) {
  if (!parent || !::IsWindow(parent))
    return;
  RECT outer, own;
  ::GetWindowRect(parent, &outer);
  window.GetWindowRect(&own);
  int width = own.right - own.left, height = own.bottom - own.top;
  // The size is kept. A parent from 100 to 900 and a window 474 wide give a left edge of 100 +
  // (800 - 474) / 2 = 263; a window wider than its parent overhangs it on both sides.
  window.MoveWindow(outer.left + ((outer.right - outer.left) - width) / 2,
                    outer.top + ((outer.bottom - outer.top) - height) / 2, width, height, true);
}

}  // namespace DCLNamespace
