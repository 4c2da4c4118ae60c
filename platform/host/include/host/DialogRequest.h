// Whether a command may show its dialogs. A command started from a
// program, or run by the qvad program from a script, shows none unless
// the dialog request flag asks for them (as LISP's initdia does).
#pragma once
#include "host/Export.h"

// Sets the dialog request flag and answers its previous value.
QVHOST_API int qvedInitDialog(int request);
// The qvad program runs every command from its script.
QVHOST_API void qvhostSetScriptRun(bool scripted);
QVHOST_API bool qvhostIsScriptRun();
