// 3DMESH: a polygon mesh of M by N vertices given one by one; it is posted
// only when every vertex has been given.
#pragma once
#include "verbhub3d/RxCommand.h"

class OdDbPolygonMesh;

class CQv3DMeshCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3DMeshCmd"; }
  int execute() override;

private:
  static bool askMeshSize(OdDbPolygonMesh& mesh, bool mSize);
  static bool askMeshVertices(OdDbPolygonMesh& mesh);
};
