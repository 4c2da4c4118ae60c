// Numbers: integers are 32 bits and wrap around as the dialect's do; a real
// anywhere in an operation makes the result real.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "lisp/Interpreter.h"
#include "lisp/Printer.h"

namespace {

// Keeps the low 32 bits and reads them as signed. Callers compute in 64 bits first, so 2147483647
// + 1 arrives as 2147483648 and leaves as -2147483648.
int32_t wrap(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Chooses between the integer and the real path of an operation. An empty argument list counts as
// all integers, so callers that need a first operand test the count beforehand.
bool allIntegers(const LispArgs& args) {
  for (size_t i = 0; i < args.count; ++i) {
    if (!args[i].isNumber())
      lispBadArgument(L"numberp", args[i]);
    if (args[i].type() != LispType::Int)
      return false;
  }
  return true;
}

LispValue number(double value) {
  return LispValue::real(value);
}

// The path is chosen before any adding, so in a mixed sum the integers are added as doubles and do
// not wrap on the way.
LispValue plus(QvLispInterpreter&, const LispArgs& args) {
  if (allIntegers(args)) {
    int32_t sum = 0;
    for (size_t i = 0; i < args.count; ++i)
      sum = wrap(static_cast<int64_t>(sum) + args[i].asInt());
    return LispValue::integer(sum);
  }
  double sum = 0;
  for (size_t i = 0; i < args.count; ++i)
    sum += args[i].number();
  return number(sum);
}

LispValue minus(QvLispInterpreter&, const LispArgs& args) {
  if (args.count == 0)
    return LispValue::integer(0);
  if (allIntegers(args)) {
    // Negating in 64 bits avoids signed overflow: -2147483648 becomes 2147483648 and wraps back to
    // -2147483648.
    if (args.count == 1)
      return LispValue::integer(wrap(-static_cast<int64_t>(args[0].asInt())));
    int32_t result = args[0].asInt();
    for (size_t i = 1; i < args.count; ++i)
      result = wrap(static_cast<int64_t>(result) - args[i].asInt());
    return LispValue::integer(result);
  }
  if (args.count == 1)
    return number(-args[0].number());
  double result = args[0].number();
  for (size_t i = 1; i < args.count; ++i)
    result -= args[i].number();
  return number(result);
}

LispValue times(QvLispInterpreter&, const LispArgs& args) {
  // Without this case the empty product would come out as 1.
  if (args.count == 0)
    return LispValue::integer(0);
  if (allIntegers(args)) {
    // Two 32-bit factors fit in 64 bits, and wrapping after each factor keeps that true for the
    // next: 65536 * 65536 is 4294967296, which wraps to 0.
    int32_t product = 1;
    for (size_t i = 0; i < args.count; ++i)
      product = wrap(static_cast<int64_t>(product) * args[i].asInt());
    return LispValue::integer(product);
  }
  double product = 1;
  for (size_t i = 0; i < args.count; ++i)
    product *= args[i].number();
  return number(product);
}

// Divides the first number by each of the others in turn; dividing by
// zero fails.
template <class Integers, class Reals>
LispValue dividing(const LispArgs& args, Integers integers, Reals reals) {
  if (args.count == 0)
    return LispValue::integer(0);
  if (allIntegers(args)) {
    // A lone argument is returned as it stands, since the loop starts at the second. Integer
    // quotients are cut after each step, so (/ 7 2 2) goes 7, 3, 1.
    int32_t result = args[0].asInt();
    for (size_t i = 1; i < args.count; ++i) {
      if (args[i].asInt() == 0)
        lispFail(L"divide by zero");
      result = integers(result, args[i].asInt());
    }
    return LispValue::integer(result);
  }
  double result = args[0].number();
  for (size_t i = 1; i < args.count; ++i) {
    if (args[i].number() == 0)
      lispFail(L"divide by zero");
    result = reals(result, args[i].number());
  }
  return number(result);
}

// Dividing in 64 bits lets -2147483648 / -1 be computed and then wrapped; in 32 bits the quotient
// would overflow.
LispValue divide(QvLispInterpreter&, const LispArgs& args) {
  return dividing(
      args, [](int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) / b); },
      [](double a, double b) { return a / b; });
}

LispValue increment(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() == LispType::Int)
    return LispValue::integer(wrap(static_cast<int64_t>(args[0].asInt()) + 1));
  return number(args.number(0) + 1);
}

LispValue decrement(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() == LispType::Int)
    return LispValue::integer(wrap(static_cast<int64_t>(args[0].asInt()) - 1));
  return number(args.number(0) - 1);
}

LispValue absolute(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() == LispType::Int)
    return LispValue::integer(wrap(std::llabs(args[0].asInt())));
  return number(std::fabs(args.number(0)));
}

// The strict comparison keeps the earliest of equal arguments. Doubles hold 32-bit integers
// exactly, so comparing integers through them loses nothing.
template <bool Maximum>
LispValue extreme(QvLispInterpreter&, const LispArgs& args) {
  if (args.count == 0)
    return LispValue::integer(0);
  bool integers = allIntegers(args);
  size_t best = 0;
  for (size_t i = 1; i < args.count; ++i)
    if (Maximum ? args[i].number() > args[best].number() : args[i].number() < args[best].number())
      best = i;
  // One real among the arguments makes the answer real even when an integer wins: (max 3 2.5)
  // gives 3.0.
  return integers ? args[best] : number(args[best].number());
}

