// Code: the stand-in of the code editor with the product's LISP extension.
// It connects to the debugger bridge of the host that started it (or of
// the process named with --pid), plays the script named with --script or
// by $QV_EDITOR_SCRIPT, then prints what the bridge sends until the pipe
// closes. It outlives the thread that started it (the host's worker) and
// ends with its session.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "editor/EditorScript.h"
#include "win/Handle.h"

namespace {

const char kUsage[] =
    "Usage: Code [--pid HOST_PID] [--script FILE]\n"
    "\n"
    "Plays an editor's side of a LISP debugging session against the host's\n"
    "debugger bridge (default: the process that started this one). Script\n"
    "steps, one a line: \"send JSON\", \"expect COMMAND\", \"close\". Without a\n"
    "script it only prints what the bridge sends.\n";

const DWORD kTimeout = 10000;

void print(const std::string& line) {
  std::cout << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  DWORD host = static_cast<DWORD>(getppid());
  std::string scriptPath = std::getenv("QV_EDITOR_SCRIPT") ? std::getenv("QV_EDITOR_SCRIPT") : "";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--pid" && i + 1 < argc) {
      host = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
    } else {
      std::cout << kUsage;
      return arg == "--help" ? 0 : 2;
    }
  }
  std::string script;
  if (!scriptPath.empty()) {
    std::ifstream file(scriptPath);
    if (!file) {
      std::cerr << "Code: can't read the script " << scriptPath << "\n";
      return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    script = text.str();
  }
  QvEditorClient client;
  if (!client.connect(qvBridgePipeName(host), kTimeout)) {
    std::cerr << "Code: no debugger bridge in process " << host << "\n";
    return 2;
  }
  std::string failure;
  if (!qvPlayEditorScript(client, script, print, kTimeout, failure)) {
    std::cerr << "Code: " << failure << "\n";
    return 1;
  }
  std::string message;
  while (client.connected() && client.receive(message, INFINITE))
    print("< " + message);
  return 0;
}
