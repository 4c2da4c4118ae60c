/*
 * Parses a script of one step per line into a list of QvLispStep. The first word of a line picks
 * the kind through a fixed table, and parseStep reads the operands which that kind takes.
 * qvlispParseProgram feeds it line by line, passes over blank lines and lines starting with a
 * semicolon, and stops at the first line that does not parse.
 */
#include "lisp/ScriptedProgram.h"

#include <map>
#include <sstream>

namespace {

const std::map<std::string, QvLispStep::Kind> kKinds = {
    {"at", QvLispStep::At},         {"call", QvLispStep::Call},   {"return", QvLispStep::Return},
    {"local", QvLispStep::Local},   {"tmp", QvLispStep::Tmp},     {"value", QvLispStep::Value},
    {"print", QvLispStep::Print},   {"error", QvLispStep::Error}, {"child", QvLispStep::Child},
    {"ready", QvLispStep::Ready},   {"result", QvLispStep::Result},
};

std::string rest(std::istringstream& in) {
  std::string text;
  std::getline(in >> std::ws, text);
  return text;
}

bool parseStep(const std::string& line, QvLispStep& step) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  auto kind = kKinds.find(word);
  if (kind == kKinds.end())
    return false;
  step = QvLispStep(kind->second);
  switch (step.kind) {
    case QvLispStep::At:
      if (!(in >> step.line) || step.line <= 0)
        return false;
      step.endline = step.line;
      if (int column, endline, endColumn; in >> column) {
        if (!(in >> endline >> endColumn))
          return false;
        step.column = column;
        step.endline = endline;
        step.endColumn = endColumn;
      }
      return true;
    case QvLispStep::Call:
      return static_cast<bool>(in >> step.name);
    case QvLispStep::Local:
    case QvLispStep::Tmp:
      if (!(in >> step.name))
        return false;
      step.text = rest(in);
      return true;
    case QvLispStep::Value:
    case QvLispStep::Print:
    case QvLispStep::Error:
    case QvLispStep::Result:
      step.text = rest(in);
      return true;
    default:
      return true;
  }
}

}  // namespace

// On failure steps keeps what was parsed before the bad line. That line's number counts from 1 and
// includes skipped lines; badLine may be null.
bool qvlispParseProgram(const std::string& script, std::vector<QvLispStep>& steps, int* badLine) {
  steps.clear();
  std::istringstream in(script);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the \r of a CRLF ending, and with it a blank line would be taken for a bad
    // step.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';')
      continue;
    QvLispStep step;
    if (!parseStep(line.substr(first), step)) {
      if (badLine)
        *badLine = number;
      return false;
    }
    steps.push_back(step);
  }
  return true;
}
