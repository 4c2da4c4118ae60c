// CONVTONURBS: procedural surfaces and 3D solids (the pick-first set, or
// objects selected now) are replaced by NURBS surfaces with their
// properties; DELOBJ decides whether the sources go. A conversion that
// would make splines of more than 150 control points is confirmed first,
// a choice the user may keep for good.
#pragma once
#include <vector>

#include "host/EntityName.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvSelectMessageboxDlg;
class OdDbNurbSurface;
class OdDbSurface;

class CQvConvtoNurbsCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CONVTONURBS"; }
  int execute() override;

private:
  void reset();
  // Counts the set's objects and keeps the surfaces and solids: RTNORM,
  // or RTERROR when the set or one of its objects can't be read.
  int filterSelection(const ads_name set);
  int convertAccepted();
  // The source's NURBS surfaces posted with its properties: RTNORM, or
  // RTERROR with nothing posted.
  int convertOne(const OdDbObjectId& id);
  int postResults(const OdDbEntity* source);
  void printReport() const;
  int resolveSources();
  // Whether splines of the surface's edges have so many control points
  // that the user is asked first: false when the user says no.
  static bool confirmControlPoints(const OdDbSurface* surface);
  static bool askAboutManyControlPoints();
  static void onDontShowAgain(CQvSelectMessageboxDlg* dialog);

  std::vector<OdDbNurbSurface*> m_results;
  OdArray<OdDbObjectId> m_acceptedIds;
  OdArray<OdDbObjectId> m_convertedIds;
  OdArray<OdDbObjectId> m_createdIds;
  bool m_fromPickFirst = false;
  int32_t m_selected = 0, m_accepted = 0, m_invalidType = 0, m_locked = 0, m_notInWorkset = 0;
};
