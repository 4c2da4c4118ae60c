// The layout of a dialog: a tree of records built from its definition with
// every tile's natural size, then three passes that fix the rectangles:
// measureTree (bottom up: clusters hold their children), stretchChildren
// (top down: spare room to the tiles that are not of fixed size) and
// placeTree (top down: positions, gaps and alignments).
#pragma once
#include <memory>

#include "layout/CalcTools.h"
#include "layout/LayoutRecord.h"

namespace DCLNamespace {

// Null when the root cannot be made.
std::unique_ptr<LayoutRecord> buildLayoutTree(CalcTools& metrics, const TileDefinition& dialog);
void readLayoutAttributes(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record);
void measureNaturalSize(CalcTools& metrics, const TileDefinition& definition, LayoutRecord& record);
// Frees the record's descendants; the record stays.
void freeLayoutTree(LayoutRecord& record);

int32_t outerWidth(const LayoutRecord& record);
int32_t outerHeight(const LayoutRecord& record);
int32_t innerWidth(const LayoutRecord& record);
int32_t innerHeight(const LayoutRecord& record);

// False when a record has no valid class; sizes reached so far stay.
bool measureTree(LayoutRecord& record, int32_t& width, int32_t& height);
void stretchChildren(LayoutRecord& record, int32_t width, int32_t height);
void placeTree(LayoutRecord& record, int32_t x, int32_t y);

// The three passes on a dialog's root, as a dialog is built.
void layOutDialog(LayoutRecord& root);

}  // namespace DCLNamespace
