// SECTIONPLANEJOG: adds a jog to a section object's line at a point on it.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "verbhub3d/RxCommand.h"

class CQvSectionPlaneJogCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SectionPlaneJogCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;
};

// Whether the world point lies on the section's line: boundary and volume
// sections of four vertices or more leave out their last two segments, and
// a volume section counts its top and bottom edges too.
bool isPointOnSectionLine(const OdDbObjectId& sectionId, const OdGePoint3d& point);
