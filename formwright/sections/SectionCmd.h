// SECTION: regions where a plane cuts the selected solids, curves where it
// cuts surfaces, and either where it cuts subdivision meshes (closed ones
// as solids, open ones as surfaces). The objects stay as they are; what
// the plane missed and what could not be cut is counted and reported.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/GePlane.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

class CQvSectionCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SECTIONCMD"; }
  int execute() override;

private:
  int select(OdArray<OdDbObjectId>& ids);
  int askPlane(OdGePlane& plane);
  int threePoints(OdGePlane& plane, const OdGePoint3d* firstUcs);
  int objectPlane(OdGePlane& plane);
  int zAxisPlane(OdGePlane& plane);
  int normalPlane(const OdGeVector3d& normal, unsigned promptId, const wchar_t* prompt, OdGePlane& plane);
  int cut(const OdArray<OdDbObjectId>& ids, const OdGePlane& plane);
  // What the plane cut of the entity is posted: 0 posted, 1 missed, -1
  // failed.
  int cutSolid(const OdDbEntity* solid, const OdGePlane& plane);
  int cutSurface(const OdDbEntity* surface, const OdGePlane& plane);
};
