// Turning what a section object cuts from the drawing's 3D objects into a
// block or a drawing file: which objects are cut, the layers the pieces go
// on, and where the result is placed.
#pragma once
#include <functional>

#include "oda/DbDatabase.h"
#include "oda/GePoint3d.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"

// What the SECTIONPLANETOBLOCK dialog hands to the generation, and what the
// generation gathers on the way.
struct SectionBlockRequest {
  enum Destination : int { kInsert = 0, kReplace = 1, kExport = 2 };

  SectionBlockRequest() = default;
  SectionBlockRequest(const SectionBlockRequest&) = delete;
  SectionBlockRequest& operator=(const SectionBlockRequest&) = delete;
  // Deletes the copies that were cut and any geometry not handed on.
  ~SectionBlockRequest();

  OdDbObjectId sectionId;
  OdDbObjectId targetBlockId;
  OdArray<OdDbObjectId> sourceIds;
  OdArray<OdDbObjectId> linetypeIds;
  OdArray<OdDbEntity*> outputEntities;
  OdArray<OdDbEntity*> inputEntities;
  OdGePoint3d sectionPoint;
  bool is3d = false;
  bool selectedSource = false;
  int destination = kInsert;
  // The output file for the file destination.
  OdString outputPath;
  // Called when the settings have taken the request (the dialog stores its
  // path list then).
  std::function<void()> onSettingsStored;
};

// Solids, surfaces, bodies, regions, meshes and block references, but not
// multiple inserts or tables.
bool isSectionSource(const OdDbObjectId& id);

// The working copies to cut: solids, bodies, surfaces and regions cloned,
// meshes as the solids they convert to, block references walked with their
// transforms composed (outer x inner).
void collectSectionSources(SectionBlockRequest& request);

// The layer one kind of geometry cut from an object goes on: the pattern
// with its "*" standing for the object's layer, made as a copy of that
// layer when the drawing has none of the name; the object's own layer when
// the name cannot be made.
OdDbObjectId sectionLayerFor(OdDbDatabase* database, const OdString& pattern, const OdDbObjectId& objectLayer);

// The name the pattern gives for an object's layer.
OdString sectionLayerName(const OdString& pattern, const OdString& objectLayer);

// Moves the geometry (transformed, on its layer) to the request's output.
void placeSectionGeometry(SectionBlockRequest& request, OdArray<OdDbEntity*>& geometry, const OdDbObjectId& layer,
                          const OdGeMatrix3d& transform);

// Places a new block of the section: 5100 when a reference was placed.
using SectionBlockPlacer = std::function<int(const OdDbObjectId& block)>;

// Runs the whole generation for the request; reports on the command line
// or in a message box.
void generateSectionBlock(OdDbDatabase* database, SectionBlockRequest& request, const SectionBlockPlacer& place);
