// THICKEN: selected surfaces (and subdivision meshes, after a question that
// filters them out or converts them into surfaces) become solids thickened
// by a distance that is remembered for the next run. A solid is posted
// before the surface it comes from is erased (DELOBJ for surfaces, always
// for surfaces converted from meshes).
#pragma once
#include <vector>

#include "host/EntityName.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbSubDMesh;
class OdDbSurface;

class CQvThickenCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CQvThickenCmd() override;
  const wchar_t* cmdClassName() const override { return L"ThickenCmd"; }
  int commandFlags() const override { return 65538; }
  int execute() override;
  // Surfaces and meshes stay in a selection (and mark it as holding
  // something); everything else is kept out.
  bool isSSGetFilterObject(const OdDbObjectId& id) override;
  virtual void clearNoticeFlag() { m_noticeFlag = false; }

private:
  int selectAndThicken();
  // Keeps the surfaces and meshes of the set (highlighted) and reports
  // the rest: RTNORM, RTNONE when some were on locked layers, RTERROR when
  // the set can't be read.
  int gather(const ads_name set, bool implied);
  void unhighlightGathered();
  int thickenStep();
  int askThickness(double& thickness);
  void thickenSurfaces(double thickness);
  int thickenConverted(const OdArray<OdDbObjectId>& converted, double thickness);
  void rememberThickness(double thickness, int failures);
  void closeOpened();

  bool m_noticeFlag = true;
  double m_thickness = 0;
  std::vector<OdDbSubDMesh*> m_meshes;
  std::vector<OdDbSurface*> m_surfaces;
  bool m_reportFound = false;
  int16_t m_savedPickfirst = 0;
  OdArray<OdDbObjectId> m_accepted;
};
