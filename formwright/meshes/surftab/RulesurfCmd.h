// RULESURF: a ruled surface between two curves, or a point and a curve,
// each divided into SURFTAB1 parts; the pick on an open curve decides from
// which end its points run.
#pragma once
#include <vector>

#include "meshes/surftab/SurfaceShared.h"
#include "verbhub3d/RxCommand.h"

class CQvRulesurfCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"RulesurfCmd"; }
  int execute() override;

private:
  struct Defining {
    SurfacePick pick;
    bool isPoint = false;
    bool closed = false;
  };
  int selectFirstRuleCurve(Defining& first);
  int selectSecondRuleCurve(const Defining& first, Defining& second);
  bool sampleRuleCurve(const Defining& object, std::vector<OdGePoint3d>& points) const;

  PickAddOff pickAdd;
  bool closedMesh = false;
  short meshType = 0;
  short surfTab1 = 0;
};
