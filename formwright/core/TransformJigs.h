// The jigs the transform commands drag their selections with: a base that
// keeps the drag settings (keywords, cursor type, input controls) and the
// transform jig that moves, turns or scales its entity from a base point
// as the cursor goes, with the move jig of 3DMOVE on it.
#pragma once
#include <string>

#include "host/EdJig.h"
#include "oda/GeMatrix3d.h"
#include "oda/GeTol.h"

class AcEdJigEx : public QvEdJig {
public:
  // A null or empty text clears the list.
  void setJigKeywords(const wchar_t* keywords) { m_jigKeywords = keywords ? keywords : L""; }
  void setJigInputControls(int controls) { m_jigControls = controls; }
  void setRubberBandCursor() { m_jigCursor = 2; }
  // The settings in the order the host wants them before an acquisition.
  void applyJigSettings();
  DragStatus acquireAngleEx(double& angle, const OdGePoint3d& base) override { return acquireAngle(angle, base); }

private:
  std::wstring m_jigKeywords;
  int m_jigControls = 0;
  int m_jigCursor = 0;
};

class xformJig : public AcEdJigEx {
public:
  enum Mode { kMove = 0, kRotate = 1, kPlanarScale = 2, kScale = 3 };

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_previewEntity; }

  // The point of the last acquisition (after a drag: the final point).
  const OdGePoint3d& lastPoint() const { return m_lastPoint; }

protected:
  // The step that takes the entity from the last point's place to p's.
  OdGeMatrix3d stepTo(const OdGePoint3d& p) const;
  void startDrag(OdDbEntity* entity, const OdGePoint3d& basePoint, double tolerance);

  OdDbEntity* m_previewEntity = nullptr;
  bool m_firstSample = true;
  OdGePoint3d m_lastPoint;
  OdGePoint3d m_basePoint;
  OdGeMatrix3d m_stepTransform;
  OdGeMatrix3d m_backToBaseTransform;
  int m_transformMode = kMove;
  OdGeTol m_tolerance{1e-10, 1e-10};
  OdGeVector3d m_rotationAxis;
  bool m_firstUpdateDone = false;
};

// Moves its entity so that it stands where the cursor is seen from the
// base point; cursor moves under 1e-4 are no change.
class CQvMoveJig : public xformJig {
public:
  DragStatus sampler() override;
  bool update() override;
  DragStatus dragEntity(OdDbEntity* entity, const OdGePoint3d& basePoint);

private:
  bool m_sampleChanged = false;
};
