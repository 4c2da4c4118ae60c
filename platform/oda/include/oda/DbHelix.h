// A helix: a spiral about an axis that starts on a base circle and rises
// by its height over its turns while its radius runs from the base radius
// to the top radius, counter-clockwise about the axis (twist true) or
// clockwise. With no height it is a flat spiral. It is a spline: its NURBS
// data are made from these values whenever one changes.
#pragma once
#include "oda/DbSpline.h"

class QVODA_API OdDbHelix : public OdDbSpline {
  ODRX_DECLARE_MEMBERS(OdDbHelix);

public:
  // Which value stays when the height, turns or turn height changes.
  enum ConstrainType : int32_t { kTurnHeight = 0, kTurns = 1, kHeight = 2 };

  // Three turns of radius 1 and height 1 about the Z axis.
  OdDbHelix();

  const OdGePoint3d& axisPoint() const { return m_axisPoint; }
  // Moves the base centre; the start point moves with it unless asked not
  // to, and the base radius follows the start point.
  void setAxisPoint(const OdGePoint3d& point, bool moveStartPoint = true);
  // Where the helix starts: on the base circle, in the direction of the
  // point given last, seen across the axis.
  OdGePoint3d startPoint() const;
  // The base radius becomes the point's distance from the axis.
  void setStartPoint(const OdGePoint3d& point);
  const OdGeVector3d& axisVector() const { return m_axisVector; }
  // A zero vector is refused; others are made unit length.
  void setAxisVector(const OdGeVector3d& axis);
  double baseRadius() const { return m_baseRadius; }
  void setBaseRadius(double radius);
  double topRadius() const { return m_topRadius; }
  void setTopRadius(double radius);
  // Signed: a negative height runs against the axis.
  double height() const { return m_height; }
  // Under kTurnHeight the turn height stays (and, for a rising helix, the
  // turns follow); else the turn height follows.
  void setHeight(double height);
  double turns() const { return m_turns; }
  // Positive turns; under kTurnHeight the height follows, else the turn
  // height.
  void setTurns(double turns);
  double turnHeight() const { return m_turnHeight; }
  // Not negative; under kTurns the height follows, else the turns (or,
  // while there is no height, the height).
  void setTurnHeight(double turnHeight);
  bool twist() const { return m_twist; }
  void setTwist(bool counterClockwise);
  ConstrainType constrain() const { return m_constrain; }
  void setConstrain(ConstrainType constrain);

  // Rigid motions and uniform scales (a mirror turns the twist);
  // eInvalidInput otherwise.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // A helix breaks into the spline it is drawn as.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  // The unit direction from the axis towards the start point.
  OdGeVector3d startDirection() const;
  // Makes the spline's data from the helix's values.
  void rebuild();

  OdGePoint3d m_axisPoint;
  OdGePoint3d m_startPoint = OdGePoint3d(1, 0, 0);
  OdGeVector3d m_axisVector = OdGeVector3d::kZAxis;
  double m_baseRadius = 1;
  double m_topRadius = 1;
  double m_height = 1;
  double m_turns = 3;
  double m_turnHeight = 1.0 / 3;
  bool m_twist = true;
  ConstrainType m_constrain = kTurnHeight;
};
