// UNION: the selected solids into one solid, the selected surfaces into
// one surface, and the regions of each plane into one region.
#pragma once
#include "core/BooleanOperands.h"
#include "verbhub3d/RxCommand.h"

class CQvUnionCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"UnionCmd"; }
  int execute() override;

  // The three unions; true when at least one was attempted (two solids,
  // two surfaces or a group of coplanar regions).
  bool uniteOperands();
  // The surfaces chained into one new surface; the ones that went into it
  // are erased.
  void uniteSurfaces();

private:

  BooleanOperands m_operands;
};
