// The drags of MLEADER: a vertex of the leader line, the corner of a new
// text's box, and the landing length.
#pragma once
#include "host/EdJig.h"
#include "oda/DbLine.h"
#include "oda/DbMLeader.h"
#include "oda/DbPolyline.h"

class CMLeaderJig : public QvEdJig {
public:
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return leader; }
  // Turns the landing towards the side the neighbour is not on.
  void setDoglegSide(const OdGePoint3d& landing, const OdGePoint3d& neighbour);

  OdDbMLeader* leader = nullptr;
  int mode = 1;
  double firstAngle = 0, secondAngle = 0;
  int maxPoints = 2;
  OdGePoint3d currentPoint;
  OdString keywords;
  OdGePoint3d savedLanding;
  bool landingSaved = false;
  int lineIndex = 0;
  OdGePoint3d basePoint;
};

// A new text and its box while the box's corner is dragged; never in a
// drawing.
class CMTextRectangEntity : public OdDbEntity {
public:
  CMTextRectangEntity();
  ~CMTextRectangEntity() override;
  void setCorner(const OdGePoint3d& point);

  OdDbMText* mtext = nullptr;
  OdDbPolyline* rectangle = nullptr;
  OdGePoint3d firstCorner;
  bool cornerSet = false;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
};

class CMTextRectangEntJig : public QvEdJig {
public:
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return box; }

  CMTextRectangEntity* box = nullptr;
  OdGePoint3d currentPoint;
};

class CMLeaderDoglegLengthJig : public QvEdJig {
public:
  CMLeaderDoglegLengthJig();
  ~CMLeaderDoglegLengthJig() override;
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return line; }

  OdDbLine* line = nullptr;
  OdGePoint3d startPoint, currentPoint, referencePoint, startIfLeft, startIfRight;
};

QvEdJig::DragStatus dragDoglegLength(CMLeaderDoglegLengthJig* jig, const OdGePoint3d& startIfLeft,
                                     const OdGePoint3d& startIfRight, const OdGePoint3d& referencePoint);
