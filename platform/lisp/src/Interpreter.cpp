/*
 * Evaluates Lisp by walking cons lists: the head of a call selects a special form, a built-in or a
 * user function, and the last two get their argument forms evaluated first, left to right. A
 * symbol carries one current value, used for variables and functions alike; LispFrameScope saves
 * the outer values on a shared binding stack and puts them back when a call ends. Errors travel as
 * C++ exceptions, and their handled flag keeps one error from being reported again further out.
 * evaluateTop is the outer boundary: it resets the step count and stack limits at the outermost
 * entry and turns errors and exits into a false result.
 */
#include "lisp/Interpreter.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <new>

#include "host/Console.h"
#include "lisp/Printer.h"
#include "lisp/Reader.h"

namespace {

// The stack an evaluation may use: half of the thread's, at most 4 MiB.
size_t defaultStackBudget() {
  // Stays in force if the thread's attributes cannot be read: 8 MiB, which gives a budget of 4
  // MiB.
  size_t size = 8u << 20;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  // A thread with a 1 MiB stack gets 512 KiB; one with 64 MiB is held to 4 MiB.
  return std::min<size_t>(size / 2, 4u << 20);
}

// Up to this many arguments are held on the stack while a call is made.
const size_t kInlineArgs = 6;

// Counts cells, so the tail of a dotted list is left out: (1 2 . 3) counts 2. ArgBuffer::evaluate
// walks the same way, which is why the count fits its storage.
size_t listLength(const LispValue& list) {
  size_t count = 0;
  for (const LispValue* at = &list; lispIsCons(*at); at = &at->as<LispCons>()->cdr)
    ++count;
  return count;
}

// The evaluated arguments of a call, each made in its place.
class ArgBuffer {
public:
  // Reserves raw memory only; no LispValue exists in it until evaluate() makes one. evaluate()
  // does no bounds check, so the form list must not grow in between.
  explicit ArgBuffer(const LispValue& forms) : m_forms(forms) {
    size_t count = listLength(forms);
    m_data = count > kInlineArgs ? static_cast<LispValue*>(::operator new(count * sizeof(LispValue)))
                                 : reinterpret_cast<LispValue*>(m_inline);
  }
  // Evaluates each form, in order.
  void evaluate(QvLispInterpreter& lisp) {
    for (const LispValue* at = &m_forms; lispIsCons(*at); at = &at->as<LispCons>()->cdr) {
      // The count goes up only after the value is made. If eval throws on the third form, m_count
      // is 2 and the destructor destroys just those two.
      new (&m_data[m_count]) LispValue(lisp.eval(at->as<LispCons>()->car));
      ++m_count;
    }
  }
  ~ArgBuffer() {
    for (size_t i = 0; i < m_count; ++i)
      m_data[i].~LispValue();
    // The pointer itself tells where the values live; the inline bytes must not be passed to
    // delete.
    if (m_data != reinterpret_cast<LispValue*>(m_inline))
      ::operator delete(m_data);
  }
  // A copy would destroy the same values twice, and its m_data could point into the other object's
  // inline bytes.
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  const LispValue* data() const { return m_data; }
  size_t count() const { return m_count; }

private:
  // Held by reference: the list of forms must outlive the buffer.
  const LispValue& m_forms;
  alignas(LispValue) unsigned char m_inline[kInlineArgs * sizeof(LispValue)];
  LispValue* m_data;
  size_t m_count = 0;
};

// Integer results wrap around. The sums are done unsigned because signed overflow is undefined in
// C++: 2147483647 + 1 becomes -2147483648.
int32_t wrapped(uint32_t value) {
  return static_cast<int32_t>(value);
}

// The result of an integer shortcut for integer arguments (b unused by the
// one-argument ones).
__attribute__((always_inline)) inline LispValue integerResult(LispIntegerOp op, int32_t a, int32_t b, LispSymbol* t) {
  auto truth = [t](bool holds) { return holds ? LispValue(t) : LispValue(); };
  auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case LispIntegerOp::Add: return LispValue::integer(wrapped(ua + ub));
    case LispIntegerOp::Subtract: return LispValue::integer(wrapped(ua - ub));
    case LispIntegerOp::Multiply: return LispValue::integer(wrapped(ua * ub));
    case LispIntegerOp::Equal: return truth(a == b);
    case LispIntegerOp::NotEqual: return truth(a != b);
    case LispIntegerOp::Less: return truth(a < b);
    case LispIntegerOp::Greater: return truth(a > b);
    case LispIntegerOp::LessOrEqual: return truth(a <= b);
    case LispIntegerOp::GreaterOrEqual: return truth(a >= b);
    case LispIntegerOp::Increment: return LispValue::integer(wrapped(ua + 1));
    case LispIntegerOp::Decrement: return LispValue::integer(wrapped(ua - 1));
    case LispIntegerOp::None: break;
  }
  // Reached for None only, which callForm filters out before it takes the integer shortcut.
  return LispValue();
}

