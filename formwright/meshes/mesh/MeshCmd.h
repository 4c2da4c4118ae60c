// MESH: the seven subdivision-mesh primitives (box, cone, cylinder,
// pyramid, sphere, wedge, torus) through the inputs of the solid
// primitives; the choice is offered as the default of the next run.
#pragma once
#include "oda/OdString.h"
#include "verbhub3d/RxCommand.h"

class CQvMeshCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CQvMeshCmd();
  const wchar_t* cmdClassName() const override { return L"MESHCMD"; }
  int execute() override;

  double smoothLevel = 0.0;
  OdString lastPrimitive;

private:
  // Runs the primitive named by its global keyword or its local name; the
  // primitive input's result, 5100 for a name that matches none.
  int runMeshPrimitive(const OdString& text);
};
