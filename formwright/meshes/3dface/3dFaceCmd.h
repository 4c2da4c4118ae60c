// 3DFACE: chains of three- and four-sided faces, corner by corner, with
// edges that can be made invisible before their first corner.
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQv3dFaceCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3dFaceCmd"; }
  int execute() override;

private:
  // Draws (or, drawn again, takes off) the edge between the last two
  // corners as a temporary vector.
  void drawLastEdge();
  // Posts the face of the corners collected and starts the next face from
  // its last two corners; the null id when nothing was posted.
  OdDbObjectId makeFace();

  OdArray<OdGePoint3d> corners;  // world
  std::vector<int> edgeVisible = {1, 1, 1, 1};
  int faceCount = 0;
};
