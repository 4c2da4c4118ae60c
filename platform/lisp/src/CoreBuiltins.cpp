// Predicates, evaluation, function application and error trapping.
#include <cmath>

#include "lisp/Interpreter.h"
#include "lisp/Printer.h"
#include "lisp/Reader.h"

namespace {

// The dialect has no boolean kind: true is the symbol T and false is nil.
LispValue truth(QvLispInterpreter& lisp, bool value) {
  return value ? LispValue(lisp.tSymbol) : LispValue();
}

// Objects are equal here only when they are the same object: two strings made apart with the same
// text differ. The types must match first, so the integer 1 and the real 1.0 differ too.
bool lispEq(const LispValue& a, const LispValue& b) {
  if (a.type() != b.type())
    return false;
  switch (a.type()) {
    case LispType::Nil: return true;
    case LispType::Int: return a.asInt() == b.asInt();
    case LispType::Real: return a.asReal() == b.asReal();
    default: return a.object() == b.object();
  }
}

}  // namespace

// Works through a stack of pending pairs instead of calling itself, so deep lists cannot exhaust
// the call stack. The pairs are pointers into the two values, which must stay alive and unchanged
// until the comparison ends. The fuzz applies to each pair of numbers, also those inside lists.
bool lispEqual(const LispValue& first, const LispValue& second, double fuzz) {
  std::vector<std::pair<const LispValue*, const LispValue*>> pending{{&first, &second}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (a->isNumber() && b->isNumber()) {
      // An integer and a real meet as reals, so 1 equals 1.0 with no fuzz. The bound is inclusive:
      // with fuzz 0.5, 2 and 2.5 are equal.
      if (std::fabs(a->number() - b->number()) > fuzz)
        return false;
      continue;
    }
    // Lists of different lengths end here: for (1 2) and (1), the second step compares the list
    // (2) with nil.
    if (a->type() != b->type())
      return false;
    switch (a->type()) {
      case LispType::List:
        // The car goes on last and so comes off first, which compares lists from the front. The
        // stack then grows with nesting, not with the length of a flat list.
        pending.emplace_back(&a->as<LispCons>()->cdr, &b->as<LispCons>()->cdr);
        pending.emplace_back(&a->as<LispCons>()->car, &b->as<LispCons>()->car);
        break;
      case LispType::Str:
        if (a->as<LispString>()->text != b->as<LispString>()->text)
          return false;
        break;
      // Two objects can name the same entity or selection set, so the host's two numbers decide,
      // not the object's address.
      case LispType::Ename:
      case LispType::Pickset:
        if (a->as<LispName>()->id[0] != b->as<LispName>()->id[0] ||
            a->as<LispName>()->id[1] != b->as<LispName>()->id[1])
          return false;
        break;
      default:
        if (!lispEq(*a, *b))
          return false;
    }
  }
  return true;
}

namespace {

LispValue notFn(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, args[0].isNil());
}

// nil counts as an atom here and as a list in listp, so it answers T to both.
LispValue atom(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, !lispIsCons(args[0]));
}

LispValue listp(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, args[0].isNil() || lispIsCons(args[0]));
}

LispValue numberp(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, args[0].isNumber());
}

// Nil is a kind of its own and not a symbol object, so it is answered before the argument is taken
// as a symbol. A symbol whose value is nil counts as unbound.
LispValue boundp(QvLispInterpreter& lisp, const LispArgs& args) {
  if (args[0].isNil())
    return LispValue(lisp.tSymbol);
  return truth(lisp, !args.symbol(0)->value.isNil());
}

LispValue type(QvLispInterpreter& lisp, const LispArgs& args) {
  // Indexed by LispType, so the entries must keep the order of that enum and a new kind needs its
  // name at the same place: Real is 2 and finds REAL. The null entry makes the type of nil come
  // out as nil.
  static const wchar_t* const names[] = {nullptr, L"INT",     L"REAL",  L"STR",     L"SYM",
                                         L"LIST", L"SUBR",    L"USUBR", L"ENAME",   L"PICKSET",
                                         L"FILE", L"VL-CATCH-ALL-APPLY-ERROR"};
  const wchar_t* name = names[static_cast<int>(args[0].type())];
  return name ? LispValue(lisp.intern(name)) : LispValue();
}

LispValue eq(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, lispEq(args[0], args[1]));
}

LispValue equal(QvLispInterpreter& lisp, const LispArgs& args) {
  double fuzz = args.has(2) ? args.number(2) : 0.0;
  return truth(lisp, lispEqual(args[0], args[1], fuzz));
}

// The symbol is itself an evaluated argument, so a program can compute which one to set. T is
// refused because truth() hands out that symbol as the true value.
LispValue set(QvLispInterpreter& lisp, const LispArgs& args) {
  LispSymbol* symbol = args.symbol(0);
  if (symbol == lisp.tSymbol)
    lispFail(L"attempt to set a constant: T");
  symbol->value = args[1];
  return args[1];
}

// A built-in gets its arguments evaluated, so this evaluates the value a second time.
LispValue eval(QvLispInterpreter& lisp, const LispArgs& args) {
  return lisp.eval(args[0]);
}

