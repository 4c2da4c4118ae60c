// The evaluator of the host's LISP dialect: symbols with dynamic scope
// (each symbol holds its current value; a function call binds its
// parameters and "/ local" variables and puts the old values back when it
// returns), special forms, built-in functions, and the bounds that end a
// runaway program with a LISP error instead of taking the host down: the
// evaluation steps of one top-level evaluation, and the stack it may use.
//
// Errors unwind as LispError. The first function frame they leave (or the
// top-level entry) hands the message to *error* while the failing
// function's variables are still bound, as the dialect does, unless a
// vl-catch-all-apply traps it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lisp/Error.h"
#include "lisp/Export.h"
#include "lisp/Value.h"

// The evaluated arguments of a built-in, with the checks that report the
// dialect's "bad argument type" errors.
struct QVLISP_API LispArgs {
  const LispValue* values;
  size_t count;
  const LispValue& operator[](size_t i) const { return values[i]; }
  bool has(size_t i) const { return i < count; }
  int32_t integer(size_t i) const;
  double number(size_t i) const;
  const std::wstring& string(size_t i) const;
  LispSymbol* symbol(size_t i) const;
  // A list (nil included).
  const LispValue& list(size_t i) const;
};

// Structural equality, numbers compared by value within the fuzz. Walks
// with its own stack, so deep lists cost no recursion.
QVLISP_API bool lispEqual(const LispValue& first, const LispValue& second, double fuzz);

[[noreturn]] QVLISP_API void lispBadArgument(const wchar_t* predicate, const LispValue& value);

// What the debugger learns from the evaluator. Called on the evaluating
// thread; a hook may hold it (a breakpoint) or end the run (LispExit).
class LispDebugHook {
public:
  virtual void atForm(const LispSourceCons& form) = 0;
  virtual void atError(const std::wstring& message) = 0;
  // The program waits for the user (a prompt, a dialog).
  virtual void waitingForUser() = 0;
  // A dialog action starts an evaluation inside the program's.
  virtual void innerEvaluation() = 0;

protected:
  ~LispDebugHook() = default;
};

class QVLISP_API QvLispInterpreter {
public:
  QvLispInterpreter();
  ~QvLispInterpreter();
  QvLispInterpreter(const QvLispInterpreter&) = delete;
  QvLispInterpreter& operator=(const QvLispInterpreter&) = delete;

  // The symbol of that name (any case), made on first use.
  LispSymbol* intern(const std::wstring& name);
  void defineBuiltin(const std::wstring& name, LispBuiltin function, int minArgs, int maxArgs,
                     LispIntegerOp integerOp = LispIntegerOp::None);
  void defineSpecialForm(const std::wstring& name, LispSpecialForm form);

  // Marks every symbol defined so far as the engine's own (the debugger
  // lists only what a program set).
  void markDefinitionsAsSystem();

