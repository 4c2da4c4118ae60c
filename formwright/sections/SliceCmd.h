// SLICE: cuts the selected solids and surfaces by a plane (given by two
// points square to the UCS XY plane, three points, a planar object, a
// point and a normal, or a point on a plane parallel to the view or a UCS
// plane) or by a surface. Solids cut by a plane keep the picked side or
// both; other cuts let the user pick the piece to keep. What the cut did
// not meet and what failed is counted and reported once.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/GePlane.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;
class OdDbSurface;

class CTvSliceCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SLICECMD"; }
  int execute() override;

  // The cut by a plane (world) or by a surface opened for read: 5100, or
  // -5002 when the user cancelled a question.
  int sliceByPlane(const OdGePlane& plane);
  int sliceBySurface(OdDbSurface* cutter);
  // The counted messages: solids and surfaces the cut did not meet, and
  // those it failed on.
  void report(int solidsMissed, int surfacesMissed, int solidsFailed, int surfacesFailed) const;

  OdArray<OdDbObjectId> m_solidIds, m_surfaceIds;
  bool m_keepBoth = false;

private:
  int select();
  int mainPrompt();
  int twoPoints(const OdGePoint3d& firstUcs);
  int threePoints();
  int objectPlane();
  int zAxis();
  int planeAtPoint(const OdGeVector3d& normal, unsigned promptId, const wchar_t* prompt, int failure);
  int pickSurface();
  int cutSolidsByPlane(OdGePlane plane, int& missed, int& failed);
  int cutSurfacesByPlane(const OdGePlane& plane, int& missed, int& failed);
  // Keeps one of the cut object and its other half (or the new object that
  // took the cut object's place), or both.
  int choosePiece(OdDbEntity* cut, OdDbEntity* negativeHalf, OdDbEntity* replacement);
  int pickBetween(const OdDbObjectId& first, const OdDbObjectId& second);
};
