// The one owner of loaded dialog files and open dialogs: the dialog stack,
// the table of dialogs opened and not yet done, the handles given to LISP,
// the current list and image tiles, and the global environment value.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loader/DCLLoader.h"
#include "qvdcl/Dcl.h"
#include "win/Types.h"

class CWnd;

namespace DCLNamespace {

class DCLDialog;
class DCLObject;

class DCLManager {
 public:
  // Null while the library is not loaded.
  static DCLManager* instance();
  // The library's load and unload: the unload destroys the dialogs still
  // open.
  static void startUp();
  static void shutDown();

  int32_t newDialog(const std::wstring& name, int32_t id, ActionCallback defaultAction, DialogHandle** handle);
  int32_t doneDialog(DialogHandle* handle, int32_t status);
  int32_t termDialog();
  int32_t unloadDialogFile(int32_t id);
  // The loader's part of every done_dialog: DIASTAT, the loop's end, the
  // stack and the control ids.
  int32_t endDialog(DialogHandle* handle, int32_t status);
  // Builds the dialog's window and tiles; the collected messages are shown
  // when the definition is missing.
  int32_t createDialog(const std::wstring& name, int32_t id, ActionCallback defaultAction, DialogHandle** handle);
  // Shows every collected message in a message box and empties the list.
  void showMessages();
  // A dialog object going away.
  void forget(DCLDialog* dialog);
  bool isOpen(DialogHandle* handle) const { return open_.count(handle) != 0; }

  static bool isLispActive();
  static void centreOverParent(CWnd& window, HWND parent);

  DCLLoader loader;
  DCLObject* currentImage = nullptr;
  DCLObject* currentList = nullptr;
  void* environment = nullptr;
  std::deque<DCLDialog*> stack;

 private:
  std::map<DialogHandle*, DialogHandle*> open_;
  std::vector<std::unique_ptr<DialogHandle>> handles_;
};

}  // namespace DCLNamespace
