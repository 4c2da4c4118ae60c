// One question on the command line, shared by the input functions.
#pragma once
#include <string>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/GeMatrix3d.h"
#include "oda/GePoint3d.h"

namespace qvhost {

enum class Want { Point, PointOrPick, Entity, Distance, Angle, Real, Integer, String, Keyword };

struct Answer {
  explicit Answer(int result) : status(result) {}
  int status;
  OdGePoint3d point;  // UCS
  OdDbObjectId picked;  // PointOrPick, Entity: the entity picked
  // Entity: a pick inside block references (see QvEdPick).
  std::vector<OdDbObjectId> nested;
  OdGeMatrix3d nestedPlacement;
  double number = 0;
  std::wstring text;
};

Answer ask(const wchar_t* prompt, Want want, const OdGePoint3d* baseUcs);
// Tells the current document's input-point monitors about a point input.
void notifyPointInput(const OdGePoint3d& wcsPoint);
// Points typed are UCS points; the editor's jigs work in world coordinates.
OdGePoint3d ucsToWcs(const OdGePoint3d& p);
// A typed UCS point; two coordinates lie at the current ELEVATION.
bool parseUcsPoint(const std::wstring& text, OdGePoint3d& point);
OdGePoint3d wcsToUcs(const OdGePoint3d& p);
void setLastKeyword(const std::wstring& keyword);

}  // namespace qvhost
