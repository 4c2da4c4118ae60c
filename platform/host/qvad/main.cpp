// qvad: the headless host. Loads the modules it is given, then runs a
// script (a file, or standard input) and writes the command line.
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/Applications.h"
#include "host/Console.h"
#include "host/DialogRequest.h"
#include "host/Dispatcher.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "lisp/DebugEngine.h"
#include "lisp/DialogScript.h"
#include "lisp/Engine.h"
#include "oda/RxDynamicLinker.h"
#include "win/Text.h"
#include "win/Window.h"

namespace {

// Runs one host session from start to finish in main: arguments are sorted first, then the host,
// the LISP engine, the modules and the LISP programs are brought up in that order before the
// script runs. Script input reaches the console either as one block from a file or line by line
// from a reader thread, which hands its work to the dispatcher. The console, dispatcher, host and
// system object are shared singletons, while the LISP engine and its debugger are locals of main.
// The closing steps take modules away before the LISP services they may use, and the host after
// both.
const char kUsage[] =
    "Usage: qvad [--autotest] [--load MODULE]... [--lisp FILE]... [--dialogs FILE] [SCRIPT | -]\n"
    "\n"
    "Runs the headless CAD host on a script and prints the command line.\n"
    "A script has one input per line, as typed on the command line: a\n"
    "command name when no command runs, otherwise the answer to the prompt:\n"
    "  x,y[,z]  a point in the current UCS\n"
    "  12.5     a number (distance, height, angle in degrees)\n"
    "  Cube     a keyword (abbreviations and _Global names work)\n"
    "  #A[@x,y,z]  an object picked by its handle (DBLIST shows them)\n"
    "  (empty)  Enter\n"
    "  ^C       Escape\n"
    "  (expr)   a LISP expression, evaluated and its value printed; a\n"
    "           command name runs the loaded program's C:NAME function\n"
    "Host commands: DBLIST lists what the drawing holds; SAVE writes it to\n"
    "the file named on the next line; QUIT ends the session at once.\n"
    "--lisp loads a LISP program (as (load \"FILE\") does) before the script.\n"
    "--dialogs names a file of dialog drivers, what a user does in each\n"
    "dialog: (\"NAME\" (type \"key\" \"text\") (select \"key\" 2) (click \"key\")).\n"
    "Lines beginning with @ drive dialogs (see platform/host/include/host/\n"
    "ScriptDrivers.h), e.g. \"@OptionsDialog click 1\" presses OK in the next\n"
    "options dialog.\n"
    "--autotest opens a window titled \"AutoTest\" before the modules load,\n"
    "as the test harness does, so that the test commands run unguarded.\n"
    "SCRIPT '-' (or none) reads standard input. The program exits 0 when\n"
    "the script ends. MODULE is a .qmx file, by path or by name in the\n"
    "program folder; the modules listed in $QV_HOME/startup (one a line)\n"
    "load after them.\n";

}  // namespace

// Exits 0 after help or a finished script, and 2 when the script, the dialog drivers or a module
// named with --load can't be loaded.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::vector<std::string> modules;
  std::vector<std::string> programs;
  std::string driversPath;
  std::string scriptPath = "-";
  bool autotest = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--autotest") {
      autotest = true;
      continue;
    }
    // The increment consumes the value too: for "--load a.qmx x.scr", i goes from 1 to 2 here and
    // the loop then takes x.scr as the script.
    if (arg == "--load" && i + 1 < argc) {
      modules.push_back(argv[++i]);
      continue;
    }
    if (arg == "--lisp" && i + 1 < argc) {
      programs.push_back(argv[++i]);
      continue;
    }
    if (arg == "--dialogs" && i + 1 < argc) {
      driversPath = argv[++i];
      continue;
    }
    scriptPath = arg;
  }

  std::stringstream text;
  // Read before the host starts, so an unreadable script can return with nothing to shut down.
  if (scriptPath != "-") {
    std::ifstream file(scriptPath);
    if (!file) {
      std::cerr << "qvad: can't read the script " << scriptPath << "\n";
      return 2;
    }
    text << file.rdbuf();
  }

  auto& console = QvHostConsole::instance();
  // Set before startUp so that start-up output is printed too. Flushing each piece shows a prompt
  // that has no line end.
  console.setSink([](const std::wstring& out) { std::cout << qvwin::utf8(out) << std::flush; });
  QvHost& host = QvHost::instance();
  host.startUp();
  qvhostSetScriptRun(true);
  // The LISP engine and its debug interface, for the debugger bridge.
  QvLispEngine lisp;
  QvLispDebugEngine debug(lisp);
  lisp.attach();
  // The system object keeps a bare pointer to this local, so it is cleared before the normal
  // return.
  CTvSystem::instance()->setLispDebugInterface(&debug);
  if (!driversPath.empty()) {
    std::string failure;
    if (!qvlispLoadDialogDrivers(driversPath, failure)) {
      std::cerr << "qvad: " << failure << "\n";
      host.shutDown();
      return 2;
    }
  }
  HWND harness = autotest ? CreateWindowExW(0, L"AutoTestHarness", L"AutoTest", 0, 0, 0, 0, 0, nullptr, nullptr,
                                            nullptr, nullptr)
                          : nullptr;
  for (const std::string& module : modules)
    if (!host.loadModule(qvwin::wide(module))) {
      std::cerr << "qvad: can't load the module " << module << "\n";
      host.shutDown();
      return 2;
    }
  qvhostLoadStartupModules();
  // Standard input is read as it comes, so that the host keeps serving
  // (posted work, a debugger's editor) while it waits for the next line.
  std::thread reader;
  if (scriptPath == "-") {
    // Opened before the reader exists, so the close that the reader posts can't come first.
    console.setInputOpen(true);
    reader = std::thread([] {
      auto& dispatcher = QvHostDispatcher::instance();
      std::string line;
      while (std::getline(std::cin, line)) {
        // getline drops only the line feed, so "QUIT\r" from a CRLF source becomes "QUIT"; an
        // empty line stays and counts as Enter.
        if (!line.empty() && line.back() == '\r')
          line.pop_back();
        dispatcher.post([input = qvwin::wide(line)] { QvHostConsole::instance().pushInput(input); });
      }
      // Posted like the lines, to queue behind them; a direct call could close the input while
      // lines still waited.
      dispatcher.post([] { QvHostConsole::instance().setInputOpen(false); });
    });
  } else {
    console.pushScript(qvwin::wide(text.str()));
  }
  // Loaded after the modules, so a program can use what they define.
  for (const std::string& program : programs) {
    LispValue result;
    lisp.loadProgram(qvwin::wide(program), result);
  }
  host.runScript();
  // Destroying a std::thread that is still joinable would terminate the process; with a script
  // file no thread was started.
  if (reader.joinable())
    reader.join();
  // A copy of the list, so unloading can't disturb the loop; walked from the back, A, B, C go as
  // C, B, A.
  std::vector<OdRxModule*> loaded = odrxDynamicLinker()->modules();
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
    host.unloadModule((*it)->moduleName());
  CTvSystem::instance()->setLispDebugInterface(nullptr);
  lisp.detach();
  host.shutDown();
  if (harness)
    DestroyWindow(harness);
  return 0;
}