bool takesOneArgument(LispIntegerOp op) {
  return op == LispIntegerOp::Increment || op == LispIntegerOp::Decrement;
}

}  // namespace

// The variables a function binds, its frame and the statement it is at,
// put back as the call ends, however it ends.
class LispFrameScope {
public:
  LispFrameScope(QvLispInterpreter& lisp, LispUsubr* function)
      : m_lisp(lisp), m_mark(lisp.m_bindings.size()), m_statement(lisp.m_statement) {
    // Filled field by field: a frame built whole and copied in stalls the
    // copy on the stores that made it.
    QvLispInterpreter::Frame& frame = lisp.m_frames.emplace_back();
    frame.function = function;
    // With no statement set, the first source form in the body counts as a new statement, even if
    // it stands on the caller's line.
    lisp.m_statement = nullptr;
  }
  ~LispFrameScope() {
    auto& bindings = m_lisp.m_bindings;
    // Newest first, which matters when a symbol is bound twice. If x is both parameter and local,
    // the first entry holds the caller's x and the second the argument; undoing them in reverse
    // leaves the caller's x.
    while (bindings.size() > m_mark) {
      bindings.back().first->value = std::move(bindings.back().second);
      bindings.pop_back();
    }
    m_lisp.m_frames.pop_back();
    m_lisp.m_statement = m_statement;
  }
  // Moves the old value onto the binding stack and puts the new one in the symbol, so whatever the
  // function calls sees the new value too.
  void bind(LispSymbol* symbol, LispValue value) {
    m_lisp.m_bindings.emplace_back(symbol, std::move(symbol->value));
    symbol->value = std::move(value);
  }

private:
  QvLispInterpreter& m_lisp;
  // The height of the binding stack before this call; entries above it belong to this call.
  size_t m_mark;
  const LispSourceCons* m_statement;
};

// Strict: a real is refused, not rounded. Like the accessors below, it does not check i against
// the count, so the limits given to defineBuiltin must cover each index used.
int32_t LispArgs::integer(size_t i) const {
  if (values[i].type() != LispType::Int)
    lispBadArgument(L"fixnump", values[i]);
  return values[i].asInt();
}

double LispArgs::number(size_t i) const {
  if (!values[i].isNumber())
    lispBadArgument(L"numberp", values[i]);
  return values[i].number();
}

const std::wstring& LispArgs::string(size_t i) const {
  if (values[i].type() != LispType::Str)
    lispBadArgument(L"stringp", values[i]);
  return values[i].as<LispString>()->text;
}

// nil has a type of its own, so it is refused here.
LispSymbol* LispArgs::symbol(size_t i) const {
  if (values[i].type() != LispType::Sym)
    lispBadArgument(L"symbolp", values[i]);
  return values[i].as<LispSymbol>();
}

// Accepts nil as the empty list. A dotted list passes too, since only the first cell is looked at.
const LispValue& LispArgs::list(size_t i) const {
  if (!values[i].isNil() && !lispIsCons(values[i]))
    lispBadArgument(L"listp", values[i]);
  return values[i];
}

