// PLANESURF: a planar surface from two corners in the UCS, dragged while
// the second is picked, or planar surfaces from regions, closed planar
// curves, 2D solids, traces and 3D faces (the Objects route), DELOBJ then
// deciding on those sources. What could not be converted is counted.
#pragma once
#include "host/EntityName.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvPlanesurfCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"PLANESURFCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;

private:
  int run();
  int askFirstCorner(const OdArray<OdDbObjectId>& ids);
  int cornerRoute(const OdGePoint3d& ucsCorner);
  // The surfaces of the objects (asked for when ids is empty), the sources
  // handled as DELOBJ says and the failures reported.
  int objectRoute(const OdArray<OdDbObjectId>& ids);
  int selectObjects(OdArray<OdDbObjectId>& ids);
  int classify(const OdArray<OdDbObjectId>& ids);
  void surfacesFromRegions(OdArray<OdDbObjectId>& newSurfaces, OdArray<OdDbObjectId>& usedRegions);
  void dropUnusableCurves(OdDbObjectId& single);
  void dropUnusableFaces();
  int surfacesFromCandidates(const OdDbObjectId& single, bool haveRegionSurfaces);
  void explainNoRegion(const OdDbObjectId& single);
  void handleSources();
  void report();
  void countFailure() { ++m_failureCount; }
  // Counts a failure only when one was counted already: a single object's
  // own message says enough.
  void countFailureAfterFirst() {
    if (m_failureCount > 0)
      ++m_failureCount;
  }

  bool m_calledByProgram = false;
  OdArray<OdDbObjectId> m_regionIds, m_curveIds, m_faceLikeIds, m_createdIds, m_consumedIds;
  int32_t m_failureCount = 0;
  int16_t m_surfaceAssociativity = 0;
};
