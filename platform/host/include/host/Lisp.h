// LISP function registration as the host's LISP engine keeps it.
#pragma once
#include "host/Export.h"

typedef int (*QvLispFunction)();

QVHOST_API int qvedDefun(const wchar_t* name, int functionCode);
QVHOST_API int qvedUndef(const wchar_t* name, int functionCode);
QVHOST_API int qvedRegFunc(QvLispFunction function, int functionCode);
// The code of the function the host is invoking (message 5), or -1.
QVHOST_API int qvedGetFunCode();

// The engine's side: the code a name was defined with (-1 when none), and
// the code of the call in progress.
QVHOST_API int qvhostDefunCode(const wchar_t* name);
QVHOST_API void qvhostSetFunCode(int functionCode);
