/*
 * Runs a typed (command ...) call without a LISP engine. The line is split into words; the first
 * names a command and the others wait in the console as its inputs. Inputs that the command leaves
 * over start the next one.
 */
#include "host/LispCall.h"

#include <cwctype>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "host/ResBuf.h"

namespace {

bool g_lispCall = false;

// The words of "(command "A" "b c" 12)": quoted texts whole, others up to
// a blank or the closing parenthesis.
bool splitCall(const std::wstring& line, std::vector<std::wstring>& words) {
  const std::wstring opening = L"(command";
  if (line.compare(0, opening.size(), opening) != 0 || line.empty() || line.back() != L')')
    return false;
  size_t i = opening.size();
  size_t end = line.size() - 1;
  while (i < end) {
    if (iswspace(static_cast<wint_t>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == L'"') {
      size_t close = line.find(L'"', i + 1);
      // A quote that is never closed refuses the whole line, even if earlier words were already
      // collected.
      if (close == std::wstring::npos || close > end)
        return false;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t stop = i;
    while (stop < end && !iswspace(static_cast<wint_t>(line[stop])))
      ++stop;
    words.push_back(line.substr(i, stop - i));
    i = stop;
  }
  return !words.empty();
}

}  // namespace

bool qvhostIsLispCall() {
  return g_lispCall;
}

int qvedTerminalLsp(int) {
  // Outside a LISP call there are no inputs to drop, and the caller gets an error.
  if (!g_lispCall)
    return RTERROR;
  QvHostConsole::instance().dropLispInputs();
  return RTNORM;
}

void qvhostRunLispCommandWords(const std::vector<std::wstring>& words) {
  if (words.empty())
    return;
  auto& console = QvHostConsole::instance();
  console.pushLispInputs(std::vector<std::wstring>(words.begin() + 1, words.end()));
  // Calls can nest, so the former value is put back at the end instead of plain false.
  bool outer = g_lispCall;
  g_lispCall = true;
  std::wstring name = words.front();
  // For ("LINE" "0,0" "1,1" "" "ZOOM" "E"), LINE can read up to the empty word; ZOOM is then taken
  // as the next name and E as its input. Empty names are passed over.
  do {
    if (!name.empty())
      QvHost::instance().runCommand(name);
  } while (console.nextLispInput(name));
  g_lispCall = outer;
  console.dropLispInputs();
}

bool qvhostRunLispCommand(const std::wstring& line) {
  std::vector<std::wstring> words;
  if (!splitCall(line, words))
    return false;
  qvhostRunLispCommandWords(words);
  return true;
}
