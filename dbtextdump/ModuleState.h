// What the dump module keeps between commands.
#pragma once
#include <cstdint>

#include "win/Types.h"

// The harness window titled "AutoTest", looked up when the module loads;
// null when there was none.
HWND harnessWindow();
void setHarnessWindow(HWND window);

// The number EXPORTTXT asks for when no harness window was found: the
// module's setting "GuardNumber" under the product's registry key, with a
// fixed default. The host takes whole numbers from -32767 to 32767 at
// that prompt.
int32_t guardNumber();
extern const int32_t kDefaultGuardNumber;
