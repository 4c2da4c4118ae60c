// The host's LISP resource library "qvlspres.dll": the runtime's message
// texts and its built-in dialog definitions. It is opened when the library
// loads and closed when it unloads; while it is missing, texts fall back to
// their built-in defaults and no dialog file loads.
#pragma once
#include "win/Types.h"

namespace DCLNamespace {
// Uses the module when the process has it loaded already (and then never
// frees it), else loads it.
void openResourceModule();
void closeResourceModule();
// Null while the module is not open.
HMODULE resourceModule();
}  // namespace DCLNamespace
