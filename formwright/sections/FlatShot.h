// The flat projection of the 3D objects in the view: what takes part, the
// projection itself, and how the lines become a block.
#pragma once
#include <cstdint>
#include <functional>

#include "oda/CmColor.h"
#include "oda/DbDatabase.h"
#include "oda/OdArray.h"

// What one run projects and where the lines go; edited by the dialog.
struct FlatShotSettings {
  enum Destination : int16_t { kInsert = 0, kReplace = 1, kExport = 2 };

  explicit FlatShotSettings(OdDbDatabase* database);

  int16_t destination = kInsert;
  OdDbObjectId replaceBlockId;
  OdString outputPath;
  OdCmColor foregroundColor;
  OdDbObjectId foregroundLinetype;
  int16_t showObscured = 1;
  OdCmColor obscuredColor;
  OdDbObjectId obscuredLinetype;
  // Tangent edges are drawn while set.
  int16_t secondOption = 0;
  OdDbDatabase* database = nullptr;
};

// The linetype both kinds of line take unless the user chooses another:
// the drawing's Continuous.
OdDbObjectId defaultFlatShotLinetype(OdDbDatabase* database);

// Bodies, regions, solids, surfaces, meshes and block references.
bool isFlatShotCandidate(const OdDbObjectId& id);

// Places a new block of the lines: 5100 when a reference was placed,
// -5002 when the user gave up.
using FlatShotPlacer = std::function<int(const OdDbObjectId& block)>;

// Projects the candidates that are shown (their layers on and thawed, the
// entity visible; references walked with their transforms) as the view
// shows them, and hands the lines to the settings' destination. False,
// with a message and no output, when nothing was left to project.
bool runFlatShot(FlatShotSettings& settings, const OdArray<OdDbObjectId>& candidates, const FlatShotPlacer& place);
