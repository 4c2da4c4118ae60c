// The base of the control-vertex jigs: each sample is a point taken as it
// is typed or picked, kept as the cursor point the previews follow.
#pragma once
#include "core/Tv3DJigBase.h"

class CvJigBase : public Tv3DJigBase {
public:
  DragStatus sampler() override {
    const DragStatus status = Tv3DJigBase::sampler();
    if (status == kNormal)
      m_cursorPoint = currentPoint;
    return status;
  }

protected:
  OdGePoint3d m_cursorPoint;
};
