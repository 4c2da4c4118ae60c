// 3DSCALE: scales the selection uniformly about a base point, in place or
// as copies, by a dragged or typed factor or by a reference and a new
// length; the last factor and new length are offered again. Layout
// viewports keep their custom scale: their frame grows, their content
// keeps its place on the sheet.
#pragma once
#include <memory>
#include <vector>

#include "core/PakEntity.h"
#include "core/TransformJigs.h"
#include "oda/DbObjectId.h"
#include "transforms/GizmoBaseCmd.h"

class RxSelectSet;

// Previews the selection scaled about the base point by the cursor's
// distance (divided by the reference length in reference mode).
class CQv3dScaleJig : public AcEdJigEx {
public:
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_entity; }

  // Cancel (without a drag) when there is no entity, or in reference mode
  // without a positive reference length.
  DragStatus dragScale(OdDbEntity* entity, const OdGePoint3d& basePoint, bool referenceMode,
                       double referenceLength);
  double factor() const { return m_factor; }
  double lastDistance() const { return m_lastDistance; }

private:
  OdGePoint3d m_basePoint;
  double m_lastDistance = 0;
  double m_factor = 1.0;
  bool m_referenceMode = false;
  double m_referenceLength = 0;
  bool m_firstSample = true;
  OdDbEntity* m_entity = nullptr;
  OdGeMatrix3d m_matrix;
  bool m_changed = false;
};

// A layout viewport as it was before the scaling.
struct ScaledViewportRecord {
  OdDbObjectId id;
  OdGePoint3d center;
  OdGePoint2d viewCenter;
  double width, height, viewHeight, customScale;
};

class CQv3dScaleCmd : public CQv3dBaseCmd {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3DSCALECMD"; }
  int commandFlags() const override { return 6; }
  int execute() override;

  static double getLastScaleFactor();
  static void setLastScaleFactor(double factor);
  static double getLastNewLength();
  static void setLastNewLength(double length);
  static std::vector<ScaledViewportRecord> collectViewportRecords(const OdDbObjectIdArray& ids);
  static void transformEntities(const OdDbObjectIdArray& ids, const OdGeMatrix3d& matrix);
  static void restoreViewportScales(const std::vector<ScaledViewportRecord>& records, double factor);

private:
  int scaleSelection();
  // The factor prompts: RTNORM when a factor was accepted (remembered as
  // the last factor), with the copy choice.
  int askFactor(bool& copy);
  int getReferenceLength(double& referenceLength, double& newLength);
  int getNewLength(double referenceLength, double& newLength);
  void scale(RxSelectSet& selection, bool copy);

  bool m_calledFromLisp = false;
  OdGePoint3d m_basePoint;
  std::unique_ptr<CQv3dScaleJig> m_jig;
  std::unique_ptr<PakEntity> m_preview;
};
