// XEDGES: curves along the edges of the selected solids, regions,
// surfaces and meshes, each edge of an object posted once, or along just
// the edges picked as sub-entities.
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"
#include "xedges/EdgeSignatures.h"

class OdDbEntity;

class CTvXEdges : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"XEdgesCmd"; }
  int commandFlags() const override { return 65538; }
  int execute() override;

  void extractEdges(const std::vector<OdDbObjectId>& ids);
  // Posts the object's edges not posted for it yet, taking apart what it
  // explodes into; edgeCount counts the edge curves met. False when the
  // entity is no edge source or can't be taken apart.
  bool collectEdges(size_t& edgeCount, const OdDbEntity* entity);
  // True when the curve's edge was not posted for the current object yet.
  bool isNewEdge(size_t& edgeCount, const OdDbEntity* curve);
  void clearEdgeSignatures() { m_edgeSignatures.clear(); }

private:
  // Duplicates are only suppressed within one object.
  EdgeSignatureSet m_edgeSignatures;
};
