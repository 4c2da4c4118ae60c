// The forms that take their arguments unevaluated.
#include "lisp/Interpreter.h"

namespace {

// The index counts from 0. The result refers into the list, so it must not outlive it.
const LispValue& nth(const LispValue& list, size_t index) {
  const LispValue* at = &list;
  for (size_t i = 0; i < index; ++i)
    at = &lispCdr(*at);
  return lispCar(*at);
}

// Counts cells, so the last part of a dotted list is not included.
size_t countOf(const LispValue& list) {
  size_t count = 0;
  for (const LispValue* at = &list; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
    ++count;
  return count;
}

void requireCount(const LispValue& rest, size_t minimum, size_t maximum) {
  size_t count = countOf(rest);
  if (count < minimum)
    lispFail(L"too few arguments");
  if (count > maximum)
    lispFail(L"too many arguments");
}

// nil is refused as well, because the reader turns it into the empty value and not a symbol.
LispSymbol* settable(QvLispInterpreter& lisp, const LispValue& name) {
  if (name.type() != LispType::Sym)
    lispBadArgument(L"symbolp", name);
  auto* symbol = name.as<LispSymbol>();
  if (symbol == lisp.tSymbol)
    lispFail(L"attempt to set a constant: T");
  return symbol;
}

LispValue quote(QvLispInterpreter&, const LispValue& rest) {
  requireCount(rest, 1, 1);
  return lispCar(rest);
}

LispValue setq(QvLispInterpreter& lisp, const LispValue& rest) {
  // An odd count fails before anything is assigned.
  if (rest.isNil() || countOf(rest) % 2 != 0)
    lispFail(L"too few arguments");
  LispValue value;
  for (const LispValue* at = &rest; lispIsCons(*at); at = &lispCdr(lispCdr(*at))) {
    // Pairs go left to right and each is stored before the next is evaluated, so (setq a 1 b a)
    // sets b to 1.
    LispSymbol* symbol = settable(lisp, lispCar(*at));
    value = lisp.eval(lispCar(lispCdr(*at)));
    symbol->value = value;
  }
  return value;
}

// Needs a name, a parameter list and at least one body form. The function is stored in the
// symbol's value, the same slot that setq writes, so a function and a variable of one name replace
// each other.
LispValue defun(QvLispInterpreter& lisp, const LispValue& rest) {
  if (countOf(rest) < 3)
    lispFail(L"too few arguments");
  LispSymbol* name = settable(lisp, lispCar(rest));
  name->value = lisp.makeLambda(lispCdr(rest), name->name);
  return LispValue(name);
}

LispValue lambda(QvLispInterpreter& lisp, const LispValue& rest) {
  if (countOf(rest) < 2)
    lispFail(L"too few arguments");
  return lisp.makeLambda(rest, std::wstring());
}

// A lambda expression becomes a function; anything else, such as a symbol, is returned
// unevaluated.
LispValue function(QvLispInterpreter& lisp, const LispValue& rest) {
  requireCount(rest, 1, 1);
  const LispValue& named = lispCar(rest);
  if (lispIsCons(named) && lispCar(named).object() == lisp.lambdaSymbol)
    return lisp.makeLambda(lispCdr(named), std::wstring());
  return named;
}

LispValue ifForm(QvLispInterpreter& lisp, const LispValue& rest) {
  const LispValue& branches = lispCdr(rest);
  if (!lispIsCons(branches))
    lispFail(L"too few arguments");
  // The number of parts is checked before the test is evaluated, so a form with too many runs
  // nothing.
  const LispValue& otherwise = lispCdr(branches);
  if (lispIsCons(lispCdr(otherwise)))
    lispFail(L"too many arguments");
  if (!lisp.eval(lispCar(rest)).isNil())
    return lisp.eval(lispCar(branches));
  return lisp.eval(lispCar(otherwise));
}

LispValue cond(QvLispInterpreter& lisp, const LispValue& rest) {
  for (const LispValue* at = &rest; lispIsCons(*at); at = &at->as<LispCons>()->cdr) {
    const LispValue& clause = at->as<LispCons>()->car;
    if (!lispIsCons(clause))
      lispBadArgument(L"listp", clause);
    LispValue test = lisp.eval(lispCar(clause));
    // A clause with just a test returns the value already computed, so the test does not run
    // twice: (cond (5)) gives 5.
    if (!test.isNil())
      return lispCdr(clause).isNil() ? test : lisp.evalBody(lispCdr(clause));
  }
  return LispValue();
}

LispValue progn(QvLispInterpreter& lisp, const LispValue& rest) {
  return lisp.evalBody(rest);
}

LispValue whileForm(QvLispInterpreter& lisp, const LispValue& rest) {
  if (rest.isNil())
    lispFail(L"too few arguments");
  LispValue result;
  // The result is that of the last round's body, or nil when the first test fails. A step is
  // counted each round, even if the body is empty.
  while (!lisp.eval(lispCar(rest)).isNil()) {
    lisp.countStep();
    result = lisp.evalBody(lispCdr(rest));
  }
  return result;
}

LispValue repeat(QvLispInterpreter& lisp, const LispValue& rest) {
  if (rest.isNil())
    lispFail(L"too few arguments");
  // The count is evaluated once. Zero or a negative count runs nothing and gives nil, and a real
  // is refused.
  LispValue count = lisp.eval(lispCar(rest));
  if (count.type() != LispType::Int)
    lispBadArgument(L"fixnump", count);
  LispValue result;
  for (int32_t i = 0; i < count.asInt(); ++i) {
    lisp.countStep();
    result = lisp.evalBody(lispCdr(rest));
  }
  return result;
}

LispValue foreach (QvLispInterpreter& lisp, const LispValue& rest) {
  if (countOf(rest) < 2)
    lispFail(L"too few arguments");
  LispSymbol* variable = settable(lisp, lispCar(rest));
  // The list is evaluated before the variable is bound, so it may use the variable's outer value.
  LispValue list = lisp.eval(nth(rest, 1));
  if (!list.isNil() && !lispIsCons(list))
    lispBadArgument(L"listp", list);
  // The variable is bound for the loop, as a function's parameter is.
  struct Restore {
    LispSymbol* symbol;
    LispValue saved;
    // Being a destructor, this puts the old value back however the loop is left, by return or by
    // exception.
    ~Restore() { symbol->value = std::move(saved); }
  } restore{variable, variable->value};
  LispValue result;
  for (const LispValue* at = &list; lispIsCons(*at); at = &at->as<LispCons>()->cdr) {
    lisp.countStep();
    variable->value = at->as<LispCons>()->car;
    result = lisp.evalBody(lispCdr(lispCdr(rest)));
  }
  return result;
}

// The result is T or nil, not the last value, and the first nil stops the evaluation. No arguments
// give T.
LispValue andForm(QvLispInterpreter& lisp, const LispValue& rest) {
  for (const LispValue* at = &rest; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
    if (lisp.eval(at->as<LispCons>()->car).isNil())
      return LispValue();
  return LispValue(lisp.tSymbol);
}

// The first value that is not nil stops the evaluation, but T is returned in its place: (or nil 5)
// gives T. No arguments give nil.
LispValue orForm(QvLispInterpreter& lisp, const LispValue& rest) {
  for (const LispValue* at = &rest; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
    if (!lisp.eval(at->as<LispCons>()->car).isNil())
      return LispValue(lisp.tSymbol);
  return LispValue();
}

}  // namespace

// No argument counts are passed here, unlike for the builtins, so a form that needs a certain
// number must check it itself.
void lispDefineSpecialForms(QvLispInterpreter& lisp) {
  lisp.defineSpecialForm(L"quote", quote);
  lisp.defineSpecialForm(L"setq", setq);
  lisp.defineSpecialForm(L"defun", defun);
  lisp.defineSpecialForm(L"lambda", lambda);
  lisp.defineSpecialForm(L"function", function);
  lisp.defineSpecialForm(L"if", ifForm);
  lisp.defineSpecialForm(L"cond", cond);
  lisp.defineSpecialForm(L"progn", progn);
  lisp.defineSpecialForm(L"while", whileForm);
  lisp.defineSpecialForm(L"repeat", repeat);
  lisp.defineSpecialForm(L"foreach", foreach);
  lisp.defineSpecialForm(L"and", andForm);
  lisp.defineSpecialForm(L"or", orForm);
}
