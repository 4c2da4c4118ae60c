// The exports on dialog files and dialogs.
#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "exports/ExportScope.h"

using namespace DCLNamespace;

namespace {

// Null before startUp and after shutDown, which is why the exports using it test it first.
DCLManager* manager() { return DCLManager::instance(); }

}  // namespace

int32_t lsp_dlg_load_dialog(const wchar_t* fileName, int32_t* id) {
  ExportScope scope;
  if (!manager() || !fileName || !id)
    return kFailed;
  if (manager()->loader.loadFile(fileName, id))
    return kDone;
  // Collected messages are shown on failure only, and showing them empties the list.
  manager()->showMessages();
  return kFailed;
}

int32_t lsp_dlg_unload_dialog(int32_t id) {
  ExportScope scope;
  return manager() ? manager()->unloadDialogFile(id) : kFailed;
}

int32_t lsp_dlg_new_dialog(const wchar_t* name, int32_t id, ActionCallback defaultAction, DialogHandle** handle) {
  ExportScope scope;
  if (!manager() || !name || !handle)
    return kFailed;
  return manager()->newDialog(name, id, defaultAction, handle);
}

// Takes a screen position for the top left corner. Both coordinates must be positive to count:
// (40, 50) moves the dialog there at its present size, while (0, 50) centres it over its parent.
int32_t lsp_dlg_new_positioned_dialog(const wchar_t* name, int32_t id, ActionCallback defaultAction, int32_t x,
                                      int32_t y, DialogHandle** handle) {
  ExportScope scope;
  if (!manager() || !name || !handle)
    return kFailed;
  if (manager()->newDialog(name, id, defaultAction, handle) != kDone)
    return kFailed;
  DCLDialog* dialog = (*handle)->dialog;
  if (x <= 0 || y <= 0) {
    DCLManager::centreOverParent(*dialog, dialog->parentWindow);
  } else {
    RECT rect;
    dialog->GetWindowRect(&rect);
    dialog->MoveWindow(x, y, rect.right - rect.left, rect.bottom - rect.top, true);
  }
  return kDone;
}

// Runs the dialog until its loop ends and hands back the loop's status. Destroying the window is
// left to this function, because doneDialog does not destroy a dialog that is inside its loop.
int32_t lsp_dlg_start_dialog(DialogHandle* handle, int32_t* status) {
  ExportScope scope;
  if (!manager() || !handle || !status || !handle->dialog || handle->dialog->kind != kDialogTile)
    return kFailed;
  DCLDialog* dialog = handle->dialog;
  dialog->defaultFocus();
  ::SetActiveWindow(dialog->m_hWnd);
  *status = dialog->runModal();
  // Callbacks run inside the loop and may unload the library, so the manager is fetched again. If
  // it is gone, so is the handle it owned, and neither may be touched.
  if (DCLManager* still = manager()) {
    // endDialog has normally popped the dialog already; this covers a loop that ended another way.
    if (!still->stack.empty() && still->stack.back() == dialog)
      still->stack.pop_back();
    // A handle that no longer points at this dialog means the window was destroyed during the
    // loop.
    if (handle->dialog == dialog)
      dialog->DestroyWindow();
  }
  return kDone;
}

int32_t lsp_dlg_done_dialog(DialogHandle* handle, int32_t status) {
  ExportScope scope;
  return manager() ? manager()->doneDialog(handle, status) : kFailed;
}

int32_t lsp_dlg_done_positioned_dialog(DialogHandle* handle, int32_t* x, int32_t* y, int32_t status) {
  ExportScope scope;
  if (!manager() || !handle || !x || !y || !handle->dialog || handle->dialog->kind != kDialogTile ||
      !handle->dialog->m_hWnd)
    return kFailed;
  RECT rect;
  // The position is read first, since doneDialog may destroy the window.
  handle->dialog->GetWindowRect(&rect);
  *x = rect.left;
  *y = rect.top;
  return manager()->doneDialog(handle, status);
}

int32_t lsp_dlg_term_dialog() {
  ExportScope scope;
  return manager() ? manager()->termDialog() : kFailed;
}

int32_t lsp_dlg_set_default_action(DialogHandle* handle, const wchar_t* action) {
  ExportScope scope;
  if (!manager())
    return kFailed;
  // A null handle, or one whose dialog is gone, is ignored and still reported as done.
  if (handle && handle->dialog)
    handle->dialog->setActionText(action);
  return kDone;
}

// The value lives in the handle, not the dialog, so it can be read after the dialog is destroyed,
// as long as the manager exists. get_Env and set_Env use a separate value shared by all dialogs.
void* lsp_dlg_get_dlg_Env(DialogHandle* handle) { return handle ? handle->environment : nullptr; }

void lsp_dlg_set_dlg_Env(DialogHandle* handle, void* value) {
  if (handle)
    handle->environment = value;
}

void* lsp_dlg_get_dlg_ErrorNode(DialogHandle* handle) { return handle ? handle->errorNode : nullptr; }

void lsp_dlg_set_dlg_ErrorNode(DialogHandle* handle, void* value) {
  if (handle)
    handle->errorNode = value;
}

void* get_Env() { return manager() ? manager()->environment : nullptr; }

void set_Env(void* value) {
  if (manager())
    manager()->environment = value;
}