void lispBadArgument(const wchar_t* predicate, const LispValue& value) {
  // The dialect puts a colon after numberp only.
  std::wstring separator = std::wstring(predicate) == L"numberp" ? L": " : L" ";
  lispFail(std::wstring(L"bad argument type: ") + predicate + separator + lispToString(value, true, 200));
}

QvLispInterpreter::QvLispInterpreter() : m_stackBudget(defaultStackBudget()) {
  nilSymbol = intern(L"nil");
  tSymbol = intern(L"T");
  quoteSymbol = intern(L"QUOTE");
  lambdaSymbol = intern(L"LAMBDA");
  errorSymbol = intern(L"*error*");
  // T evaluates to itself. This makes the symbol refer to itself, a cycle that the destructor
  // breaks by emptying the values.
  tSymbol->value = LispValue(tSymbol);
  intern(L"PI")->value = LispValue::real(M_PI);
  intern(L"PAUSE")->value = lispString(L"\\");
  lispDefineSpecialForms(*this);
  lispDefineCoreBuiltins(*this);
  lispDefineListBuiltins(*this);
  lispDefineMathBuiltins(*this);
  lispDefineStringBuiltins(*this);
  lispDefineOutputBuiltins(*this);
  // Must stay last: it marks what has been interned so far, and programGlobals leaves marked
  // symbols out.
  markDefinitionsAsSystem();
}

// Goes over the whole symbol store, not just the built-ins. Called later, it would also mark a
// program's own symbols and hide them from programGlobals.
void QvLispInterpreter::markDefinitionsAsSystem() {
  for (auto& symbol : m_symbolStore)
    symbol->system = true;
}

QvLispInterpreter::~QvLispInterpreter() {
  // Values may refer to symbols: empty them all before any symbol goes.
  m_lastValue = LispValue();
  for (auto& symbol : m_symbolStore)
    symbol->value = LispValue();
}

// Names are folded to upper case, so foo and FOO give the same symbol and the one interned as
// *error* is named *ERROR*.
LispSymbol* QvLispInterpreter::intern(const std::wstring& name) {
  std::wstring key = name;
  for (wchar_t& c : key)
    c = static_cast<wchar_t>(towupper(static_cast<wint_t>(c)));
  auto found = m_symbols.find(key);
  if (found != m_symbols.end())
    return found->second;
  // The store owns each symbol through a unique_ptr, so raw pointers to it stay valid as the store
  // grows.
  m_symbolStore.push_back(std::make_unique<LispSymbol>(key));
  LispSymbol* symbol = m_symbolStore.back().get();
  symbol->refs = 1;  // the table's: symbols live as long as the interpreter
  m_symbols.emplace(std::move(key), symbol);
  return symbol;
}

// A negative maxArgs means no upper limit. An integerOp other than None lets callForm bypass the
// function when the arguments are integers.
void QvLispInterpreter::defineBuiltin(const std::wstring& name, LispBuiltin function, int minArgs, int maxArgs,
                                      LispIntegerOp integerOp) {
  LispSymbol* symbol = intern(name);
  symbol->value = LispValue(new LispSubr(symbol->name, function, minArgs, maxArgs, integerOp));
  // This extra reference keeps the built-in alive when a program gives its name another value,
  // even while that built-in is running.
  m_builtins.push_back(symbol->value);
}

// A special form receives its argument forms unevaluated, and no argument count is kept or checked
// for it.
void QvLispInterpreter::defineSpecialForm(const std::wstring& name, LispSpecialForm form) {
  LispSymbol* symbol = intern(name);
  symbol->value = LispValue(new LispSubr(symbol->name, form));
  m_builtins.push_back(symbol->value);
}

// The number is an index into m_sources, so entries must not be removed or reordered. The first
// name gets 0, the next 1, and the first name asked for again gives 0.
int32_t QvLispInterpreter::sourceNumber(const std::string& name) {
  auto found = std::find(m_sources.begin(), m_sources.end(), name);
  if (found != m_sources.end())
    return static_cast<int32_t>(found - m_sources.begin());
  m_sources.push_back(name);
  return static_cast<int32_t>(m_sources.size() - 1);
}

