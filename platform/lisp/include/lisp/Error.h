// How an evaluation fails: a LISP error carries the dialect's message and
// unwinds to the nearest place that traps it; an exit (a debugger's
// terminate, a stopped run) unwinds the whole evaluation without a word.
#pragma once
#include <string>

struct LispError {
  std::wstring message;
  // Set once the error went through *error* (or was printed), so that the
  // frames it unwinds through do not report it again.
  bool handled = false;
};

struct LispExit {};

[[noreturn]] inline void lispFail(std::wstring message) {
  throw LispError{std::move(message)};
}
