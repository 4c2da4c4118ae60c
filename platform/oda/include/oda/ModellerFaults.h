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
