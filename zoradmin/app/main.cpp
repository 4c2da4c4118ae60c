// zoradmin: the repository server's administration program. Headless, the
// user's actions come from the driver lines of the file that QV_UI names
// (host/ScriptDrivers.h); without them the login dialog is cancelled and
// the program ends. Messages and notices go to the standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AdminApp.h"
#include "host/Console.h"
#include "host/ScriptDrivers.h"
#include "mfc/DialogDriver.h"
#include "win/Text.h"

namespace {

void print(const std::wstring& text) {
  std::fputs(qvwin::utf8(text).c_str(), stdout);
  std::fflush(stdout);
}

// False when the file cannot be read.
bool takeDriverLines(const char* path) {
  std::ifstream in(path);
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      qvhostScriptDriverLine(qvwin::wide(line));
  }
  return true;
}

}  // namespace

int main() {
  qvmfc::setNoticeSink([](const std::wstring& text) { print(text + L"\n"); });
  QvHostConsole::instance().setSink([](const std::wstring& text) { print(text + L"\n"); });
  if (const char* drivers = std::getenv("QV_UI")) {
    if (!takeDriverLines(drivers)) {
      std::fprintf(stderr, "zoradmin: cannot read the driver lines of %s\n", drivers);
      return 1;
    }
  }
  CZorAdminApp app;
  app.InitInstance();
  return 0;
}
