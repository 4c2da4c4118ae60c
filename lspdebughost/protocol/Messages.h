// The messages from the bridge to the editor, as JSON text: compact, with
// the members of each object in ascending byte order of their names.
#pragma once
#include <string>

#include "host/LispDebug.h"

// {"command": name, "result": text}
std::string qvResultMessage(const std::string& name, const std::string& text);
// {"command": name, "threadId": value}
std::string qvValueMessage(const std::string& name, int value);
// The "stop" message of the stop record and the engine's variables text.
std::string qvStopMessage(const StopInfo& stop, const std::string& variables);

// The parts of a variables text "local:...tmp:...lastvalue:...". A part
// whose markers are missing or out of order is empty.
struct QvVariableParts {
  std::string vars;
  std::string tmpVars;
  std::string lastValue;
};
QvVariableParts qvSplitVariables(const std::string& text);
