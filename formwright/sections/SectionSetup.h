// What the ways of making a section object share: a new section with the
// drawing's defaults and a unique name, the section types, the extents of
// the model's 3D objects and the slice depth drawn from them.
#pragma once
#include "oda/DbSection.h"
#include "oda/GeVector3d.h"
#include "oda/OdArray.h"

// Section types as the command keeps them.
enum SectionType { kSectionPlane = 0, kSectionSlice = 1, kSectionBoundary = 2, kSectionVolume = 3 };

// The type's name (texts 4419-4422).
const wchar_t* sectionTypeName(int type);

// A new section, outside any drawing, with the current drawing's defaults;
// null without a current drawing. The caller owns it until it is posted.
OdDbSection* createSectionEntity();
// "Section Plane (n)" unique in the drawing; false when no name could be
// made or set.
bool setDefaultSectionName(OdDbSection* section);
// Plane, boundary and volume set the state; slice sets the slice flag.
// False (nothing done) for a null section or an unknown type.
bool applySectionType(OdDbSection* section, int type);

// The world box of model space's solids, surfaces, bodies, regions and
// subdivision meshes (on layers that are on; those inside block
// references placed where the references show them) and that box seen in
// the current UCS. False, and nothing written, when nothing was measured.
bool getModel3dExtents(OdGePoint3d& worldMin, OdGePoint3d& worldMax, OdGePoint3d& ucsMin, OdGePoint3d& ucsMax);
// Appends the box's eight corners; false (nothing appended) for a box
// whose corners meet.
bool getBoxCorners(const OdGePoint3d& min, const OdGePoint3d& max, OdArray<OdGePoint3d>& corners);
// 4 % of the points' extent along the direction (0 for fewer than two).
double getSliceThickness(const OdGeVector3d& direction, const OdArray<OdGePoint3d>& points);

// Makes the section a slice as thick as the box suggests along the
// direction, then either sets the plane state (closingType < 0) or applies
// the section type.
enum { kCloseWithPlaneState = -1 };
void setSliceDepth(OdDbSection* section, const OdGePoint3d& min, const OdGePoint3d& max,
                   const OdGeVector3d& direction, int closingType);