// The result takes the sign of the first number, for integers and reals alike: -7 and 3 give -1. A
// divisor of -1 is answered directly because -2147483648 % -1 overflows in C++.
LispValue remainder(QvLispInterpreter&, const LispArgs& args) {
  return dividing(
      args, [](int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }, [](double a, double b) { return std::fmod(a, b); });
}

// Euclid's algorithm on absolute values: 12 and 18 go to 18, 12, then 12, 6, then 6, 0, and the
// answer is 6. A single zero is allowed: 0 and 5 give 5.
LispValue gcd(QvLispInterpreter&, const LispArgs& args) {
  int64_t a = std::llabs(args.integer(0)), b = std::llabs(args.integer(1));
  if (a == 0 && b == 0)
    lispFail(L"divide by zero");
  while (b != 0) {
    int64_t t = a % b;
    a = b;
    b = t;
  }
  return LispValue::integer(wrap(a));
}

LispValue fix(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() == LispType::Int)
    return args[0];
  double value = std::trunc(args.number(0));
  // A whole number beyond 32 bits stays real, since casting it to int32_t would be undefined.
  // Truncating toward zero first lets 2147483647.5 still become an integer.
  if (value < INT32_MIN || value > INT32_MAX)
    return number(value);
  return LispValue::integer(static_cast<int32_t>(value));
}

LispValue toFloat(QvLispInterpreter&, const LispArgs& args) {
  return number(args.number(0));
}

// A real function defined only where `defined` holds.
template <double (*Function)(double), bool (*Defined)(double)>
LispValue realFunction(QvLispInterpreter&, const LispArgs& args) {
  double x = args.number(0);
  // The domain is tested before the call, so sqrt of -1 is reported together with its argument
  // instead of returning a NaN.
  if (!Defined(x))
    lispFail(L"function undefined for argument: " + lispToString(args[0], true));
  return number(Function(x));
}

bool always(double) {
  return true;
}
bool notNegative(double x) {
  return x >= 0;
}
bool positive(double x) {
  return x > 0;
}
double squareRoot(double x) {
  return std::sqrt(x);
}
double exponential(double x) {
  return std::exp(x);
}
double logarithm(double x) {
  return std::log(x);
}
double sine(double x) {
  return std::sin(x);
}
double cosine(double x) {
  return std::cos(x);
}

// Integer powers are made by repeated squaring: for 3 to the 5th, the bits of 5 pick 3 and 81 out
// of 3, 9, 81, giving 243. Unsigned arithmetic wraps without undefined behaviour. An exponent of 0
// gives 1, and a negative one goes to std::pow, so (expt 2 -1) is 0.5.
LispValue power(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() == LispType::Int && args[1].type() == LispType::Int && args[1].asInt() >= 0) {
    auto base = static_cast<uint32_t>(args[0].asInt());
    auto exponent = static_cast<uint32_t>(args[1].asInt());
    uint32_t result = 1;
    for (; exponent != 0; exponent >>= 1, base *= base)
      if (exponent & 1)
        result *= base;
    return LispValue::integer(static_cast<int32_t>(result));
  }
  return number(std::pow(args.number(0), args.number(1)));
}

LispValue arcTangent(QvLispInterpreter&, const LispArgs& args) {
  // With two arguments their signs pick the quadrant: (atan 1 -1) is about 2.356, while (atan -1)
  // is about -0.785.
  if (args.has(1))
    return number(std::atan2(args.number(0), args.number(1)));
  return number(std::atan(args.number(0)));
}

template <int Operation>
LispValue bitwise(QvLispInterpreter&, const LispArgs& args) {
  // AND has to start from all ones and OR from zero, so that the first argument passes through
  // unchanged.
  uint32_t result = Operation == 0 ? 0xFFFFFFFFu : 0;
  if (args.count == 0)
    return LispValue::integer(0);
  for (size_t i = 0; i < args.count; ++i) {
    auto bits = static_cast<uint32_t>(args.integer(i));
    result = Operation == 0 ? result & bits : result | bits;
  }
  return LispValue::integer(static_cast<int32_t>(result));
}

// Bits move as unsigned, so a right shift fills with zeros: (lsh -1 -1) gives 2147483647. Missing
// arguments count as 0.
LispValue shift(QvLispInterpreter&, const LispArgs& args) {
  auto bits = static_cast<uint32_t>(args.has(0) ? args.integer(0) : 0);
  int32_t by = args.has(1) ? args.integer(1) : 0;
  // Shifting a 32-bit value by 32 or more is undefined in C++, so the result is set to 0 here.
  if (by >= 32 || by <= -32)
    return LispValue::integer(0);
  return LispValue::integer(static_cast<int32_t>(by >= 0 ? bits << by : bits >> -by));
}

LispValue complement(QvLispInterpreter&, const LispArgs& args) {
  return LispValue::integer(~args.integer(0));
}

