// The one root of machine state (registry, application data, run-time
// objects): $QV_HOME, else $XDG_DATA_HOME/qvad, else ~/.local/share/qvad.
#pragma once
#include <string>

#include "win/Types.h"

namespace qvwin {
// Made when missing.
QVWIN_API std::string homeFolder();
}  // namespace qvwin
