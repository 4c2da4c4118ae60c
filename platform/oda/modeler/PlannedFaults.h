// Steps of the modeller that make no shape (projections, measures) still
// count against the failures tests plan (see oda/ModellerFaults.h).
#pragma once

namespace qvoda {

// Counts the step: true when this one is to fail.
bool plannedStepFailure();

}  // namespace qvoda