// The copies hold references, so the items outlive the list if the called function drops it. A
// dotted end is left out: (1 2 . 3) gives 1 and 2, and nil gives no items.
std::vector<LispValue> listItems(const LispValue& list) {
  std::vector<LispValue> items;
  for (const LispValue* at = &list; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
    items.push_back(at->as<LispCons>()->car);
  return items;
}

LispValue apply(QvLispInterpreter& lisp, const LispArgs& args) {
  std::vector<LispValue> items = listItems(args.list(1));
  return lisp.apply(args[0], items.data(), items.size());
}

// Walks the lists in step and stops with the shortest: adding (1 2 3) and (10 20) gives (11 22).
// With no list nothing would end the loop, so the minimum of two arguments given at registration
// must stay.
LispValue mapcar(QvLispInterpreter& lisp, const LispArgs& args) {
  std::vector<const LispValue*> lists;
  for (size_t i = 1; i < args.count; ++i)
    lists.push_back(&args.list(i));
  LispListBuilder results;
  std::vector<LispValue> call(lists.size());
  for (;;) {
    for (size_t i = 0; i < lists.size(); ++i) {
      if (!lispIsCons(*lists[i]))
        return results.take();
      call[i] = lists[i]->as<LispCons>()->car;
      lists[i] = &lists[i]->as<LispCons>()->cdr;
    }
    results.add(lisp.apply(args[0], call.data(), call.size()));
  }
}

// Takes the first form of the text and leaves it unevaluated; what follows it is ignored. No
// argument, or a text without a form, gives nil.
LispValue read(QvLispInterpreter& lisp, const LispArgs& args) {
  if (!args.has(0))
    return LispValue();
  LispReader reader(lisp, args.string(0));
  LispValue form;
  return reader.next(form) ? form : LispValue();
}

LispValue catchAllApply(QvLispInterpreter& lisp, const LispArgs& args) {
  // Gathered before the trap is set, so an error over the argument list itself is not caught here.
  std::vector<LispValue> items = listItems(args.list(1));
  ++lisp.catchDepth;
  // Lowers the depth again on every way out: a result, a caught LispError, or another exception
  // passing through.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{lisp.catchDepth};
  try {
    return lisp.apply(args[0], items.data(), items.size());
  } catch (LispError& error) {
    return LispValue(new LispCatchError(error.message));
  }
}

LispValue catchAllErrorP(QvLispInterpreter& lisp, const LispArgs& args) {
  return truth(lisp, args[0].type() == LispType::CatchError);
}

LispValue catchAllErrorMessage(QvLispInterpreter&, const LispArgs& args) {
  // The cast below is unchecked, so the type has to be tested first.
  if (args[0].type() != LispType::CatchError)
    lispBadArgument(L"vl-catch-all-apply-error-p", args[0]);
  return lispString(args[0].as<LispCatchError>()->message);
}

// Leaves through lispFail, which must not return, as there is no value to give back.
LispValue exitFn(QvLispInterpreter&, const LispArgs&) {
  lispFail(L"quit / exit abort");
}

LispValue princToString(QvLispInterpreter&, const LispArgs& args) {
  return lispString(lispToString(args[0], false));
}

LispValue prin1ToString(QvLispInterpreter&, const LispArgs& args) {
  return lispString(lispToString(args[0], true));
}

LispValue nothing(QvLispInterpreter&, const LispArgs&) {
  return LispValue();
}

}  // namespace

// The counts are the least and the most arguments, with -1 for no upper bound. The functions read
// the arguments up to the minimum without asking; beyond it they test with has(), as equal does
// for its fuzz.
void lispDefineCoreBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"not", notFn, 1, 1);
  lisp.defineBuiltin(L"null", notFn, 1, 1);
  lisp.defineBuiltin(L"atom", atom, 1, 1);
  lisp.defineBuiltin(L"listp", listp, 1, 1);
  lisp.defineBuiltin(L"numberp", numberp, 1, 1);
  lisp.defineBuiltin(L"boundp", boundp, 1, 1);
  lisp.defineBuiltin(L"type", type, 1, 1);
  lisp.defineBuiltin(L"eq", eq, 2, 2);
  lisp.defineBuiltin(L"equal", equal, 2, 3);
  lisp.defineBuiltin(L"set", set, 2, 2);
  lisp.defineBuiltin(L"eval", eval, 1, 1);
  lisp.defineBuiltin(L"apply", apply, 2, 2);
  lisp.defineBuiltin(L"mapcar", mapcar, 2, -1);
  lisp.defineBuiltin(L"read", read, 0, 1);
  lisp.defineBuiltin(L"vl-catch-all-apply", catchAllApply, 2, 2);
  lisp.defineBuiltin(L"vl-catch-all-error-p", catchAllErrorP, 1, 1);
  lisp.defineBuiltin(L"vl-catch-all-error-message", catchAllErrorMessage, 1, 1);
  lisp.defineBuiltin(L"exit", exitFn, 0, 0);
  lisp.defineBuiltin(L"quit", exitFn, 0, 0);
  lisp.defineBuiltin(L"vl-princ-to-string", princToString, 1, 1);
  lisp.defineBuiltin(L"vl-prin1-to-string", prin1ToString, 1, 1);
  lisp.defineBuiltin(L"vl-load-com", nothing, 0, 0);
}
