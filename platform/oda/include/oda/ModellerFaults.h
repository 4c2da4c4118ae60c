// Test support: the next modeller step fails as if the modeller had given
// up, so tests can check that a failed edit leaves every object as it was.
#pragma once
#include "oda/Export.h"

QVODA_API void odFailNextModellerStep();
// The same for a later step: the next `steps` steps run, the one after
// fails; a negative count calls off a failure still planned.
QVODA_API void odFailModellerStepAfter(int steps);
// True while a planned failure has not happened yet.
QVODA_API bool odModellerFaultPending();
// While on, every modeller step fails: for commands that build the same
// result more than once, as a preview and then the result itself.
QVODA_API void odFailModellerSteps(bool on);
