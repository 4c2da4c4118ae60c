// Test support: the next modeller step fails as if the modeller had given
// up, so tests can check that a failed edit leaves every object as it was.
#pragma once
#include "oda/Export.h"

QVODA_API void odFailNextModellerStep();
