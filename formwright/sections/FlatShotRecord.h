// FLATSHOT's choices kept in the drawing between runs: an extended-data
// record under "ACAD_FLATSHOT" of the named-objects dictionary that holds
// only what differs from the defaults.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sections/FlatShot.h"

// A colour as the record keeps it: a chunk that starts with its total
// length and holds the colour value at offset 8, with the red, green and
// blue of a true colour as text after it.
std::vector<uint8_t> flatShotColourChunk(const OdCmColor& colour);
// Reads a chunk of the record. Every read stays within the bytes given: a
// chunk shorter than its header, one whose stored length runs past its
// bytes, or one with an unknown colour method is ignored (false, the
// colour as it was).
bool readFlatShotColourChunk(const uint8_t* bytes, size_t size, OdCmColor& colour);

// Applies the stored record to settings that hold the defaults; a missing
// or foreign entry leaves them.
void readFlatShotSettings(FlatShotSettings& settings);
// Writes the record, or removes it when nothing differs from the defaults.
void saveFlatShotSettings(const FlatShotSettings& settings);
