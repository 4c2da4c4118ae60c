// CONVTOMESH: selected solids, surfaces, 3D faces, regions, closed planar
// polylines and polygon and polyface meshes become subdivision meshes,
// primitive solids by their history records; DELOBJ decides whether the
// converted sources go.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

class CQvConvtoMeshCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CONVTOMESH"; }
  int execute() override;

  // Whether an object of this kind can become a mesh here.
  static bool isConvertibleEntity(const OdDbEntity* entity);

private:
  int selectObjects();
  int collectSelection(const int64_t* set);
  bool hasNonPrimitiveSolid() const;
  bool confirmConversion() const;
  int convertSelected();
  int deleteSourceObjects();

  double smoothLevel = 1.0;
  OdArray<OdDbObjectId> selectedIds;
  OdArray<OdDbObjectId> convertedSourceIds;
  OdArray<OdDbObjectId> createdMeshIds;
  int32_t selectionLength = 0;
  int32_t acceptedCount = 0;
  int32_t rejectedCount = 0;
};
