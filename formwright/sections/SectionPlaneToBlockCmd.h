// SECTIONPLANETOBLOCK: what a section object cuts from the drawing's 3D
// objects, as a 2D section or a 3D cutaway, into a new block, the contents
// of an existing block or a drawing file.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvSectionPlaneToBlockCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SectionPlaneToBlockCmd"; }
  int commandFlags() const override { return 66; }
  // 5100 whatever the dialog and the generation did.
  int execute() override;
};
