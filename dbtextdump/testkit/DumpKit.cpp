/*
 * Runs EXPORTTXT inside the test host and compares the text it writes. dumpWorkingDrawing returns
 * the whole dump, from which entityDump and recordDump cut a single frame. sameDump compares two
 * such texts line by line, and matchesGolden does the same against a stored file. The functions
 * that return dump text give an empty string when they fail or find nothing.
 */
#include "DumpKit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Host.h"
#include "win/FindWindow.h"
#include "win/Text.h"

namespace dumpkit {
namespace {

// A last line comes out the same with or without its line feed; a carriage return stays part of
// its line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The part of the dump from a frame's start line to its end line, picked
// by a line inside the frame.
std::string frame(const std::string& dump, const std::string& start, const std::string& end,
                  const std::function<bool(const std::string&)>& picks) {
  std::vector<std::string> lines = splitLines(dump);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != start)
      continue;
    size_t j = i + 1;
    bool picked = false;
    // Another start line also ends the scan, so an unclosed frame never swallows the one after it.
    // The outer loop then tries again from that later start line.
    for (; j < lines.size() && lines[j] != end && lines[j] != start; ++j)
      picked = picked || picks(lines[j]);
    // A frame cut off by the end of the text isn't returned, even if its inside matched. The first
    // complete match wins.
    if (picked && j < lines.size() && lines[j] == end) {
      std::string out;
      for (size_t k = i; k <= j; ++k)
        out += lines[k] + "\n";
      return out;
    }
  }
  return std::string();
}

const std::regex& realNumber() {
  static const std::regex pattern("-?[0-9]+\\.[0-9]{6}");
  return pattern;
}

// Equal, or equal but for real numbers within tolerance.
bool sameLine(const std::string& expected, const std::string& actual, double tolerance) {
  if (expected == actual)
    return true;
  if (tolerance <= 0)
    return false;
  // With the reals blanked, "X : 1.000000" and "X : 1.000001" both become "X : #", so labels,
  // blanks and whole numbers must still match exactly.
  auto skeleton = [](const std::string& s) { return std::regex_replace(s, realNumber(), "#"); };
  if (skeleton(expected) != skeleton(actual))
    return false;
  // The reals are compared in pairs, in the order they stand in the line.
  std::sregex_iterator e(expected.begin(), expected.end(), realNumber()), a(actual.begin(), actual.end(), realNumber());
  for (std::sregex_iterator done; e != done && a != done; ++e, ++a)
    if (std::fabs(std::stod(e->str()) - std::stod(a->str())) > tolerance)
      return false;
  return true;
}

// Makes tabs and carriage returns readable in a failure report, where a difference in indentation
// would be hard to see.
std::string visible(const std::string& line) {
  std::string out;
  for (char c : line)
    out += c == '\t' ? std::string("\\t") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

}  // namespace

std::string dumpWorkingDrawing() {
  QvHost& host = QvHost::instance();
  // The harness window is looked up when the module loads, so a copy already loaded has to go
  // first. With the window found, EXPORTTXT skips its number prompt and the path is the only input
  // it needs.
  host.unloadModule(L"dbtextdump.qmx");
  HWND harness = FindWindowW(nullptr, L"AutoTest");
  // A window that is already there is used and left alone; only one created here is destroyed
  // below.
  HWND opened = harness ? nullptr
                        : CreateWindowExW(0, L"AutoTestHarness", L"AutoTest", 0, 0, 0, 0, 0, nullptr, nullptr,
                                          nullptr, nullptr);
  bool loaded = host.loadModule(L"dbtextdump.qmx");
  // The window can go before the command runs, because exportTxt only tests the stored handle for
  // null.
  if (opened)
    DestroyWindow(opened);
  if (!loaded)
    return std::string();
  char folder[] = "/tmp/dumpkit-XXXXXX";
  if (!mkdtemp(folder))
    return std::string();
  std::string path = std::string(folder) + "/dump.txt";
  // Queued before the command starts, ready for its path prompt.
  QvHostConsole::instance().pushInput(qvwin::wide(path));
  host.runCommand(L"EXPORTTXT");
  std::string dump = readFile(path);
  unlink(path.c_str());
  rmdir(folder);
  return dump;
}

std::string handleText(const OdDbObjectId& id) {
  wchar_t buffer[260] = {};
  id.handle().getIntoAsciiBuffer(buffer, 260);
  return qvwin::utf8(buffer);
}

std::string entityDump(const std::string& dump, const std::string& handle) {
  // The whole line is compared, so the handle 1A doesn't pick the frame of 1A2.
  const std::string own = "\tOwn Handle : " + handle;
  return frame(dump, "\tAcDbEntity Start", "\tAcDbEntity End", [&](const std::string& l) { return l == own; });
}

std::string recordDump(const std::string& dump, const std::string& name) {
  // A record's name line may have any of these three forms. Each is matched whole, so the name "0"
  // doesn't pick "01".
  const std::vector<std::string> nameLines = {"\t\tName : " + name, "\t\tName :< " + name + " >",
                                              "\t\tconst ACHAR * name() : " + name};
  return frame(dump, "\tAcDbSymbolTable Start", "\tAcDbSymbolTable End", [&](const std::string& l) {
    return std::find(nameLines.begin(), nameLines.end(), l) != nameLines.end();
  });
}

::testing::AssertionResult sameDump(const std::string& expected, const std::string& actual, double tolerance) {
  std::vector<std::string> want = splitLines(expected), got = splitLines(actual);
  std::ostringstream report;
  int differences = 0;
  // Runs to the longer text, so each missing or extra line at the end counts as a difference.
  // Lines are paired by position alone: one inserted line shifts all that follow.
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w && g && sameLine(*w, *g, tolerance))
      continue;
    // Only the first 20 differences are printed, but the count goes on for the summary.
    if (++differences <= 20)
      report << "\nline " << i + 1 << ":\n  expected: " << (w ? visible(*w) : "(none)")
             << "\n  actual:   " << (g ? visible(*g) : "(none)");
  }
  if (differences == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " of " << want.size() << " expected lines differ ("
                                       << got.size() << " actual lines):" << report.str();
}

::testing::AssertionResult matchesGolden(const std::string& actual, const std::string& goldenPath,
                                         double tolerance) {
  // It is enough that the variable is set, even to 0: the golden file is overwritten and nothing
  // is compared.
  if (std::getenv("QV_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(goldenPath, std::ios::binary);
  if (!in)
    return ::testing::AssertionFailure() << "no golden file " << goldenPath
                                         << " (QV_UPDATE_GOLDEN=1 writes it from the actual dump)";
  std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::testing::AssertionResult result = sameDump(expected, actual, tolerance);
  if (!result)
    result << "\n(golden file " << goldenPath << ")";
  return result;
}

}  // namespace dumpkit
