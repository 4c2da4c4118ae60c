// The planar rotate: turns the selection about an axis parallel to the UCS
// Z axis through a base point, by a dragged, typed, picked or reference
// angle, in place, as copies once, as copies step by step with undo, or as
// copies spread by the angle between items or over a fill angle. Each
// drawing remembers per layout the last rotation, reference and new
// angles. It is no registered command: 3DROTATE runs it when it does not
// work in 3D.
#pragma once
#include <memory>
#include <set>
#include <vector>

#include "core/PakEntity.h"
#include "core/TransformJigs.h"
#include "oda/OdString.h"
#include "sharedkit/SelectSet.h"
#include "transforms/ViewportClips.h"
#include "verbhub3d/RxCommand.h"

// The angles one layout of a drawing remembers (radians; the rotation as
// the angle prompts answer it, relative to ANGBASE; the others absolute).
struct sRotateLayoutAngles {
  OdString layout;
  double lastRotation = 0;
  double lastReference = 0;
  double lastNewAngle = 0;
};

struct sRotateDataEx {
  std::vector<sRotateLayoutAngles> layouts;
};

// Previews the selection turned about the normal through the base point by
// the cursor's angle less the offset; the preview always shows the whole
// turn from where the selection stands.
class rotateJig : public AcEdJigEx {
public:
  void start(PakEntity* preview, const OdGePoint3d& basePoint, double offset, const OdGeVector3d& normal);
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_preview; }
  double angle() const { return m_angle; }

private:
  PakEntity* m_preview = nullptr;
  OdGePoint3d m_basePoint;
  double m_angle = 0;
  double m_offset = 0;
  bool m_firstSample = true;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdGeMatrix3d m_step;
  bool m_changed = false;
};

class CQvRotateCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  // Gives every layout of the current drawing its remembered angles.
  CQvRotateCmd();
  const wchar_t* cmdClassName() const override { return L"ROTATECMD"; }
  int commandFlags() const override { return 6; }
  int execute() override;
  // Whether the selection is highlighted while the command runs.
  void setHighlight(bool highlight) { m_highlight = highlight; }

  // The remembered angles of the current layout of the current drawing.
  static sRotateLayoutAngles* currentLayoutAngles();

private:
  enum StepResult { kRotate = 0, kStop = -4, kMultipleDone = 3 };
  void printAngleDirReport() const;
  StepResult angleStep(bool& copy);
  int referenceAngle();
  StepResult newAngle();
  void multipleMode();
  void betweenItems();
  void fillAngle();
  // RTNORM with a count from 1 to 32767, asked again after anything else
  // it can read; the status of a cancel or an empty answer.
  int askItemCount(const wchar_t* refusal, int& count);
  void copiesAt(double step, int copies);
  void rotate(bool copy, double angle);
  void unhighlightSolids();
  void highlight(bool on);

  RxSelectSet m_selection;
  OdGePoint3d m_basePoint;
  ViewportClipMap m_clips;
  bool m_highlight = true;
  double m_rotation = 0;
  double m_reference = 0;
  double m_newAngle = 0;
};