  LispValue eval(const LispValue& form) {
    switch (form.type()) {
      case LispType::Sym:
        return form.as<LispSymbol>()->value;
      case LispType::List:
        return evalCall(form.as<LispCons>());
      default:
        return form;
    }
  }
  // Calls a function value (a symbol naming one, a SUBR, a USUBR or a
  // lambda list) with evaluated arguments.
  LispValue apply(const LispValue& function, const LispValue* args, size_t count);
  LispValue evalBody(const LispValue& forms) {
    LispValue result;
    for (const LispValue* at = &forms; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
      result = eval(at->as<LispCons>()->car);
    return result;
  }

  // A top-level evaluation (a line at the prompt, a load, a command
  // function, an action): the step count and stack start here when no
  // evaluation runs, and any error ends here, reported. False on error or
  // exit; `result` is then nil.
  bool evaluateTop(const std::function<LispValue()>& body, LispValue& result);
  // Reads and evaluates every form of a text; the result is the last value.
  bool evaluateText(const std::wstring& text, const std::string& sourceName, LispValue& result);
  // Whether an evaluation runs (the dialog runtime asks the host).
  bool evaluating() const { return m_topDepth > 0; }
  // Whether the last top-level evaluation ended by an exit.
  bool lastEndedByExit() const { return m_lastExit; }

  // Source files by number, for the positions the reader records.
  int32_t sourceNumber(const std::string& name);
  const std::string& sourceName(int32_t number) const;

  // Bounds; a test lowers them.
  void setStepLimit(uint64_t steps) { m_stepLimit = steps; }
  void setStackBudget(size_t bytes) { m_stackBudget = bytes; }

  void setDebugHook(LispDebugHook* hook) { m_debugHook = hook; }
  LispDebugHook* debugHook() const { return m_debugHook; }

  // Where princ and the error reports go (the host's command line).
  void print(const std::wstring& text);
  void setOutput(std::function<void(const std::wstring&)> output) { m_output = std::move(output); }

  // The function frames, innermost last, and the form each is at.
  struct Frame {
    LispUsubr* function;
    const LispSourceCons* at;
    const std::wstring& name() const;
  };
  const std::vector<Frame>& frames() const { return m_frames; }
  // The last value a statement gave.
  const LispValue& lastValue() const { return m_lastValue; }
  // Symbols that a program set globally, in name order.
  std::vector<LispSymbol*> programGlobals() const;

  // The host side of errors: run when a top-level evaluation ends on one
  // (the dialog functions close their dialogs there).
  void setErrorCleanup(std::function<void()> cleanup) { m_errorCleanup = std::move(cleanup); }
  // Ends the evaluation at once, as an exit: no *error*, no message.
  [[noreturn]] void exitEvaluation() { throw LispExit{}; }

  // Counts one evaluation step; loops count each turn, so that even a loop
  // that calls nothing reaches the limit.
  void countStep() {
    if (++m_steps > m_stepLimit)
      lispFail(L"evaluation step limit reached");
  }
  // REQUIRES: an evaluation runs. Fails with the dialect's stack error when
  // the evaluation has used its stack.
  void checkStack() {
    if (static_cast<const char*>(__builtin_frame_address(0)) < m_stackLimit)
      stackExhausted();
  }

  // Set once, when the interpreter is made.
  LispSymbol* nilSymbol;
  LispSymbol* tSymbol;
  LispSymbol* quoteSymbol;
  LispSymbol* lambdaSymbol;
  LispSymbol* errorSymbol;

  // Used by the forms and built-ins.
  LispValue callUsubr(LispUsubr* function, const LispValue* args, size_t count);
  LispValue makeLambda(const LispValue& definition, const std::wstring& name);
  int catchDepth = 0;  // vl-catch-all-apply frames in progress
  void* owner = nullptr;  // the engine that made the interpreter, if any
  // Reports an error that reached a frame: the debugger, then *error*.
  void reportError(LispError& error);

private:
  friend class LispFrameScope;
  LispValue evalCall(LispCons* call);
  LispValue evalStatement(LispSourceCons* form);
  LispValue callForm(LispCons* call);
  LispValue callComputed(LispCons* call);
  LispValue callSubr(LispSubr* subr, const LispValue& argForms);
  LispValue callIntegerBuiltin(LispSubr* subr, const LispValue& argForms);
  LispValue callBuiltin(LispSubr* subr, const LispValue& argForms);
  LispValue callUsubrWithForms(LispUsubr* function, const LispValue& argForms);
  LispValue runUsubr(LispUsubr* function, const LispValue* args, size_t count);
  bool stackRoomForHandler() const;
  [[noreturn]] static void stackExhausted();

  std::unordered_map<std::wstring, LispSymbol*> m_symbols;
  std::vector<std::unique_ptr<LispSymbol>> m_symbolStore;
  std::vector<std::string> m_sources;
  std::vector<std::pair<LispSymbol*, LispValue>> m_bindings;
  std::vector<LispValue> m_builtins;  // keeps every built-in alive, so calls need not
  std::vector<Frame> m_frames;
  LispValue m_lastValue;
  uint64_t m_steps = 0;
  uint64_t m_stepLimit = 100'000'000;
  size_t m_stackBudget;
  const char* m_stackBase = nullptr;
  const char* m_stackLimit = nullptr;  // the deepest the stack may reach
  int m_topDepth = 0;
  bool m_inErrorHandler = false;
  bool m_lastExit = false;
  LispDebugHook* m_debugHook = nullptr;
  const LispSourceCons* m_statement = nullptr;
  std::function<void(const std::wstring&)> m_output;
  std::function<void()> m_errorCleanup;
};

// Registration of the built-in families.
void lispDefineSpecialForms(QvLispInterpreter& lisp);
void lispDefineCoreBuiltins(QvLispInterpreter& lisp);
void lispDefineListBuiltins(QvLispInterpreter& lisp);
void lispDefineMathBuiltins(QvLispInterpreter& lisp);
void lispDefineStringBuiltins(QvLispInterpreter& lisp);
void lispDefineFormatBuiltins(QvLispInterpreter& lisp);
void lispDefineOutputBuiltins(QvLispInterpreter& lisp);
