// The LISP evaluator against Python 3 (Debian's /usr/bin/python3) on the
// same three programs: a recursive Fibonacci of 25, a 100,000-element list
// built, mapped with mapcar and summed with apply, and 100,000 string
// concatenations. Python's figures are the processor time its own clock
// measures around the program, without the interpreter's start; compare
// them with the LISP runs' CPU column (a busy machine stretches the wall
// clock of both).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "lisp/Interpreter.h"

namespace {

struct Program {
  const wchar_t* setup;
  const wchar_t* lisp;
  const char* python;
};

const Program kFib = {
    L"(defun fib (n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2)))))", L"(fib 25)",
    "def fib(n):\n  return n if n < 2 else fib(n - 1) + fib(n - 2)\n"
    "@@fib(25)\n"};
const Program kList = {
    L"", L"(setq l nil i 0) (repeat 100000 (setq l (cons i l) i (1+ i))) (apply '+ (mapcar '1+ l))",
    "@@l = []\n"
    "for i in range(100000):\n  l.append(i)\n"
    "sum(map(lambda x: x + 1, l))\n"};
const Program kStrcat = {
    L"", L"(setq i 0) (repeat 100000 (setq s (strcat \"item\" (itoa i) \";\") i (1+ i)))",
    "@@for i in range(100000):\n  s = 'item' + str(i) + ';'\n"};

void runLisp(benchmark::State& state, const Program& program) {
  QvLispInterpreter lisp;
  LispValue result;
  lisp.evaluateText(program.setup, std::string(), result);
  for (auto _ : state) {
    if (!lisp.evaluateText(program.lisp, std::string(), result))
      state.SkipWithError("the program failed");
    benchmark::DoNotOptimize(result);
  }
}

// Runs the Python program once; "@@" marks where its clock starts.
double pythonSeconds(const char* program) {
  std::string text = program;
  size_t mark = text.find("@@");
  std::string script = "import time\n" + text.substr(0, mark) + "t = time.process_time()\n" + text.substr(mark + 2) +
                       "print(time.process_time() - t)\n";
  std::string command = "/usr/bin/python3 -c \"$QV_BENCH_PY\"";
  setenv("QV_BENCH_PY", script.c_str(), 1);
  FILE* pipe = popen(command.c_str(), "r");
  double seconds = -1;
  if (pipe) {
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
      seconds = -1;
    pclose(pipe);
  }
  return seconds;
}

void runPython(benchmark::State& state, const Program& program) {
  for (auto _ : state) {
    double seconds = pythonSeconds(program.python);
    if (seconds < 0) {
      state.SkipWithError("python3 did not run");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_LispFib25(benchmark::State& state) {
  runLisp(state, kFib);
}
void BM_PythonFib25(benchmark::State& state) {
  runPython(state, kFib);
}
void BM_LispListMapcarApply(benchmark::State& state) {
  runLisp(state, kList);
}
void BM_PythonListMapSum(benchmark::State& state) {
  runPython(state, kList);
}
void BM_LispStrcat(benchmark::State& state) {
  runLisp(state, kStrcat);
}
void BM_PythonStrcat(benchmark::State& state) {
  runPython(state, kStrcat);
}

BENCHMARK(BM_LispFib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonFib25)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_LispListMapcarApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonListMapSum)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_LispStrcat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonStrcat)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
