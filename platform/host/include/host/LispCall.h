// Commands started by the LISP engine, as a script starts them with the
// line (command "NAME" "answer" ...): the answers the call carries are read
// first, and while the command runs it knows that LISP called it.
#pragma once
#include <string>
#include <vector>

#include "host/Export.h"

// True while a command started from LISP runs.
QVHOST_API bool qvhostIsLispCall();
// Ends the calling LISP evaluation: the answers of the call not read yet
// are dropped, so the command asks the script from here on. RTNORM, or
// RTERROR when no LISP evaluation runs.
QVHOST_API int qvedTerminalLsp(int code);
// Runs commands as LISP's command function does: the first word names a
// command, the words after it answer its prompts; words left when it ends
// start the next command.
QVHOST_API void qvhostRunLispCommandWords(const std::vector<std::wstring>& words);
// Runs a script line of the (command ...) form (an unknown command name is
// reported as typed ones are). False when the line is not of that form.
QVHOST_API bool qvhostRunLispCommand(const std::wstring& line);
