// The base of both pyramid drags: the stage machinery, the state they share
// and the point samplers whose maths does not depend on what is previewed.
#pragma once
#include "core/PyramidStages.h"
#include "core/StagedJig.h"

template <class Jig>
class PyramidJigBase : public StagedJig<Jig>, public PyramidStageState {
protected:
  using DragStatus = QvEdJig::DragStatus;

  // A point dragged from the base centre; "no change" while it stays where
  // it was last seen, otherwise lastSeen takes it.
  DragStatus samplePointFromBase(int controls, OdGePoint3d& lastSeen) {
    this->setUserInputControls(controls);
    this->setKeywordList(keywords.c_str());
    OdGePoint3d p;
    DragStatus status = this->acquirePoint(p, baseCentre);
    if (status != QvEdJig::kNormal)
      return status;
    if (p.isEqualTo(lastSeen))
      return QvEdJig::kNoChange;
    lastSeen = p;
    return QvEdJig::kNormal;
  }

  // A height sample: Enter takes the remembered height when there is one,
  // and previousHeight keeps the height that a new value replaces.
  DragStatus takeSampledHeight(DragStatus status, double newHeight, bool unchanged) {
    if (status == QvEdJig::kNull && hasDefHeight) {
      previousHeight = height;
      height = defHeight;
      return QvEdJig::kNormal;
    }
    if (status != QvEdJig::kNormal)
      return status;
    if (unchanged)
      return QvEdJig::kNoChange;
    previousHeight = height;
    height = newHeight;
    return QvEdJig::kNormal;
  }
};
