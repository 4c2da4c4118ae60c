// What CVADD and CVREMOVE share: picking the spline or NURBS surface to
// edit (another curve is replaced by a spline, after a notice that can be
// turned off for good), and switching the control-vertex display.
#pragma once
#include <string>

#include "oda/DbEntity.h"

// Picks one curve or NURBS surface, trying a single pre-selected object
// first: RTNORM with its id, RTERROR when a pick can't be read, RTCAN.
int selectCvTarget(const wchar_t* prompt, OdDbObjectId& id);
// The object to edit for the picked one: a NURBS surface or spline as it
// is, another curve replaced in the drawing by its spline (the notice
// shown first when due). RTNORM with targetId, else RTERROR and nothing
// changed.
int prepareCvTarget(const OdDbObjectId& picked, OdDbObjectId& targetId);
// RTNORM when the entity is a curve to be converted into a spline (the
// notice shown, unless turned off or run from a program); RTERROR for no
// curve or a spline that is no helix.
int confirmSplineConversion(const OdDbEntity* entity);
// The local name of the curve's kind; empty for others.
std::wstring curveTypeName(const OdDbEntity* entity);
// The notice's "don't show again" switch: 1 turns it off.
void readConvWarningSetting(unsigned long& value);
void writeConvWarningSetting(unsigned long value);
// Whether the control vertices of the spline (helix) or NURBS surface are
// shown; false for other objects. setCvShown is false only when the object
// can't be opened.
bool isCvShown(const OdDbObjectId& id);
bool setCvShown(const OdDbObjectId& id, bool show);
