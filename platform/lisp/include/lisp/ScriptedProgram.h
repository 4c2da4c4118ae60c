// The programs that the stand-in LISP engine runs: scripts of steps, one a
// line, that say where the program goes and what it holds.
//
//   at LINE [COLUMN [ENDLINE ENDCOLUMN]]   a statement, where it may stop
//   call NAME                              enters the function NAME
//   return                                 leaves the current function
//   local NAME VALUE                       a local variable of the function
//   tmp NAME VALUE                         a temporary value
//   value TEXT                             the last value
//   print TEXT                             prints on the command line
//   error TEXT                             fails at the current statement
//   child                                  reports an inner child function
//   ready                                  gives the editor's turn back
//   result TEXT                            the program's result
//
// Blank lines and lines starting with ";" are skipped. A statement without
// columns spans its line from column 1 to 80.
#pragma once
#include <string>
#include <vector>

#include "lisp/Export.h"

struct QvLispStep {
  enum Kind { At, Call, Return, Local, Tmp, Value, Print, Error, Child, Ready, Result };
  explicit QvLispStep(Kind stepKind = At) : kind(stepKind) {}
  Kind kind;
  int line = 0, column = 1, endline = 0, endColumn = 80;
  std::string name;
  std::string text;
};

// False (with the line number that failed in `badLine`) for a script that
// is not one.
QVLISP_API bool qvlispParseProgram(const std::string& script, std::vector<QvLispStep>& steps, int* badLine = nullptr);