// Numbers out of range give an empty name, among them the -1 that evaluateText uses for unnamed
// text.
const std::string& QvLispInterpreter::sourceName(int32_t number) const {
  static const std::string none;
  return number >= 0 && static_cast<size_t>(number) < m_sources.size() ? m_sources[number] : none;
}

void QvLispInterpreter::print(const std::wstring& text) {
  if (m_output)
    m_output(text);
  else
    QvHostConsole::instance().print(text);
}

// Fails like any other error, so it unwinds through the same handlers.
void QvLispInterpreter::stackExhausted() {
  lispFail(L"internal stack limit reached (simulated)");
}

// The stack grows downwards, so base minus here is the part in use. Handlers get room while less
// than half the budget is used: with 4 MiB, below 2 MiB. Without a base the answer is yes.
bool QvLispInterpreter::stackRoomForHandler() const {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  return !m_stackBase || m_stackBase <= here || static_cast<size_t>(m_stackBase - here) < m_stackBudget / 2;
}

// The name is empty for functions that apply builds from a list.
const std::wstring& QvLispInterpreter::Frame::name() const {
  static const std::wstring lambda = L"-lambda-";
  return function->name.empty() ? lambda : function->name;
}

// Counts are checked before the frame is made, so a wrong count is reported from the caller's
// frame, not the callee's. Locals are not counted as parameters.
__attribute__((always_inline)) inline LispValue QvLispInterpreter::runUsubr(LispUsubr* function, const LispValue* args, size_t count) {
  if (count < function->parameters.size())
    lispFail(L"too few arguments");
  if (count > function->parameters.size())
    lispFail(L"too many arguments");
  // REQUIRES: the caller holds the function (a body may redefine its name).
  LispFrameScope frame(*this, function);
  for (size_t i = 0; i < count; ++i)
    frame.bind(function->parameters[i], args[i]);
  // Bound after the parameters, so a name in both lists starts as nil.
  for (LispSymbol* local : function->locals)
    frame.bind(local, LispValue());
  try {
    return evalBody(function->body);
  } catch (LispError& error) {
    // Reporting here, before the frame is undone, lets the error handler see this function's
    // variables. It is left to an outer call if a catch is active or the stack is too deep; after
    // a stack overflow the error unwinds until enough room is free.
    if (!error.handled && catchDepth == 0 && stackRoomForHandler())
      reportError(error);
    // Reporting does not stop the error: it goes on unwinding up to a catch or evaluateTop.
    throw;
  }
}

LispValue QvLispInterpreter::evalCall(LispCons* call) {
  countStep();
  checkStack();
  // The flag marks cells made as LispSourceCons, so it must be tested before the cast.
  if (m_debugHook && (call->flags & kLispFromSource))
    return evalStatement(static_cast<LispSourceCons*>(call));
  return callForm(call);
}

LispValue QvLispInterpreter::evalStatement(LispSourceCons* form) {
  // A statement is a form from a source that starts on another line than
  // the statement around it: where the debugger may stop.
  if (m_statement && m_statement->position.line == form->position.line &&
      m_statement->position.file == form->position.file)
    return callForm(form);
  // A destructor restores the outer statement, so this also happens when the form throws.
  struct StatementScope {
    QvLispInterpreter* lisp;
    const LispSourceCons* outer;
    ~StatementScope() { lisp->m_statement = outer; }
  } scope{this, m_statement};
  m_statement = form;
  if (!m_frames.empty())
    m_frames.back().at = form;
  // Called before the form is evaluated, with the statement and the frame already pointing at it.
  m_debugHook->atForm(*form);
  LispValue result = callForm(form);
  m_lastValue = result;
  return result;
}

