// PFACE: a polyface mesh, first its vertices by position, then its faces
// by vertex numbers (negative for an invisible edge), with a layer and a
// colour for the faces that follow. Faces of more than four vertices are
// split into a fan whose inner edges are hidden.
#pragma once
#include <vector>

#include "oda/CmColor.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"
#include "verbhub3d/RxCommand.h"

class OdDbPolyFaceMesh;

class CQvPFaceCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"PFACECMD"; }
  int execute() override;

  // The face records of one typed face of more than four vertex numbers.
  static std::vector<std::vector<int>> fanFaces(const std::vector<int>& numbers);

private:
  bool askVertices(OdDbPolyFaceMesh& mesh);
  bool collectLayerNames();
  int askFaces(OdDbPolyFaceMesh& mesh);
  void addFaceRecord(const std::vector<int>& numbers, OdDbPolyFaceMesh& mesh);
  bool askFaceLayer();
  bool askFaceColor();

  OdArray<OdString> layerNames;
  OdString currentLayerName;
  OdString faceLayerName;
  OdString colorText;
  OdCmColor faceColor;
  bool hasFaceColor = false;
  bool hasFaceLayer = false;
  int vertexCount = 1;
};
