// POINTCLOUDSTYLIZE: colours the selected point clouds by their scans'
// colours or by the object colour, offering the type applied last.
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"

class CTvPointCloudStylizeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"PointCloudStylizeCmd"; }
  int execute() override;

  int selectPointClouds();
  // RTNORM once a type was applied, RTCAN or RTERROR when the prompt ended.
  int promptStylization();
  // Sets the type on every selected cloud not on a locked layer; RTNORM.
  int applyStylization(int type);

private:
  std::vector<OdDbObjectId> m_selection;
  int m_type = 1;
};
