// The content editor the host calls for a multileader it has open for
// write: "CTvContentEditInteractive" in the host's service registry.
#pragma once
#include "host/Services.h"

class CMLeaderEditInteractive : public CTvContentEditInteractive {
public:
  int editContent(OdDbMLeader* leader) override;
};