// The direct path for symbols that hold a function. Everything else, such as a lambda at the head
// or an undefined name, goes to callComputed.
inline LispValue QvLispInterpreter::callForm(LispCons* call) {
  const LispValue& head = call->car;
  if (head.type() == LispType::Sym) {
    const LispValue& value = head.as<LispSymbol>()->value;
    // Built-ins outlive any redefinition of their name (m_builtins).
    if (value.type() == LispType::Subr) {
      LispSubr* subr = value.as<LispSubr>();
      if (subr->special)
        return subr->special(*this, call->cdr);
      if (subr->integerOp != LispIntegerOp::None)
        return callIntegerBuiltin(subr, call->cdr);
      return callBuiltin(subr, call->cdr);
    }
    if (value.type() == LispType::Usubr)
      return callUsubrWithForms(value.as<LispUsubr>(), call->cdr);
  }
  return callComputed(call);
}

LispValue QvLispInterpreter::callComputed(LispCons* call) {
  const LispValue& head = call->car;
  // Kept by value, so the function stays alive while its arguments are evaluated. A (LAMBDA ...)
  // head is taken as it stands; any other list is evaluated to get the function, as in ((pick) 1).
  LispValue function = head.type() == LispType::Sym ? head.as<LispSymbol>()->value
                       : lispIsCons(head) && lispCar(head).object() == lambdaSymbol ? head
                                                                                    : eval(head);
  switch (function.type()) {
    case LispType::Subr:
      return callSubr(function.as<LispSubr>(), call->cdr);
    case LispType::Usubr:
      return callUsubrWithForms(function.as<LispUsubr>(), call->cdr);
    case LispType::Nil:
      if (head.type() == LispType::Sym)
        lispFail(L"no function definition: " + head.as<LispSymbol>()->name);
      lispFail(L"bad function: nil");
    // The arguments are evaluated before apply looks at the function. If x holds 5, (x (foo)) runs
    // foo and then fails with a bad function error.
    default: {
      ArgBuffer args(call->cdr);
      args.evaluate(*this);
      return apply(function, args.data(), args.count());
    }
  }
}

LispValue QvLispInterpreter::callUsubrWithForms(LispUsubr* function, const LispValue& argForms) {
  LispValue held(function);  // the body may redefine the name
  ArgBuffer args(argForms);
  // All arguments are evaluated before any parameter is bound, so the forms still see the caller's
  // variables.
  args.evaluate(*this);
  return runUsubr(function, args.data(), args.count());
}

LispValue QvLispInterpreter::callSubr(LispSubr* subr, const LispValue& argForms) {
  if (subr->special)
    return subr->special(*this, argForms);
  return callBuiltin(subr, argForms);
}

// Shortcut for the usual argument counts, without an ArgBuffer. Adding 1 and 2 is done directly;
// with three arguments nothing has been evaluated yet, so callBuiltin can take over from the
// start.
LispValue QvLispInterpreter::callIntegerBuiltin(LispSubr* subr, const LispValue& argForms) {
  LispIntegerOp op = subr->integerOp;
  if (lispIsCons(argForms)) {
    const LispCons* first = argForms.as<LispCons>();
    const LispValue& rest = first->cdr;
    if (takesOneArgument(op) && rest.isNil()) {
      LispValue a = eval(first->car);
      if (a.type() == LispType::Int)
        return integerResult(op, a.asInt(), 0, tSymbol);
      // Calls the function directly, because callBuiltin would evaluate the form a second time.
      return subr->function(*this, LispArgs{&a, 1});
    }
    if (!takesOneArgument(op) && lispIsCons(rest) && rest.as<LispCons>()->cdr.isNil()) {
      // A braced list is evaluated left to right, which keeps the order of side effects.
      LispValue args[2] = {eval(first->car), eval(rest.as<LispCons>()->car)};
      if (args[0].type() == LispType::Int && args[1].type() == LispType::Int)
        return integerResult(op, args[0].asInt(), args[1].asInt(), tSymbol);
      return subr->function(*this, LispArgs{args, 2});
    }
  }
  return callBuiltin(subr, argForms);
}

