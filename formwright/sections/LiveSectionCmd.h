// LIVESECTION: switches live sectioning of one section object.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvLiveSectionCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"LiveSectionCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;
};
