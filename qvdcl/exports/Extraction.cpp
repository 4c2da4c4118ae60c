// The layout of the support file's dialog "acad_icon", read without showing
// it to the user.
#include <cwctype>

#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "host/Paths.h"
#include "host/ResBuf.h"

using namespace DCLNamespace;

namespace {

// Compares without regard to case, so "ACAD_Icon" matches. A null name becomes an empty string and
// fails the length test.
bool isAcadIcon(const wchar_t* name) {
  static const std::wstring expected = L"acad_icon";
  std::wstring given = name ? name : L"";
  if (given.size() != expected.size())
    return false;
  for (size_t i = 0; i < given.size(); ++i)
    if (static_cast<wchar_t>(std::towlower(given[i])) != expected[i])
      return false;
  return true;
}

}  // namespace

// Loads the file, builds the dialog, fills the rectangles by tile key, then closes and unloads
// everything. Failures return -1, and those before clear() leave the caller's rectangles
// untouched.
int32_t lsp_dclExtraction(const wchar_t* name, DclRectangles* rectangles) {
  DCLManager* manager = DCLManager::instance();
  if (!isAcadIcon(name) || !manager || !rectangles)
    return -1;
  wchar_t folder[260], path[260];
  if (qvutGetAppDataDir(folder, 260, false) != RTNORM ||
      qvutCombinePath(path, 260, folder, L"Support\\qvad.dcl") != RTNORM)
    return -1;
  int32_t id = 0;
  if (!manager->loader.loadFile(path, &id)) {
    manager->showMessages();
    return -1;
  }
  DialogHandle* handle = nullptr;
  if (manager->newDialog(L"acad_icon", id, nullptr, &handle) != kDone) {
    // The file was loaded by this call, so a failed build must unload it too.
    manager->unloadDialogFile(id);
    return -1;
  }
  DCLDialog* dialog = handle->dialog;
  rectangles->clear();
  RECT whole;
  dialog->GetWindowRect(&whole);
  rectangles->emplace(dialog->key, whole);
  // The dialog's own rectangle is in screen coordinates, but each tile's is mapped to the dialog's
  // client area. Child windows that belong to no tile are skipped.
  for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    DCLObject* tile = DCLDialog::tileOf(child);
    if (!tile)
      continue;
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    rectangles->emplace(tile->key, rect);
  }
  // No modal loop is running, so this destroys the dialog at once; its rectangles must be copied
  // before.
  manager->doneDialog(handle, 0);
  manager->unloadDialogFile(id);
  return 0;
}
