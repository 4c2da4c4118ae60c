// VLISP and _VLIDE: each run starts one worker thread for the editor's
// installation and launch and returns at once.
#pragma once
#include "install/UnZipLispIDE.h"

// The command objects of both commands; they differ in their type only.
// Building one fixes the installer's folders (making the extension folder).
template <class Command>
class CQvEditorCmd {
public:
  virtual ~CQvEditorCmd() = default;
  // 1 once the worker runs; 0 (with a message) when it could not start.
  virtual int run();

private:
  CQvUnZipLispIDE installer;
};

using CQvVlispCmd = CQvEditorCmd<struct VlispCommand>;
using CQvVlideCmd = CQvEditorCmd<struct VlideCommand>;

void vlispCommand();
void vlideCommand();