// Comparisons take numbers or strings, each against the next.
int compare(const LispValue& a, const LispValue& b) {
  if (a.type() == LispType::Int && b.type() == LispType::Int)
    return a.asInt() < b.asInt() ? -1 : a.asInt() > b.asInt() ? 1 : 0;
  if (a.isNumber() && b.isNumber())
    return a.number() < b.number() ? -1 : a.number() > b.number() ? 1 : 0;
  // Strings are ordered by character value. The result may be any negative or positive number, so
  // callers must test its sign and not look for -1 or 1.
  if (a.type() == LispType::Str && b.type() == LispType::Str)
    return a.as<LispString>()->text.compare(b.as<LispString>()->text);
  lispBadArgument(L"numberp", a.isNumber() || a.type() == LispType::Str ? b : a);
}

// Kind 0 to 5 stands for =, /=, <, >, <= and >=, matching the registrations below. Only neighbours
// are compared, so (/= 1 2 1) is true. The first pair that fails ends the check with nil.
template <int Kind>
LispValue comparison(QvLispInterpreter& lisp, const LispArgs& args) {
  for (size_t i = 0; i + 1 < args.count; ++i) {
    int order = compare(args[i], args[i + 1]);
    bool holds = Kind == 0 ? order == 0 : Kind == 1 ? order != 0 : Kind == 2 ? order < 0 : Kind == 3 ? order > 0
                                                                          : Kind == 4 ? order <= 0
                                                                                      : order >= 0;
    if (!holds)
      return LispValue();
  }
  // A lone argument has no neighbour, so it is compared with itself just to reject a wrong type.
  if (args.count == 1)
    compare(args[0], args[0]);
  return LispValue(lisp.tSymbol);
}

LispValue minusp(QvLispInterpreter& lisp, const LispArgs& args) {
  return args.number(0) < 0 ? LispValue(lisp.tSymbol) : LispValue();
}

LispValue zerop(QvLispInterpreter& lisp, const LispArgs& args) {
  return args.number(0) == 0 ? LispValue(lisp.tSymbol) : LispValue();
}

}  // namespace

// The two numbers are the least and greatest argument count, with -1 for no upper limit. Functions
// such as increment and power index their arguments without testing the count, so lowering a
// minimum here needs a check there.
void lispDefineMathBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"+", plus, 0, -1, LispIntegerOp::Add);
  lisp.defineBuiltin(L"-", minus, 0, -1, LispIntegerOp::Subtract);
  lisp.defineBuiltin(L"*", times, 0, -1, LispIntegerOp::Multiply);
  lisp.defineBuiltin(L"/", divide, 0, -1);
  lisp.defineBuiltin(L"1+", increment, 1, 1, LispIntegerOp::Increment);
  lisp.defineBuiltin(L"1-", decrement, 1, 1, LispIntegerOp::Decrement);
  lisp.defineBuiltin(L"abs", absolute, 1, 1);
  lisp.defineBuiltin(L"max", extreme<true>, 0, -1);
  lisp.defineBuiltin(L"min", extreme<false>, 0, -1);
  lisp.defineBuiltin(L"rem", remainder, 0, -1);
  lisp.defineBuiltin(L"gcd", gcd, 2, 2);
  lisp.defineBuiltin(L"fix", fix, 1, 1);
  lisp.defineBuiltin(L"float", toFloat, 1, 1);
  lisp.defineBuiltin(L"sqrt", realFunction<squareRoot, notNegative>, 1, 1);
  lisp.defineBuiltin(L"exp", realFunction<exponential, always>, 1, 1);
  lisp.defineBuiltin(L"log", realFunction<logarithm, positive>, 1, 1);
  lisp.defineBuiltin(L"sin", realFunction<sine, always>, 1, 1);
  lisp.defineBuiltin(L"cos", realFunction<cosine, always>, 1, 1);
  lisp.defineBuiltin(L"expt", power, 2, 2);
  lisp.defineBuiltin(L"atan", arcTangent, 1, 2);
  lisp.defineBuiltin(L"logand", bitwise<0>, 0, -1);
  lisp.defineBuiltin(L"logior", bitwise<1>, 0, -1);
  lisp.defineBuiltin(L"lsh", shift, 0, 2);
  lisp.defineBuiltin(L"~", complement, 1, 1);
  lisp.defineBuiltin(L"=", comparison<0>, 1, -1, LispIntegerOp::Equal);
  lisp.defineBuiltin(L"/=", comparison<1>, 1, -1, LispIntegerOp::NotEqual);
  lisp.defineBuiltin(L"<", comparison<2>, 1, -1, LispIntegerOp::Less);
  lisp.defineBuiltin(L">", comparison<3>, 1, -1, LispIntegerOp::Greater);
  lisp.defineBuiltin(L"<=", comparison<4>, 1, -1, LispIntegerOp::LessOrEqual);
  lisp.defineBuiltin(L">=", comparison<5>, 1, -1, LispIntegerOp::GreaterOrEqual);
  lisp.defineBuiltin(L"minusp", minusp, 1, 1);
  lisp.defineBuiltin(L"zerop", zerop, 1, 1);
}
