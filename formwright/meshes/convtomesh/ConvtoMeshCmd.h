// CONVTOMESH: selected solids, surfaces, 3D faces, regions, closed planar
// polylines and polygon and polyface meshes (or the pick-first set, when
// PICKFIRST is on) become subdivision meshes, primitive solids by their
// history records; DELOBJ decides whether the converted sources go. A
// notice tells of objects that can't be converted and a choice dialog asks
// before solids that are not primitives are faceted.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvSelectMessageboxDlg;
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
  static void showInvalidSelectionNotice(const wchar_t* title, const wchar_t* instruction, const wchar_t* content,
                                         const wchar_t* verification);
  static bool askConvertNonPrimitive(const wchar_t* title, const wchar_t* warning, const wchar_t* description,
                                     const wchar_t* convertItem, const wchar_t* keepItem, const wchar_t* checkText);
  static void onAlwaysConvertChanged(CQvSelectMessageboxDlg* dialog);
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