// Evaluates first and counts afterwards, so the side effects of the arguments happen even when
// their number is wrong.
LispValue QvLispInterpreter::callBuiltin(LispSubr* subr, const LispValue& argForms) {
  ArgBuffer args(argForms);
  args.evaluate(*this);
  size_t count = args.count();
  if (count < static_cast<size_t>(subr->minArgs))
    lispFail(L"too few arguments");
  if (subr->maxArgs >= 0 && count > static_cast<size_t>(subr->maxArgs))
    lispFail(L"too many arguments");
  return subr->function(*this, LispArgs{args.data(), count});
}

// The caller must hold the function for the whole call.
LispValue QvLispInterpreter::callUsubr(LispUsubr* function, const LispValue* args, size_t count) {
  return runUsubr(function, args, count);
}

// Calls a function with arguments that are already evaluated; they are not evaluated again.
LispValue QvLispInterpreter::apply(const LispValue& function, const LispValue* args, size_t count) {
  switch (function.type()) {
    case LispType::Sym: {
      const LispValue& value = function.as<LispSymbol>()->value;
      if (value.isNil())
        lispFail(L"no function definition: " + function.as<LispSymbol>()->name);
      // Only one step from symbol to function is allowed, so symbols that refer to each other
      // cannot recurse here.
      if (value.type() == LispType::Sym)
        lispFail(L"bad function: " + lispToString(value, true, 200));
      // The temporary holds the function while it runs, since its body may give the symbol another
      // value.
      return apply(LispValue(value), args, count);
    }
    case LispType::Usubr:
      return callUsubr(function.as<LispUsubr>(), args, count);
    case LispType::Subr: {
      LispSubr* subr = function.as<LispSubr>();
      if (subr->special) {
        // A special form applied to values takes each as quoted.
        LispListBuilder forms;
        for (size_t i = 0; i < count; ++i)
          forms.add(lispList({LispValue(quoteSymbol), args[i]}));
        return subr->special(*this, forms.take());
      }
      if (count < static_cast<size_t>(subr->minArgs))
        lispFail(L"too few arguments");
      if (subr->maxArgs >= 0 && count > static_cast<size_t>(subr->maxArgs))
        lispFail(L"too many arguments");
      return subr->function(*this, LispArgs{args, count});
    }
    case LispType::List: {
      // A function written as a list: (LAMBDA (args) body...) or ((args) body...).
      const LispValue& head = lispCar(function);
      // Both spellings reduce to the parameter list followed by the body: (LAMBDA (x) (foo x))
      // becomes ((x) (foo x)).
      LispValue definition = head.object() == lambdaSymbol ? lispCdr(function) : function;
      // Without LAMBDA the head must be a parameter list, where nil stands for no parameters.
      if (head.object() != lambdaSymbol && !head.isNil() && !lispIsCons(head))
        lispFail(L"bad function: " + lispToString(function, true, 200));
      LispValue lambda = makeLambda(definition, std::wstring());
      return callUsubr(lambda.as<LispUsubr>(), args, count);
    }
    default:
      lispFail(L"bad function: " + lispToString(function, true, 200));
  }
}

// Takes a definition of the form (parameters body...) and builds a function from it. An empty name
// makes it show as -lambda-.
LispValue QvLispInterpreter::makeLambda(const LispValue& definition, const std::wstring& name) {
  if (!lispIsCons(definition))
    lispFail(L"too few arguments");
  const LispValue& parameters = lispCar(definition);
  if (!parameters.isNil() && !lispIsCons(parameters))
    lispBadArgument(L"listp", parameters);
  auto* function = new LispUsubr;
  // Owns the function from here on, so a failure on a bad parameter below releases it.
  LispValue made(function);
  function->name = name;
  bool locals = false;
  for (const LispValue* at = &parameters; lispIsCons(*at); at = &at->as<LispCons>()->cdr) {
    const LispValue& item = at->as<LispCons>()->car;
    if (item.type() != LispType::Sym)
      lispBadArgument(L"symbolp", item);
    auto* symbol = item.as<LispSymbol>();
    // The first / ends the parameters: (a b / c) gives parameters a and b and local c. A second /
    // is taken as a local of that name.
    if (symbol->name == L"/" && !locals)
      locals = true;
    else
      (locals ? function->locals : function->parameters).push_back(symbol);
  }
  function->body = lispCdr(definition);
  return made;
}

