// SURFOFFSET: surfaces and regions offset by a distance to one side (the
// arrows show which, Flip turns them) or both, or thickened into solids;
// the distance, signed as last used, and the connect setting are kept for
// the next run.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "surfoffset/SurfOffsetArrows.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

class CQvSurfOffsetCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CQvSurfOffsetCmd() override;
  const wchar_t* cmdClassName() const override { return L"SURFOFFSETCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;

private:
  struct OffsetRecord {
    OdDbObjectId source;
    OdArray<OdDbObjectId> positive, negative;
  };

  void readRemembered();
  int select();
  void showPreview();
  void hidePreview();
  int askDistance();
  int askConnect();
  int askExpression();
  void setPreviewMode(int mode);
  int offset();
  int thickenSelected(double distance);
  int offsetSelected(double distance);
  // One side's offset surface: the surfaces it ends as (its NURBS
  // surfaces with NURBS modelling on), none when it could not be made.
  OdArray<OdDbObjectId> offsetSide(OdDbEntity* source, double distance, bool associative, bool negativeSide,
                                   short nurbsMode);
  int successes() const;
  void eraseResults();
  void saveValues();

  std::unique_ptr<CQvSurfOffsetArrowsEntity> m_preview;
  OdArray<OdDbObjectId> m_selectedIds, m_thickenedIds, m_createdIds;
  std::vector<OffsetRecord> m_offsetRecords;
  int32_t m_failureCount = 0;
  bool m_flip = false, m_bothSides = false, m_makeSolid = false;
  double m_distance = 0;
  int16_t m_surfaceAssociativity = 0;
  bool m_connectEdges = false;
  bool m_previewShown = false;
};
