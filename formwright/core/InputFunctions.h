// Command-line questions and small database chores that the modelling
// commands share: yes/no, the tangent-tangent-radius circle, the last
// entity point, erasing lists of entities.
#pragma once
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

// Yes (answer 1) or No (0): RTNORM; RTNONE (answer 0) for Enter; a cancel
// leaves answer alone. Anything else is refused and asked again.
int askYesNo(const wchar_t* prompt, int& answer);

// Two tangent picks and a radius (Enter takes a non-zero defaultRadius):
// RTNORM with the centre (world) and radius of the circle tangent to both
// curves near the picks, its normal along the UCS Z axis. RTREJ when there
// is no such circle in the UCS plane, RTERROR when a pick is no curve; kind
// picks the message printed then (0 circle, 1 sphere, 2 torus). A cancelled
// input's result otherwise. OSMODE is back as it was afterwards.
int getTtrCircle(double defaultRadius, OdGePoint3d& center, double& radius, int kind);
// The two tangent picks: copies of the curves (the caller releases them)
// and the picked points (world). RTNORM or RTCAN.
int getTtrObjects(const wchar_t* firstPrompt, const wchar_t* secondPrompt, OdArray<OdDbEntity*>& curves,
                  OdArray<OdGePoint3d>& points);
// The circle of the radius tangent to both curves near the points: RTNORM,
// RTERROR (a curve missing or without geometry) or RTREJ (none).
int ttrCircleFromCurves(const OdDbEntity* curve1, const OdGePoint3d& point1, const OdDbEntity* curve2,
                        const OdGePoint3d& point2, double radius, OdGePoint3d& center, OdGeVector3d& normal);

// The end point and direction of the last entity drawn, remembered for the
// next command; also sets LASTPOINT and LASTANGLE. RTERROR without a store.
int setLastEntityPoint(const OdGePoint3d& point, const OdGeVector3d& direction, int type);
// RTNORM (and LASTPOINT set), RTNONE when nothing is remembered, RTERROR
// without a store.
int getLastEntityPoint(OdGePoint3d& point, OdGeVector3d& direction, int& type);

// Erases each entity; ids that can't be opened for write are skipped.
void eraseEntities(const OdArray<OdDbObjectId>& ids);
// Prints the text, then ends the calling LISP evaluation.
int printAndStopLisp(const wchar_t* text);
// Appends the entity to the current space and closes it: RTNORM, RTNONE for
// a null entity, RTERROR when the space can't be opened.
int appendToCurrentSpace(OdDbObjectId& id, OdDbEntity* entity);
// The distance in the current units (260 characters, DIMZIN at 1 for the
// call): qvdbRToS's result, RTNONE without a buffer.
int distanceToText(double value, wchar_t* buffer);
bool isModelSpaceCurrent();
// Widens the box (maximum and minimum corners) to hold the point.
void extendBox(const OdGePoint3d& point, OdGePoint3d& maximum, OdGePoint3d& minimum);
// The angle from the vector to the axis's perpVector, measured about it.
double angleToPerpendicular(const OdGeVector3d& axis, const OdGeVector3d& vector);
