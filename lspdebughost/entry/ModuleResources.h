// The module's resource library "lspdebughostres", loaded once when the
// module loads and never freed; null when it is missing.
#pragma once
#include "win/Types.h"

HINSTANCE lspResourceInstance();
