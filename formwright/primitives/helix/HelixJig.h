// The drag of HELIX: the base radius over a circle, then the top radius,
// the height or axis endpoint over the helix itself, with the options for
// turns, turn height and twist. The values given are remembered for the
// next helix once it is posted.
#pragma once
#include <cstdint>

#include "core/Tv3DJigBase.h"
#include "oda/DbCircle.h"
#include "oda/DbHelix.h"

class CQvHelixJig : public Tv3DJigBase {
public:
  enum Stage : int32_t { kBaseRadius = 0, kTopRadius = 1, kHeight = 2, kAxisEndpoint = 3 };

  CQvHelixJig();
  // Deletes the preview circle, and the helix unless it was posted.
  ~CQvHelixJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;

  // The start line and the centre, then the stages.
  int run();
  int runBaseRadius();
  int runTopRadius();
  int runHeight();
  int runAxisEndpoint();
  int askTurns();
  int askTurnHeight();
  int askTwist();
  // Gives the helix its final values and posts it; the values are
  // remembered when it is in the drawing.
  // False when the helix could not be drawn.
  bool postHelix();

private:
  bool updateBase();
  bool updateTop();
  bool updateHeight();
  void setDrag(int32_t stage, int32_t acquisition, const wchar_t* keywordList, int32_t controls);
  // The radius prompt with its Diameter option, or the diameter prompt
  // once the option was taken; shown is the default as asked.
  void askRadius(bool asRadius, const wchar_t* radiusPrompt, double shown);
  // The base and top radii as the helix takes them (halved while given as
  // diameters).
  double topAsGiven() const { return topAsRadius ? topRadius : topRadius / 2; }

public:
  int32_t stage = kBaseRadius;
  OdDbCircle* previewCircle = nullptr;
  OdDbHelix* helix = nullptr;
  OdGePoint3d center;
  OdGePoint3d startPoint;
  OdGePoint3d heightPoint;
  OdGeVector3d axisVector = OdGeVector3d::kZAxis;
  OdGePoint3d axisEndpoint;
  double baseRadius = 0;
  double topRadius = 0;
  double height = 0;
  double turns = 3;
  double turnHeight = 0;
  int32_t twist = 1;
  uint8_t baseAsRadius = 1;
  uint8_t topAsRadius = 1;
  uint8_t turnsGiven = 0;
  uint8_t turnHeightGiven = 0;
  uint8_t valueFromPoint = 0;
  double lastValue = 0;
};
