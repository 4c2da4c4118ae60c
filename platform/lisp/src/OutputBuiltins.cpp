// Printing on the command line, or into a file opened for writing.
#include "lisp/Interpreter.h"
#include "lisp/Printer.h"

namespace {

// Writes to the file argument when there is one, else prints.
void emit(QvLispInterpreter& lisp, const LispArgs& args, size_t fileArg, const std::wstring& text) {
  // A nil file argument counts as none.
  if (!args.has(fileArg) || args[fileArg].isNil()) {
    lisp.print(text);
    return;
  }
  if (args[fileArg].type() != LispType::File)
    lispBadArgument(L"filep", args[fileArg]);
  LispFile* file = args[fileArg].as<LispFile>();
  // A file that has no stream or was opened for reading is refused before any text is written.
  if (!file->stream || file->mode == L'r')
    lispBadArgument(L"output file", args[fileArg]);
  lispWriteText(*file, text);
}

// Prints strings without quotes or escapes and returns the argument itself, so the call can stand
// inside another expression. With no argument nothing is printed, and the result is the symbol
// with the empty name, which the printer writes as no characters.
LispValue princ(QvLispInterpreter& lisp, const LispArgs& args) {
  if (!args.has(0))
    return LispValue(lisp.intern(std::wstring()));
  emit(lisp, args, 1, lispToString(args[0], false));
  return args[0];
}

// Works as princ does, but strings get the quotes and escapes that the reader understands.
LispValue prin1(QvLispInterpreter& lisp, const LispArgs& args) {
  if (!args.has(0))
    return LispValue(lisp.intern(std::wstring()));
  emit(lisp, args, 1, lispToString(args[0], true));
  return args[0];
}

LispValue print(QvLispInterpreter& lisp, const LispArgs& args) {
  if (!args.has(0))
    return LispValue(lisp.intern(std::wstring()));
  emit(lisp, args, 1, L"\n" + lispToString(args[0], true) + L" ");
  return args[0];
}

LispValue prompt(QvLispInterpreter& lisp, const LispArgs& args) {
  lisp.print(args.string(0));
  return LispValue();
}

LispValue terpri(QvLispInterpreter& lisp, const LispArgs&) {
  lisp.print(L"\n");
  return LispValue();
}

}  // namespace

// For the first three the optional second argument is the file, which emit looks for at index 1.
void lispDefineOutputBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"princ", princ, 0, 2);
  lisp.defineBuiltin(L"prin1", prin1, 0, 2);
  lisp.defineBuiltin(L"print", print, 0, 2);
  lisp.defineBuiltin(L"prompt", prompt, 1, 1);
  lisp.defineBuiltin(L"terpri", terpri, 0, 0);
}
