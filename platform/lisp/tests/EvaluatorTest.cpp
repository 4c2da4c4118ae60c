/*
 * Tests the interpreter alone, without the host, by evaluating text and comparing what it prints.
 * Tables of cases cover values and error messages, and further tests cover *error* handlers and
 * the limits on steps, stack, strings and conses. Within a test all texts share one interpreter,
 * so definitions carry over from one to the next. The limits from lispLimits are shared more
 * widely still, so a test that changes them must put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lisp/Interpreter.h"
#include "lisp/Printer.h"

namespace {

class Evaluator : public ::testing::Test {
protected:
  Evaluator() {
    // Collects what programs print, including the report of an uncaught error.
    lisp.setOutput([this](const std::wstring& text) { output += text; });
  }
  // The printed value of the text's last form, or "; error: ..." when it
  // failed (the report as printed).
  std::wstring run(const std::wstring& text) {
    output.clear();
    LispValue result;
    // On failure the collected output is the result, whether the default report or what *error*
    // printed. On success that output is ignored and only the value counts.
    if (!lisp.evaluateText(text, std::string(), result))
      return output;
    return lispToString(result, true);
  }

  QvLispInterpreter lisp;
  std::wstring output;
};

struct Case {
  const wchar_t* text;
  const wchar_t* printed;
};

TEST_F(Evaluator, FormsAndBuiltinsGiveTheDialectsValues) {
  // Integers are 32 bits wide and wrap: 2147483647 + 1 gives -2147483648, and 65536 * 65536 is
  // 2^32, which leaves 0. A literal too large for that, such as 3000000000, is read as a real. One
  // real argument makes the result real, so (min 1 2.0) is 1.0, while (/ 7 2) drops the fraction.
  // mapcar stops at the shortest list. In feet and inches 17.5 is 12 + 5 1/2, hence 1'-5 1/2". The
  // last case shows dynamic scope: g sees the dyn bound by its caller h.
  const Case cases[] = {
      {L"(+ 1 2)", L"3"},
      {L"(+ 2147483647 1)", L"-2147483648"},
      {L"(* 65536 65536)", L"0"},
      {L"(- 3 5)", L"-2"},
      {L"(1- (- -2147483647 1))", L"2147483647"},
      {L"(list (< 2 1) (> 2 1) (<= 2 2) (>= 1 2) (= 3 3) (/= 3 3))", L"(nil T T nil T nil)"},
      {L"(setq x 1) (+ x (setq x 5))", L"6"},
      {L"(/ 7 2)", L"3"},
      {L"(/ 7 2.0)", L"3.5"},
      {L"(- 5)", L"-5"},
      {L"(+ 1 2.5)", L"3.5"},
      {L"(* 1.0 3)", L"3.0"},
      {L"1e20", L"1.0e+20"},
      {L"3000000000", L"3.0e+09"},
      {L"(/ 1 3.0)", L"0.333333"},
      {L"(rem 7 3)", L"1"},
      {L"(fix 3.7)", L"3"},
      {L"(float 2)", L"2.0"},
      {L"(expt 2 10)", L"1024"},
      {L"(sqrt 16)", L"4.0"},
      {L"(max 1 3 2)", L"3"},
      {L"(min 1 2.0)", L"1.0"},
      {L"(1+ 1)", L"2"},
      {L"(logand 12 10)", L"8"},
      {L"(< 1 2 3)", L"T"},
      {L"(= 1 1.0)", L"T"},
      {L"(/= 1 2)", L"T"},
      {L"(>= \"b\" \"a\")", L"T"},
      {L"(setq a 1 b (+ a 1))", L"2"},
      {L"(progn (set 'c 5) c)", L"5"},
      {L"(defun sq (x) (* x x))", L"SQ"},
      {L"(defun sq (x) (* x x)) (sq 9)", L"81"},
      {L"((lambda (x y) (+ x y)) 1 2)", L"3"},
      {L"(apply '+ '(1 2 3))", L"6"},
      {L"(apply '(lambda (x) (* x 2)) '(4))", L"8"},
      {L"(mapcar '1+ '(1 2 3))", L"(2 3 4)"},
      {L"(mapcar '+ '(1 2 3) '(10 20))", L"(11 22)"},
      {L"(mapcar (function (lambda (x) (* x x))) '(1 2))", L"(1 4)"},
      {L"(if nil 1 2)", L"2"},
      {L"(if nil 1)", L"nil"},
      {L"(cond ((= 1 2) 'a) ((= 1 1) 'b))", L"B"},
      {L"(cond (5))", L"5"},
      {L"(setq i 0) (while (< i 5) (setq i (1+ i)))", L"5"},
      {L"(setq n 0) (repeat 4 (setq n (+ n 2)))", L"8"},
      {L"(setq s 0) (foreach x '(1 2 3) (setq s (+ s x))) s", L"6"},
      {L"(and 1 nil)", L"nil"},
      {L"(or nil 2)", L"T"},
      {L"(not nil)", L"T"},
      {L"(boundp 'undefined-thing)", L"nil"},
      {L"(type 1)", L"INT"},
      {L"(type 1.0)", L"REAL"},
      {L"(type \"s\")", L"STR"},
      {L"(type 'a)", L"SYM"},
      {L"(type '(1))", L"LIST"},
      {L"(type car)", L"SUBR"},
      {L"(type nil)", L"nil"},
      {L"(defun f () 1) (type f)", L"USUBR"},
      {L"(eval '(+ 1 2))", L"3"},
      {L"'a", L"A"},
      {L"''a", L"(QUOTE A)"},
      {L"(quote (1 . 2))", L"(1 . 2)"},
      {L"(list 1 \"a\" 'b 2.5)", L"(1 \"a\" B 2.5)"},
      {L"(cons 1 '(2))", L"(1 2)"},
      {L"(cons 1 2)", L"(1 . 2)"},
      {L"(car '(1 2 3))", L"1"},
      {L"(cdr '(1 2 3))", L"(2 3)"},
      {L"(cadr '(1 2 3))", L"2"},
      {L"(caddr '(1 2 3))", L"3"},
      {L"(cdar '((1 2)))", L"(2)"},
      {L"(car nil)", L"nil"},
      {L"(nth 1 '(a b c))", L"B"},
      {L"(nth 5 '(a b c))", L"nil"},
      {L"(length '(1 2 3))", L"3"},
      {L"(append '(1) '(2 3) nil '(4))", L"(1 2 3 4)"},
      {L"(reverse '(1 2 3))", L"(3 2 1)"},
      {L"(assoc 2 '((1 . \"a\") (2 . \"b\")))", L"(2 . \"b\")"},
      {L"(assoc \"k\" '((\"k\" 1)))", L"(\"k\" 1)"},
      {L"(member 2 '(1 2 3))", L"(2 3)"},
      {L"(subst 'x 'a '(a (b a)))", L"(X (B X))"},
      {L"(last '(1 2 3))", L"3"},
      {L"(equal '(1 (2 \"x\")) '(1 (2 \"x\")))", L"T"},
      {L"(equal 1.0 1.05 0.1)", L"T"},
      {L"(eq 'a 'a)", L"T"},
      {L"(strcat \"ab\" \"cd\")", L"\"abcd\""},
      {L"(substr \"hello\" 2 3)", L"\"ell\""},
      {L"(substr \"hello\" 9)", L"\"\""},
      {L"(strlen \"abc\" \"de\")", L"5"},
      {L"(strcase \"Ab\")", L"\"AB\""},
      {L"(strcase \"Ab\" T)", L"\"ab\""},
      {L"(atoi \"42abc\")", L"42"},
      {L"(atof \"2.5\")", L"2.5"},
      {L"(itoa -7)", L"\"-7\""},
      {L"(itoa (- -2147483647 1))", L"\"-2147483648\""},
      {L"(rtos 3.14159 2 2)", L"\"3.14\""},
      {L"(rtos 2.5 2 4)", L"\"2.5\""},
      {L"(rtos 17.5 1 4)", L"\"1.7500E+01\""},
      {L"(rtos 17.5 4 2)", L"\"1'-5 1/2\\\"\""},
      {L"(rtos 17.5 5 2)", L"\"17 1/2\""},
      {L"(distof \"2.75\")", L"2.75"},
      {L"(distof \"1'-6\\\"\")", L"18.0"},
      {L"(distof \"abc\")", L"nil"},
      {L"(angtos (/ pi 2) 0 2)", L"\"90.00\""},
      {L"(angtos pi 3 4)", L"\"3.1416r\""},
      {L"(chr 65)", L"\"A\""},
      {L"(ascii \"A\")", L"65"},
      {L"(vl-string-search \"lo\" \"hello\")", L"3"},
      {L"(vl-string-search \"z\" \"hello\")", L"nil"},
      {L"\"tab\\tquote\\\"\"", L"\"tab\\tquote\\\"\""},
      {L"(read \"(a . b)\")", L"(A . B)"},
      {L"(vl-prin1-to-string \"x\")", L"\"\\\"x\\\"\""},
      {L";| a block\ncomment |; (+ 1 1) ; and a line comment", L"2"},
      {L"(vl-catch-all-error-message (vl-catch-all-apply '/ '(1 0)))", L"\"divide by zero\""},
      {L"(vl-catch-all-error-p (vl-catch-all-apply '+ '(1 2)))", L"nil"},
      {L"(defun f (a / b) (setq b a) b) (setq b 9) (f 1) b", L"9"},
      {L"(defun g () dyn) (defun h (dyn) (g)) (h 7)", L"7"},
  };
  // Strings are expected in quotes, since run prints the value in its readable form. The source
  // text is added to a failure to tell the cases apart.
  for (const Case& c : cases)
    EXPECT_EQ(run(c.text), c.printed) << c.text;
}

TEST_F(Evaluator, ErrorsCarryTheDialectsMessagesAndReachTheErrorHandler) {
  // No *error* is defined while these run, so the default report appears, beginning with a line
  // break. Division by zero fails for reals too, instead of giving infinity. Unbalanced text is
  // reported as an error of reading, with different messages for a surplus parenthesis, an open
  // list and an open string.
  const Case cases[] = {
      {L"(undefined-function 1)", L"\n; error: no function definition: UNDEFINED-FUNCTION"},
      {L"(+ 1 \"a\")", L"\n; error: bad argument type: numberp: \"a\""},
      {L"(strcat \"a\" 1)", L"\n; error: bad argument type: stringp 1"},
      {L"(car 5)", L"\n; error: bad argument type: consp 5"},
      {L"(defun f (a b) a) (f 1)", L"\n; error: too few arguments"},
      {L"(defun f (a) a) (f 1 2)", L"\n; error: too many arguments"},
      {L"(cons 1)", L"\n; error: too few arguments"},
      {L"(/ 1 0)", L"\n; error: divide by zero"},
      {L"(/ 1.0 0)", L"\n; error: divide by zero"},
      {L"(sqrt -1)", L"\n; error: function undefined for argument: -1"},
      {L"(1 2)", L"\n; error: bad function: 1"},
      {L"(exit)", L"\n; error: quit / exit abort"},
      {L"(+ 1 2))", L"\n; error: extra right paren on input"},
      {L"(+ 1 (* 2 3)", L"\n; error: malformed list on input"},
      {L"\"open", L"\n; error: malformed string on input"},
      {L"(1 . )", L"\n; error: malformed list on input"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.text), c.printed) << c.text;

  // *error* takes the message; a local *error* is seen while the failing
  // function's variables are still bound.
  EXPECT_EQ(run(L"(defun *error* (msg) (princ (strcat \"caught: \" msg))) (/ 1 0)"), L"caught: divide by zero");
  // Clears the global handler left by the previous text first. The defun inside c:go then fills
  // the local *error*, and the handler can print where only because c:go's variables are not yet
  // unbound.
  EXPECT_EQ(run(L"(setq *error* nil)"
                L"(defun c:go (/ *error* where) (setq where \"inside\")"
                L"  (defun *error* (m) (princ (strcat m \" \" where))) (car 1))"
                L"(c:go)"),
            L"bad argument type: consp 1 inside");
  // Leaving c:go restores the outer value, which the previous text had set to nil.
  EXPECT_EQ(run(L"*error*"), L"nil") << "the local handler went with its function";
  // The report names the handler's own (car 1) and not the division that called it.
  EXPECT_EQ(run(L"(defun *error* (m) (car 1)) (/ 1 0)"), L"\n; error: bad argument type: consp 1")
      << "an error inside the handler is printed, not handled again";
}

TEST_F(Evaluator, RunawayProgramsEndWithAnErrorAndTheInterpreterGoesOn) {
  // A small limit ends the endless loop quickly.
  lisp.setStepLimit(20000);
  EXPECT_EQ(run(L"(while t)"), L"\n; error: evaluation step limit reached");
  // Raised again so that the programs below reach the limit they are meant to test and do not run
  // out of steps first.
  lisp.setStepLimit(100'000'000);
  EXPECT_EQ(run(L"(defun down (n) (down (1+ n))) (down 0)"),
            L"\n; error: internal stack limit reached (simulated)");
  // Twenty doublings of ten characters would make 10485760, which the string limits refuse along
  // the way.
  EXPECT_EQ(run(L"(setq s \"0123456789\") (repeat 20 (setq s (strcat s s)))"),
            L"\n; error: insufficient string space");
  size_t conses = lispLimits().conses;
  // Set relative to the conses already alive, so the program gets 10000 more whatever earlier
  // texts have left behind.
  lispLimits().conses = lispLiveConses() + 10000;
  // Each round adds a cell that holds the previous list twice and keeps it reachable through l, so
  // nothing is freed and the count climbs to the limit.
  EXPECT_EQ(run(L"(setq s nil) (setq l nil) (while t (setq l (cons l l)))"), L"\n; error: insufficient node space");
  // Needed before the next texts, as the list of 200000 levels below would not fit in the reduced
  // limit.
  lispLimits().conses = conses;
  // Drops the long chain, giving its conses back to the count.
  EXPECT_EQ(run(L"(setq l nil)"), L"nil");
  // A deeply nested list prints, compares and goes without recursion.
  EXPECT_EQ(run(L"(setq d nil) (repeat 200000 (setq d (list d))) (equal d d)"), L"T");
  // Releasing d frees all 200000 levels, each cell dropping the one inside it. This relies on
  // LispValue::destroy queueing them instead of recursing.
  EXPECT_EQ(run(L"(setq d nil) (+ 1 2)"), L"3");
}

}  // namespace
