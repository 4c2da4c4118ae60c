// DONUT: rings (closed polylines of two wide half-circle arcs) of an inside
// and an outside diameter, placed at each centre given until Enter.
#pragma once
#include "host/EdJig.h"
#include "oda/GeMatrix3d.h"
#include "verbhub3d/RxCommand.h"

class PakEntity;

// Drags the ring's two circles to the centre in the UCS plane.
class CQvDonutJig : public QvEdJig {
public:
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;

  double elevation = 0;
  PakEntity* preview = nullptr;
  OdGePoint3d centre;  // world
  OdGeMatrix3d placement;
};

class CQvDonutCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DONUTCMD"; }
  int execute() override;

private:
  static int dragDonuts(CQvDonutJig& jig, double outside, double inside);
  static int makeDonut(const CQvDonutJig& jig, const OdGePoint3d& centre, double outside, double inside);
};