void QvLispInterpreter::reportError(LispError& error) {
  // Set before anything else runs, so the calls further out that see this error do not report it
  // again.
  error.handled = true;
  if (m_debugHook)
    m_debugHook->atError(error.message);
  // A copy, because the handler may redefine *error* while it runs.
  const LispValue handler = errorSymbol->value;
  bool callable = handler.type() == LispType::Usubr || handler.type() == LispType::Subr || lispIsCons(handler);
  // An error inside the handler is printed rather than given to the handler again, which would
  // recurse.
  if (m_inErrorHandler || !callable) {
    print(L"\n; error: " + error.message);
    return;
  }
  m_inErrorHandler = true;
  try {
    LispValue message = lispString(error.message);
    apply(handler, &message, 1);
  } catch (LispError& inner) {
    // A user function used as handler has already reported its own failure through runUsubr; a
    // built-in has not.
    if (!inner.handled)
      print(L"\n; error: " + inner.message);
  } catch (LispExit&) {
    // An exit passes through, but the flag must be cleared or later errors would bypass the
    // handler.
    m_inErrorHandler = false;
    throw;
  }
  m_inErrorHandler = false;
}

// May be nested. Returns false with a nil result after an error or an exit; m_lastExit tells the
// two apart.
bool QvLispInterpreter::evaluateTop(const std::function<LispValue()>& body, LispValue& result) {
  bool outermost = m_topDepth == 0;
  if (outermost) {
    m_steps = 0;
    m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
    // The minimum keeps the limit from going below address zero.
    m_stackLimit = m_stackBase - std::min<size_t>(m_stackBudget, reinterpret_cast<uintptr_t>(m_stackBase));
  }
  m_lastExit = false;
  ++m_topDepth;
  bool done = false;
  try {
    result = body();
    done = true;
  } catch (LispError& error) {
    // Still unreported if it arose outside user functions, or if runUsubr passed it on for lack of
    // stack or because of a catch.
    if (!error.handled)
      reportError(error);
  } catch (LispExit&) {
    m_lastExit = true;
  }
  --m_topDepth;
  if (!done) {
    result = LispValue();
    // Runs after errors and exits alike, once the depth is back at 0, so an evaluation started by
    // the cleanup counts as outermost itself.
    if (outermost && m_errorCleanup)
      m_errorCleanup();
  }
  return done;
}

bool QvLispInterpreter::evaluateText(const std::wstring& text, const std::string& sourceName, LispValue& result) {
  int32_t source = sourceName.empty() ? -1 : sourceNumber(sourceName);
  return evaluateTop(
      [&] {
        LispReader reader(*this, text, source);
        LispValue form, last;
        // Each form is evaluated before the next is read, so an error later in the text leaves the
        // effects of earlier forms in place. Text without forms gives nil and succeeds.
        while (reader.next(form))
          last = eval(form);
        return last;
      },
      result);
}

std::vector<LispSymbol*> QvLispInterpreter::programGlobals() const {
  std::vector<LispSymbol*> bound;
  for (const auto& binding : m_bindings)
    bound.push_back(binding.first);
  // Sorted by address for the binary search below; a symbol bound in several calls may appear more
  // than once.
  std::sort(bound.begin(), bound.end());
  std::vector<LispSymbol*> globals;
  for (const auto& symbol : m_symbolStore) {
    LispType type = symbol->value.type();
    // Bound symbols are skipped because their present value belongs to a running call, not to the
    // global level.
    if (symbol->system || type == LispType::Nil || type == LispType::Usubr || type == LispType::Subr ||
        std::binary_search(bound.begin(), bound.end(), symbol.get()))
      continue;
    globals.push_back(symbol.get());
  }
  // The store is in the order of interning; sorting by name gives a listing that does not depend
  // on it.
  std::sort(globals.begin(), globals.end(), [](LispSymbol* a, LispSymbol* b) { return a->name < b->name; });
  return globals;
}
