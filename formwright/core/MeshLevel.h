// What new mesh primitives are built with: the smoothing level, kept as a
// double in the host's global-variable store and used as a whole number,
// and the division counts of the DIVMESH system variables.
#pragma once

// The stored level; 0 when the store has none.
double storedMeshSmoothLevel();
// The level truncated to a whole number. A value beyond 16 bits (or not a
// number) comes back out of range, so the level check refuses it instead of
// a wrapped value passing.
short meshSmoothLevel(double level);
// A DIVMESH division count; 0 when it can't be read.
short divisionCount(const wchar_t* variable);
