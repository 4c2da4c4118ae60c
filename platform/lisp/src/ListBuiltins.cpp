// Lists: making, taking apart, searching and rebuilding them.
#include "lisp/Interpreter.h"

namespace {

// The argument must be a cons; the loops below test that before each step.
const LispValue& next(const LispValue& list) {
  return list.as<LispCons>()->cdr;
}

// car and cdr check that they are given a list.
const LispValue& carOf(const LispValue& value) {
  if (!value.isNil() && !lispIsCons(value))
    lispBadArgument(L"consp", value);
  return lispCar(value);
}

const LispValue& cdrOf(const LispValue& value) {
  if (!value.isNil() && !lispIsCons(value))
    lispBadArgument(L"consp", value);
  return lispCdr(value);
}

// c[ad]+r: the letters apply from the right.
template <const wchar_t* Path>
LispValue cxr(QvLispInterpreter&, const LispArgs& args) {
  // Each path is a template argument, so each name gets a function of its own with the plain
  // built-in signature. For "ad" and (1 2 3), d gives (2 3) and then a gives 2.
  std::wstring path = Path;
  LispValue value = args[0];
  // Every step is checked: on (1 . 2) the path "ad" reaches 2 and then fails with consp.
  for (auto letter = path.rbegin(); letter != path.rend(); ++letter)
    value = *letter == L'a' ? carOf(value) : cdrOf(value);
  return value;
}

LispValue list(QvLispInterpreter&, const LispArgs& args) {
  LispListBuilder items;
  for (size_t i = 0; i < args.count; ++i)
    items.add(args[i]);
  return items.take();
}

// The second argument need not be a list: 1 and 2 make the pair (1 . 2).
LispValue cons(QvLispInterpreter&, const LispArgs& args) {
  return lispCons(args[0], args[1]);
}

// Counts from 0: index 1 of (5 6 7) moves on one cell and gives 6. Both arguments are checked
// before a negative index returns nil.
LispValue nth(QvLispInterpreter&, const LispArgs& args) {
  int32_t index = args.integer(0);
  const LispValue* at = &args.list(1);
  if (index < 0)
    return LispValue();
  for (int32_t i = 0; i < index && lispIsCons(*at); ++i)
    at = &next(*at);
  return lispCar(*at);
}

// The tail of a dotted list is not counted: (1 2 . 3) has length 2.
LispValue length(QvLispInterpreter&, const LispArgs& args) {
  int32_t count = 0;
  for (const LispValue* at = &args.list(0); lispIsCons(*at); at = &next(*at))
    ++count;
  return LispValue::integer(count);
}

// Puts the elements of every list, the last one included, into a new list. Dotted tails are
// dropped, and anything that is neither nil nor a list fails with listp.
LispValue append(QvLispInterpreter&, const LispArgs& args) {
  LispListBuilder items;
  for (size_t i = 0; i < args.count; ++i)
    for (const LispValue* at = &args.list(i); lispIsCons(*at); at = &next(*at))
      items.add(at->as<LispCons>()->car);
  return items.take();
}

// Puts each element in front of the result so far: (1 2 3) goes through (1) and (2 1) to (3 2 1).
LispValue reverse(QvLispInterpreter&, const LispArgs& args) {
  LispValue reversed;
  for (const LispValue* at = &args.list(0); lispIsCons(*at); at = &next(*at))
    reversed = lispCons(at->as<LispCons>()->car, std::move(reversed));
  return reversed;
}

bool same(const LispValue& a, const LispValue& b) {
  return lispEqual(a, b, 0.0);
}

// Returns the whole first matching pair, not its value. Elements that are not lists are passed
// over.
LispValue assoc(QvLispInterpreter&, const LispArgs& args) {
  for (const LispValue* at = &args.list(1); lispIsCons(*at); at = &next(*at)) {
    const LispValue& pair = lispCar(*at);
    if (lispIsCons(pair) && same(lispCar(pair), args[0]))
      return pair;
  }
  return LispValue();
}

// Returns the rest of the list from the match on: 2 in (1 2 3) gives (2 3).
LispValue member(QvLispInterpreter&, const LispArgs& args) {
  for (const LispValue* at = &args.list(1); lispIsCons(*at); at = &next(*at))
    if (same(lispCar(*at), args[0]))
      return *at;
  return LispValue();
}

LispValue substitute(QvLispInterpreter& lisp, const LispValue& replacement, const LispValue& old,
                     const LispValue& tree) {
  // This recursion does not pass through evalCall, so it has to check the stack itself.
  lisp.checkStack();
  // The whole tree is compared before its parts, and a replacement is not searched again, so it
  // may contain the old value.
  if (same(tree, old))
    return replacement;
  if (!lispIsCons(tree))
    return tree;
  LispListBuilder items;
  const LispValue* at = &tree;
  // Recurses into elements but loops along the list, so depth follows nesting, not length. Inner
  // tails are therefore not compared: looking for (2 3) in (1 2 3) finds nothing.
  for (; lispIsCons(*at); at = &next(*at))
    items.add(substitute(lisp, replacement, old, lispCar(*at)));
  LispValue rebuilt = items.take();
  // A dotted list ends in a value that the loop did not visit. Replacing b by c in (a . b)
  // rebuilds (a) and then sets its last cdr to c.
  if (!at->isNil()) {
    LispValue end = substitute(lisp, replacement, old, *at);
    LispCons* last = rebuilt.as<LispCons>();
    while (lispIsCons(last->cdr))
      last = last->cdr.as<LispCons>();
    last->cdr = end;
  }
  return rebuilt;
}

// The new value comes first, then the old one, then the tree.
LispValue subst(QvLispInterpreter& lisp, const LispArgs& args) {
  return substitute(lisp, args[0], args[1], args[2]);
}

// Gives the last element, not the last cell: (1 2 3) gives 3, and (1 2 . 3) gives 2.
LispValue last(QvLispInterpreter&, const LispArgs& args) {
  const LispValue* at = &args.list(0);
  if (!lispIsCons(*at))
    return LispValue();
  while (lispIsCons(next(*at)))
    at = &next(*at);
  return lispCar(*at);
}

// Named arrays, because a string literal cannot be a template argument.
const wchar_t kCar[] = L"a", kCdr[] = L"d";
const wchar_t kCaar[] = L"aa", kCadr[] = L"ad", kCdar[] = L"da", kCddr[] = L"dd";
const wchar_t kCaaar[] = L"aaa", kCaadr[] = L"aad", kCadar[] = L"ada", kCaddr[] = L"add";
const wchar_t kCdaar[] = L"daa", kCdadr[] = L"dad", kCddar[] = L"dda", kCdddr[] = L"ddd";
const wchar_t kCadddr[] = L"addd", kCaaddr[] = L"aadd", kCddddr[] = L"dddd";

}  // namespace

