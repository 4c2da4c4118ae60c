// The host's system variables.
#pragma once
#include "host/ResBuf.h"

// Reads a variable into the caller's buffer (a text is a new copy that the
// buffer owns). RTERROR for an unknown name.
QVHOST_API int qvedGetVar(const wchar_t* name, resbuf* result);
// Writes a variable; the value must be of the variable's kind (16-bit and
// 32-bit integers are interchangeable) and, for a whole number with a
// range (SURFTAB1 2 to 32766, the DIVMESH counts, MESHTYPE,
// SMOOTHMESHCONVERT 0 to 3, ...), inside it. Read-only variables
// (VIEWSIZE) refuse. RTERROR otherwise, and the variable keeps its value.
QVHOST_API int qvedSetVar(const wchar_t* name, const resbuf* value);
// Writes an integer variable.
QVHOST_API int qvedSetVarI(const wchar_t* name, int value);
// Puts every variable back to its default, as a fresh host session has it.
QVHOST_API void qvhostResetSysVars();

// CMDACTIVE's bits: a command runs (1), a LISP evaluation runs (0x20).
enum { kCmdActiveCommand = 0x1, kCmdActiveLisp = 0x20 };
QVHOST_API void qvhostSetCmdActiveFlag(int flag, bool on);
