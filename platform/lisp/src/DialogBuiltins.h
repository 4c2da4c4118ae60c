// The dialog functions' state: the DCL runtime bound by name, the dialogs
// a program opened, and the action being evaluated. An error or an exit
// inside an action closes every dialog (term_dialog) and goes on unwinding
// the program once start_dialog has returned.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lisp/DclBinding.h"
#include "qvdcl/Dcl.h"

class QvLispEngine;

class LispDialogs {
public:
  explicit LispDialogs(QvLispEngine& engine);
  ~LispDialogs();

  // The bound runtime; fails with a LISP error when it cannot be loaded.
  const QvLispDclBinding& runtime();
  template <class Function>
  Function call(const char* name) {
    return runtime().function<Function>(name);
  }
  // The dialog that functions without a handle address: the one whose
  // action runs, else the last one made and not yet ended.
  DialogHandle* current() const;
  void closeAll();

  std::vector<DialogHandle*> made;     // new_dialog'd, start_dialog not returned
  std::vector<ActionPacket*> actions;  // the actions being evaluated, innermost last
  std::deque<std::wstring> clientData;  // the strings client_data_tile stored
  bool failed = false;                 // an action failed: unwind after start_dialog
  bool exited = false;                 // ... by an exit
  std::wstring failure;

  static void onAction(ActionPacket* packet);

private:
  QvLispEngine& m_engine;
  std::unique_ptr<QvLispDclBinding> m_binding;
};