// The limits given here are checked before a function runs, which is why the functions above index
// their arguments without looking at the count. A maximum of -1 means any number.
void lispDefineListBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"list", list, 0, -1);
  lisp.defineBuiltin(L"cons", cons, 2, 2);
  lisp.defineBuiltin(L"car", cxr<kCar>, 1, 1);
  lisp.defineBuiltin(L"cdr", cxr<kCdr>, 1, 1);
  lisp.defineBuiltin(L"caar", cxr<kCaar>, 1, 1);
  lisp.defineBuiltin(L"cadr", cxr<kCadr>, 1, 1);
  lisp.defineBuiltin(L"cdar", cxr<kCdar>, 1, 1);
  lisp.defineBuiltin(L"cddr", cxr<kCddr>, 1, 1);
  lisp.defineBuiltin(L"caaar", cxr<kCaaar>, 1, 1);
  lisp.defineBuiltin(L"caadr", cxr<kCaadr>, 1, 1);
  lisp.defineBuiltin(L"cadar", cxr<kCadar>, 1, 1);
  lisp.defineBuiltin(L"caddr", cxr<kCaddr>, 1, 1);
  lisp.defineBuiltin(L"cdaar", cxr<kCdaar>, 1, 1);
  lisp.defineBuiltin(L"cdadr", cxr<kCdadr>, 1, 1);
  lisp.defineBuiltin(L"cddar", cxr<kCddar>, 1, 1);
  lisp.defineBuiltin(L"cdddr", cxr<kCdddr>, 1, 1);
  // Three times cdr and then car, which is the fourth element: (1 2 3 4) gives 4.
  lisp.defineBuiltin(L"cadddr", cxr<kCadddr>, 1, 1);
  lisp.defineBuiltin(L"caaddr", cxr<kCaaddr>, 1, 1);
  lisp.defineBuiltin(L"cddddr", cxr<kCddddr>, 1, 1);
  lisp.defineBuiltin(L"nth", nth, 2, 2);
  lisp.defineBuiltin(L"length", length, 1, 1);
  lisp.defineBuiltin(L"append", append, 0, -1);
  lisp.defineBuiltin(L"reverse", reverse, 1, 1);
  lisp.defineBuiltin(L"assoc", assoc, 2, 2);
  lisp.defineBuiltin(L"member", member, 2, 2);
  lisp.defineBuiltin(L"subst", subst, 3, 3);
  lisp.defineBuiltin(L"last", last, 1, 1);
}
